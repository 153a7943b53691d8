/*
 * Runs the process's connection to the audio server and the exchanges on it. Connect builds a main
 * loop and context, then drives the loop on the caller's thread until the context is ready, breaks
 * or passes its deadline. Ask gives each exchange a Request: the send function starts operations
 * through it, each counted in pending_ until OnOperationState sees it end, and the asker waits on
 * changed_ until none remain. Break is the only place the connection ends; it keeps the first
 * reason, wakes every waiter and tells the listener. Once SetListener starts Run, that thread owns
 * the loop, letting the lock go only inside Poll.
 */
#include "pulse_connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include <pulse/error.h>
#include <pulse/subscribe.h>

#include "pulse_report.h"

namespace platform::pulse {

namespace {

// The message every timeout gives, so a late connect and a late exchange read alike.
std::string Late(std::chrono::milliseconds timeout) {
    return "the audio server did not answer within " + std::to_string(timeout.count()) + " ms";
}

}  // namespace

// Only an operation that was really sent raises pending_; the state callback keeps pointing at
// this request after the unref, so the request must last until the operation ends or is cancelled.
void Request::Track(pa_operation* operation, const char* what) {
    if (operation == nullptr) {
        FailWithServerError(what);
        return;
    }
    ++pending_;
    pa_operation_set_state_callback(operation, &Request::OnOperationState, this);
    pa_operation_unref(operation);
}

// DONE and CANCELLED both count as ended; ended_ is the connection's changed_, so this wakes an
// asker waiting in Ask.
void Request::OnOperationState(pa_operation* operation, void* self) {
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) return;
    auto* request = static_cast<Request*>(self);
    --request->pending_;
    request->ended_.notify_all();
}

// The first failure wins: a later one, such as the connection's own reason set by Ask, keeps the
// first message.
void Request::Fail(std::string message) {
    if (failed_) return;
    failed_ = true;
    error_ = std::move(message);
}

void Request::FailWithServerError(const std::string& what) { Fail(what + ": " + ContextError(context_)); }

// Reads the context's last error, so it only means something right after the lookup that failed.
bool Request::LookupFoundNothing() const {
    const int error = pa_context_errno(context_);
    return error == PA_ERR_NOENTITY || error == PA_ERR_INVALID;
}

Connection::Connection(std::chrono::milliseconds timeout) : timeout_(timeout) {}

// Stops the loop's thread before anything is freed: stopping_ is set under the lock and the wakeup
// cuts short its poll, so Run sees the flag on its next turn. Callbacks are cleared before the
// disconnect so none reaches this half-destroyed object.
Connection::~Connection() {
    if (loop_ == nullptr) return;
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            pa_mainloop_wakeup(loop_);
        }
        thread_.join();
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_mainloop_free(loop_);
}

bool Connection::Connect(std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    loop_ = pa_mainloop_new();
    if (loop_ == nullptr) {
        error = "cannot create a main loop for the audio server connection";
        broken_ = true;
        return false;
    }
    // Installed before the loop first runs, so the loop's own thread lets go of the lock in every
    // poll.
    pa_mainloop_set_poll_func(loop_, &Connection::Poll, this);
    // One deadline for connecting, however long the server takes to answer.
    const Clock::time_point deadline = Clock::now() + timeout_;
    context_ = pa_context_new(pa_mainloop_get_api(loop_), "endpointctl");
    if (context_ == nullptr) {
        error = "cannot create an audio server connection";
        broken_ = true;
        return false;
    }
    pa_context_set_state_callback(context_, &Connection::OnStateChange, this);
    pa_context_set_subscribe_callback(context_, &Connection::OnEvent, this);
    // The null server means the one the environment names; NOAUTOSPAWN keeps a missing server from
    // being started.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        refused_ = pa_context_errno(context_) == PA_ERR_CONNECTIONREFUSED;
        error = "cannot reach the audio server: " + ContextError(context_);
        broken_ = true;
        return false;
    }
    while (!ready_ && !broken_ && Clock::now() < deadline) Wait(lock, deadline);
    if (!ready_ && !broken_) Break(Late(timeout_));
    // Checked again after waiting, because a refusal can also arrive later through the FAILED
    // state; Open retries only on a refusal.
    refused_ = !ready_ && pa_context_errno(context_) == PA_ERR_CONNECTIONREFUSED;
    if (broken_) {
        error = failure_;
        return false;
    }
    return true;
}

