#include "pulse_connection.h"

#include <sys/time.h>

#include <pulse/timeval.h>

#include "pulse_report.h"

namespace platform::pulse {

Connection::Connection(std::chrono::milliseconds timeout) : timeout_(timeout) {}

Connection::~Connection() {
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (deadline_ != nullptr) pa_mainloop_get_api(loop_)->time_free(deadline_);
    if (loop_ != nullptr) pa_mainloop_free(loop_);
}

bool Connection::Connect() {
    loop_ = pa_mainloop_new();
    if (loop_ == nullptr) {
        error_ = "cannot create a main loop for the audio server connection";
        return false;
    }
    pa_mainloop_api* api = pa_mainloop_get_api(loop_);

    // One deadline for the whole operation, connecting included.
    struct timeval when;
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(timeout_.count()) * PA_USEC_PER_MSEC);
    deadline_ = api->time_new(api, &when, &Connection::OnDeadline, this);

    context_ = pa_context_new(api, "endpointctl");
    if (context_ == nullptr || deadline_ == nullptr) {
        error_ = "cannot create an audio server connection";
        return false;
    }
    pa_context_set_state_callback(context_, &Connection::OnStateChange, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error_ = "cannot reach the audio server: " + ContextError(context_);
        return false;
    }
    return Run();
}

bool Connection::Run() {
    // A failure is final; a finished step lets the next one run.
    if (outcome_ == Outcome::Finished) outcome_ = Outcome::Pending;
    // Blocks in poll until the server, the deadline or a callback acts.
    while (outcome_ == Outcome::Pending) {
        if (pa_mainloop_iterate(loop_, 1, nullptr) < 0) Fail("the audio server connection's main loop failed");
    }
    return outcome_ == Outcome::Finished;
}

void Connection::Finish() {
    if (outcome_ == Outcome::Pending) outcome_ = Outcome::Finished;
}

void Connection::Fail(std::string message) {
    if (outcome_ != Outcome::Pending) return;
    outcome_ = Outcome::Failed;
    error_ = std::move(message);
}

void Connection::FailWithServerError(const std::string& what) { Fail(what + ": " + ContextError(context_)); }

void Connection::OnStateChange(pa_context* context, void* self) {
    auto* connection = static_cast<Connection*>(self);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            connection->ready_ = true;
            connection->Finish();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            connection->FailWithServerError(connection->ready_ ? "lost the connection to the audio server"
                                                               : "cannot reach the audio server");
            break;
        default:
            break;
    }
}

void Connection::OnDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* connection = static_cast<Connection*>(self);
    connection->Fail("the audio server did not answer within " + std::to_string(connection->timeout_.count()) +
                     " ms");
}

}  // namespace platform::pulse
