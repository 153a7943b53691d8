// One connection to the audio server for one operation, driven by its own
// non-threaded main loop. Everything it does must finish before a deadline:
// a server that stops answering is an error, never a hang.
#pragma once

#include <chrono>
#include <string>

#include <pulse/context.h>
#include <pulse/mainloop.h>

namespace platform::pulse {

class Connection {
public:
    static constexpr std::chrono::seconds kDefaultTimeout{5};

    explicit Connection(std::chrono::milliseconds timeout = kDefaultTimeout);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects to the server the environment names (never starts one).
    // False, with Error() set, when it cannot be reached or does not answer.
    bool Connect();

    pa_context* Context() const { return context_; }

    // Runs the loop until a callback calls Finish or Fail, the connection
    // breaks or the deadline passes. True only after Finish.
    bool Run();
    void Finish();
    // Ends Run with this error, unless Run has already ended.
    void Fail(std::string message);
    // Fail with the context's last error: "<what>: <reason>".
    void FailWithServerError(const std::string& what);

    const std::string& Error() const { return error_; }

private:
    enum class Outcome { Pending, Finished, Failed };

    static void OnStateChange(pa_context* context, void* self);
    static void OnDeadline(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                           void* self);

    std::chrono::milliseconds timeout_;
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* deadline_ = nullptr;
    bool ready_ = false;
    Outcome outcome_ = Outcome::Pending;
    std::string error_;
};

}  // namespace platform::pulse