// A connection whose Connect never made a loop counts as ended.
bool Connection::Broken() {
    if (loop_ == nullptr) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    return broken_;
}

// The lock is held while send runs, so no answer is handled before its operation is counted in
// pending_.
bool Connection::Ask(const std::function<void(Request&)>& send, std::string& error) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (broken_) {
        error = failure_;
        return false;
    }
    // The request lives on this stack frame: it may go only once no operation still points at it,
    // which the waiting and Break below ensure.
    Request request(context_, changed_);
    send(request);
    // What was sent is written by the loop's own thread, if there is one,
    // asleep in poll() until told.
    if (thread_.joinable()) pa_mainloop_wakeup(loop_);
    // The deadline starts after the operations are sent, one timeout per exchange.
    const Clock::time_point deadline = Clock::now() + timeout_;
    while (request.pending_ > 0 && !broken_ && Clock::now() < deadline) Wait(lock, deadline);
    // Answers still owed would reach a request that is gone: ending the
    // connection drops them, and one that broke has dropped them already.
    if (request.pending_ > 0 && !broken_) Break(Late(timeout_));
    // A connection that broke fails the request with its reason, unless the request had already
    // failed with its own.
    if (broken_) request.Fail(failure_);
    if (!request.failed_) return true;
    error = request.error_;
    return false;
}

// With a loop thread, the condition variable lets go of the lock while waiting; without one, the
// asker runs one turn of the loop itself and any callbacks run here, on its thread, with the lock
// held.
void Connection::Wait(std::unique_lock<std::mutex>& lock, Clock::time_point deadline) {
    if (thread_.joinable()) {
        changed_.wait_until(lock, deadline);
        return;
    }
    // The time left in microseconds, as the loop's prepare step takes it: with a 5 s timeout and
    // 1.2 s gone, 3,800,000; a deadline already passed becomes 0, so the poll returns at once.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (pa_mainloop_prepare(loop_, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) < 0 ||
        pa_mainloop_poll(loop_) < 0 || pa_mainloop_dispatch(loop_) < 0)
        Break("the audio server connection's main loop failed");
}

// Only the first listener starts a thread, and never on a connection that has broken; setting none
// later leaves the thread running.
void Connection::SetListener(Listener* listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = listener;
    if (listener != nullptr && !thread_.joinable() && !broken_) thread_ = std::thread([this] { Run(); });
}

// loopThread_ is set under the lock before the first poll, so Poll knows this thread as the loop's
// own.
void Connection::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    loopThread_ = std::this_thread::get_id();
    while (!stopping_) {
        if (pa_mainloop_iterate(loop_, 1, nullptr) < 0) {
            Break("the audio server connection's main loop failed");
            return;
        }
    }
}

// The loop's own thread lets go of the lock while it waits, so that others
// may ask; an asker that runs the loop itself keeps it.
int Connection::Poll(struct pollfd* descriptors, unsigned long count, int timeout, void* self) {
    // An asker running the loop in Wait is not the loop's thread and keeps the lock. errno is
    // saved across the relock so the loop still sees the error poll left.
    auto* connection = static_cast<Connection*>(self);
    const bool own = std::this_thread::get_id() == connection->loopThread_;
    if (own) connection->mutex_.unlock();
    const int result = ::poll(descriptors, count, timeout);
    const int saved = errno;
    if (own) connection->mutex_.lock();
    errno = saved;
    return result;
}

// Runs at most once: a second call keeps the first reason. The listener is told with the lock
// held.
void Connection::Break(std::string reason) {
    if (broken_) return;
    broken_ = true;
    failure_ = std::move(reason);
    // Cancels every operation still owed an answer, without calling its callback.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    changed_.notify_all();
    if (listener_ != nullptr) listener_->OnConnectionLost();
}

// ready_ tells apart a connection lost after it worked from one that never got through.
void Connection::OnStateChange(pa_context* context, void* self) {
    auto* connection = static_cast<Connection*>(self);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            connection->ready_ = true;
            connection->changed_.notify_all();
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

// Runs inside the loop's dispatch, so with the connection's lock held; events without a listener
// are dropped.
void Connection::OnEvent(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index, void* self) {
    auto* connection = static_cast<Connection*>(self);
    if (connection->listener_ != nullptr) connection->listener_->OnServerEvent(context, event, index);
}

}  // namespace platform::pulse
