// The process's one connection to the audio server. Every read and change
// of the process goes down it, one exchange at a time, and the change
// subscription listens on it. Every exchange must end before a deadline: a
// server that stops answering is an error, never a hang.
//
// The thread that asks runs the connection's main loop itself while it
// waits, as a single-threaded client does: a command that only asks never
// hands its answers from one thread to another. Once a listener is set (a
// subscription, which hears the server between exchanges), a thread of the
// connection's own runs the loop from then on, and askers wait for it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

namespace platform::pulse {

// One exchange with the server: the operations it sent, and how they ended.
// Its methods are called with the connection's lock held: from the function
// that sends, and from the operations' callbacks.
class Request {
public:
    pa_context* Context() const { return context_; }

    // Follows `operation` until it ends, and drops the caller's reference;
    // a null one (it could not be sent) fails the request with the
    // context's error after `what`.
    void Track(pa_operation* operation, const char* what);
    // Fails the request with this message, unless it failed already.
    void Fail(std::string message);
    // Fail with the context's last error: "<what>: <reason>".
    void FailWithServerError(const std::string& what);
    // Whether a lookup by name or index that ended in an error simply found
    // nothing: the server answered "no such entity", or "invalid" for a
    // text it cannot take as a name.
    bool LookupFoundNothing() const;
    bool Failed() const { return failed_; }

private:
    friend class Connection;
    Request(pa_context* context, std::condition_variable& ended) : context_(context), ended_(ended) {}

    static void OnOperationState(pa_operation* operation, void* self);

    pa_context* context_;
    std::condition_variable& ended_;
    int pending_ = 0;  // operations that have not ended
    bool failed_ = false;
    std::string error_;
};

class Connection {
public:
    static constexpr std::chrono::seconds kDefaultTimeout{5};

    // What the server says of itself beside answers: an event of the
    // subscription, or the end of the connection. Called on the loop's
    // thread with the connection's lock held; it must not wait for anything, but may
    // send operations on `context`, whose answers come after those of
    // everything sent before.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnServerEvent(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index) = 0;
        virtual void OnConnectionLost() = 0;
    };

    explicit Connection(std::chrono::milliseconds timeout = kDefaultTimeout);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects to the server the environment names (never starts one).
    // False, with `error` set, when it cannot be reached or does not answer.
    bool Connect(std::string& error);

    // Whether the connection has ended (lost, refused or given up on).
    bool Broken();
    // Whether Connect failed because the server's socket turned it away:
    // no server listens, or one too busy to take it yet.
    bool Refused() const { return refused_; }

    // One exchange: `send` sends its operations through the request, with
    // the connection's lock held; this waits until every one has ended, the
    // connection breaks or the deadline passes. False, with `error` set,
    // when any failed. A server that does not answer in time is given up
    // on: the connection ends, and what it still owed is dropped.
    bool Ask(const std::function<void(Request&)>& send, std::string& error);

    // Makes `listener` (or none) the one told of events and of the end.
    // The first listener starts the loop's own thread.
    void SetListener(Listener* listener);

private:
    using Clock = std::chrono::steady_clock;

    // With the lock held: ends the connection for good, with this reason.
    void Break(std::string reason);
    // With the lock held: lets the loop run until something may have
    // changed or `deadline` passes.
    void Wait(std::unique_lock<std::mutex>& lock, Clock::time_point deadline);
    // The loop's own thread, once there is a listener.
    void Run();

    static int Poll(struct pollfd* descriptors, unsigned long count, int timeout, void* self);
    static void OnStateChange(pa_context* context, void* self);
    static void OnEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* self);

    std::chrono::milliseconds timeout_;
    // Guards everything below, and the loop: held whenever the loop runs,
    // except by the loop's own thread while it waits in poll().
    std::mutex mutex_;
    // Told of each operation that ends and of the end of the connection.
    std::condition_variable changed_;
    pa_mainloop* loop_ = nullptr;
    std::thread thread_;
    std::thread::id loopThread_;
    bool stopping_ = false;
    pa_context* context_ = nullptr;
    bool ready_ = false;
    bool broken_ = false;
    bool refused_ = false;
    std::string failure_;  // why it broke
    Listener* listener_ = nullptr;
};

}  // namespace platform::pulse
