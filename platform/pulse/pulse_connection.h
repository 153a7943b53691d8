// The process's one connection to the audio server, served by a thread of
// its own (libpulse's threaded main loop). Every read and change of the
// process goes down it, one exchange at a time from each thread, and the
// change subscription listens on it. Every exchange must end before a
// deadline: a server that stops answering is an error, never a hang.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>

namespace platform::pulse {

// One exchange with the server: the operations it sent, and how they ended.
// Its methods are called with the loop's lock held: from the function that
// sends, and from the operations' callbacks on the loop's thread.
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
    bool Failed() const { return failed_; }

private:
    friend class Connection;
    Request(pa_context* context, pa_threaded_mainloop* loop) : context_(context), loop_(loop) {}

    static void OnOperationState(pa_operation* operation, void* self);

    pa_context* context_;
    pa_threaded_mainloop* loop_;
    int pending_ = 0;  // operations that have not ended
    bool failed_ = false;
    std::string error_;
};

class Connection {
public:
    static constexpr std::chrono::seconds kDefaultTimeout{5};

    // What the server says of itself beside answers: an event of the
    // subscription, or the end of the connection. Called on the loop's
    // thread with its lock held; it must not wait for anything, but may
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
    // the loop's lock held; this waits until every one has ended, the
    // connection breaks or the deadline passes. False, with `error` set,
    // when any failed. A server that does not answer in time is given up
    // on: the connection ends, and what it still owed is dropped.
    bool Ask(const std::function<void(Request&)>& send, std::string& error);

    // Makes `listener` (or none) the one told of events and of the end.
    void SetListener(Listener* listener);

private:
    // With the lock held: ends the connection for good, with this reason.
    void Break(std::string reason);

    static void OnStateChange(pa_context* context, void* self);
    static void OnEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* self);

    std::chrono::milliseconds timeout_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool ready_ = false;
    bool broken_ = false;
    bool refused_ = false;
    std::string failure_;  // why it broke
    Listener* listener_ = nullptr;
};

}  // namespace platform::pulse
