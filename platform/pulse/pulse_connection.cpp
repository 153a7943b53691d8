#include "pulse_connection.h"

#include <sys/time.h>

#include <pulse/error.h>
#include <pulse/subscribe.h>
#include <pulse/timeval.h>

#include "pulse_report.h"

namespace platform::pulse {

namespace {

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

// A time event on the loop that sets a flag and wakes the waiters when
// `timeout` has passed; freed when it goes. Made and freed with the lock held.
class Deadline {
public:
    Deadline(pa_threaded_mainloop* loop, std::chrono::milliseconds timeout) : loop_(loop) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        struct timeval when;
        pa_gettimeofday(&when);
        pa_timeval_add(&when, static_cast<pa_usec_t>(timeout.count()) * PA_USEC_PER_MSEC);
        event_ = api->time_new(api, &when, &Deadline::OnPassed, this);
    }
    ~Deadline() {
        if (event_ != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(event_);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    bool Made() const { return event_ != nullptr; }
    bool Passed() const { return passed_; }

private:
    static void OnPassed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        auto* deadline = static_cast<Deadline*>(self);
        deadline->passed_ = true;
        pa_threaded_mainloop_signal(deadline->loop_, 0);
    }

    pa_threaded_mainloop* loop_;
    pa_time_event* event_ = nullptr;
    bool passed_ = false;
};

std::string Late(std::chrono::milliseconds timeout) {
    return "the audio server did not answer within " + std::to_string(timeout.count()) + " ms";
}

}  // namespace

void Request::Track(pa_operation* operation, const char* what) {
    if (operation == nullptr) {
        FailWithServerError(what);
        return;
    }
    ++pending_;
    pa_operation_set_state_callback(operation, &Request::OnOperationState, this);
    pa_operation_unref(operation);
}

void Request::OnOperationState(pa_operation* operation, void* self) {
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) return;
    auto* request = static_cast<Request*>(self);
    --request->pending_;
    pa_threaded_mainloop_signal(request->loop_, 0);
}

void Request::Fail(std::string message) {
    if (failed_) return;
    failed_ = true;
    error_ = std::move(message);
}

void Request::FailWithServerError(const std::string& what) { Fail(what + ": " + ContextError(context_)); }

Connection::Connection(std::chrono::milliseconds timeout) : timeout_(timeout) {}

Connection::~Connection() {
    if (loop_ == nullptr) return;
    {
        LoopLock lock(loop_);
        if (context_ != nullptr) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_set_subscribe_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool Connection::Connect(std::string& error) {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
        error = "cannot create a main loop for the audio server connection";
        broken_ = true;
        return false;
    }
    LoopLock lock(loop_);
    // One deadline for connecting, however long the server takes to answer.
    const Deadline deadline(loop_, timeout_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "endpointctl");
    if (context_ == nullptr || !deadline.Made()) {
        error = "cannot create an audio server connection";
        broken_ = true;
        return false;
    }
    pa_context_set_state_callback(context_, &Connection::OnStateChange, this);
    pa_context_set_subscribe_callback(context_, &Connection::OnEvent, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        refused_ = pa_context_errno(context_) == PA_ERR_CONNECTIONREFUSED;
        error = "cannot reach the audio server: " + ContextError(context_);
        broken_ = true;
        return false;
    }
    while (!ready_ && !broken_ && !deadline.Passed()) pa_threaded_mainloop_wait(loop_);
    if (!ready_ && !broken_) Break(Late(timeout_));
    refused_ = !ready_ && pa_context_errno(context_) == PA_ERR_CONNECTIONREFUSED;
    if (broken_) {
        error = failure_;
        return false;
    }
    return true;
}

bool Connection::Broken() {
    if (loop_ == nullptr) return true;
    LoopLock lock(loop_);
    return broken_;
}

bool Connection::Ask(const std::function<void(Request&)>& send, std::string& error) {
    LoopLock lock(loop_);
    if (broken_) {
        error = failure_;
        return false;
    }
    Request request(context_, loop_);
    send(request);
    {
        const Deadline deadline(loop_, timeout_);
        while (request.pending_ > 0 && !broken_ && !deadline.Passed()) pa_threaded_mainloop_wait(loop_);
        // Answers still owed would reach a request that is gone: ending the
        // connection drops them, and one that broke has dropped them already.
        if (request.pending_ > 0 && !broken_) Break(Late(timeout_));
    }
    if (broken_) request.Fail(failure_);
    if (!request.failed_) return true;
    error = request.error_;
    return false;
}

void Connection::SetListener(Listener* listener) {
    LoopLock lock(loop_);
    listener_ = listener;
}

void Connection::Break(std::string reason) {
    if (broken_) return;
    broken_ = true;
    failure_ = std::move(reason);
    // Cancels every operation still owed an answer, without calling its callback.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_threaded_mainloop_signal(loop_, 0);
    if (listener_ != nullptr) listener_->OnConnectionLost();
}

void Connection::OnStateChange(pa_context* context, void* self) {
    auto* connection = static_cast<Connection*>(self);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            connection->ready_ = true;
            pa_threaded_mainloop_signal(connection->loop_, 0);
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            connection->Break((connection->ready_ ? "lost the connection to the audio server: "
                                                  : "cannot reach the audio server: ") +
                              ContextError(context));
            break;
        default:
            break;
    }
}

void Connection::OnEvent(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index, void* self) {
    auto* connection = static_cast<Connection*>(self);
    if (connection->listener_ != nullptr) connection->listener_->OnServerEvent(context, event, index);
}

}  // namespace platform::pulse
