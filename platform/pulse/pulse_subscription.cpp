#include "pulse_subscription.h"

#include <sys/time.h>

#include <string>

#include <pulse/context.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include "pulse_connection.h"
#include "pulse_mapping.h"
#include "pulse_report.h"
#include "pulse_snapshot.h"

namespace platform::pulse {

namespace {

class ServerSubscription final : public Subscription {
public:
    explicit ServerSubscription(ChangeListener& listener) : listener_(listener) {}

    ~ServerSubscription() override {
        if (loop_ == nullptr) return;
        pa_threaded_mainloop_lock(loop_);
        phase_ = Phase::Closing;
        if (deadline_ != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(deadline_);
        if (context_ != nullptr) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_set_subscribe_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }

    // Connects and subscribes; once this returns, every event reaches the listener.
    HRESULT Start() {
        loop_ = pa_threaded_mainloop_new();
        if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) return Fail("cannot start a main loop");
        pa_threaded_mainloop_lock(loop_);
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
        struct timeval when;
        pa_gettimeofday(&when);
        pa_timeval_add(&when, static_cast<pa_usec_t>(Connection::kDefaultTimeout.count()) * PA_USEC_PER_SEC);
        deadline_ = api->time_new(api, &when, &ServerSubscription::OnDeadline, this);
        context_ = pa_context_new(api, "endpointctl");
        if (context_ == nullptr || deadline_ == nullptr) return FailLocked("cannot create an audio server connection");
        pa_context_set_state_callback(context_, &ServerSubscription::OnState, this);
        pa_context_set_subscribe_callback(context_, &ServerSubscription::OnEvent, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return FailLocked("cannot reach the audio server: " + ContextError(context_));
        while (phase_ == Phase::Connecting) pa_threaded_mainloop_wait(loop_);
        if (phase_ != Phase::Subscribing) return FailLocked(failure_);
        const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                              PA_SUBSCRIPTION_MASK_SERVER);
        pa_operation* operation = pa_context_subscribe(context_, mask, &ServerSubscription::OnSubscribed, this);
        if (operation == nullptr) return FailLocked("cannot subscribe to the audio server's events: " + ContextError(context_));
        while (phase_ == Phase::Subscribing) pa_threaded_mainloop_wait(loop_);
        pa_operation_unref(operation);
        if (phase_ != Phase::Running) return FailLocked(failure_);
        api->time_free(deadline_);
        deadline_ = nullptr;
        pa_threaded_mainloop_unlock(loop_);
        return S_OK;
    }

private:
    enum class Phase { Connecting, Subscribing, Running, Failed, Closing };

    HRESULT Fail(const std::string& message) {
        ReportServerProblem(message);
        return E_FAIL;
    }
    HRESULT FailLocked(const std::string& message) {
        pa_threaded_mainloop_unlock(loop_);
        return Fail(message);
    }

    void Failed(std::string message) {
        phase_ = Phase::Failed;
        failure_ = std::move(message);
        pa_threaded_mainloop_signal(loop_, 0);
    }

    // The callbacks run on the loop's thread, with its lock held.
    static void OnState(pa_context* context, void* self) {
        auto* subscription = static_cast<ServerSubscription*>(self);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            if (subscription->phase_ == Phase::Connecting) {
                subscription->phase_ = Phase::Subscribing;
                pa_threaded_mainloop_signal(subscription->loop_, 0);
            }
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            if (subscription->phase_ == Phase::Running) {
                subscription->phase_ = Phase::Failed;
                subscription->listener_.Lost(E_FAIL);
            } else if (subscription->phase_ != Phase::Closing) {
                subscription->Failed("cannot reach the audio server: " + ContextError(subscription->context_));
            }
            break;
        default:
            break;
        }
    }

    static void OnSubscribed(pa_context*, int success, void* self) {
        auto* subscription = static_cast<ServerSubscription*>(self);
        if (subscription->phase_ != Phase::Subscribing) return;
        if (success) {
            subscription->phase_ = Phase::Running;
            pa_threaded_mainloop_signal(subscription->loop_, 0);
        } else {
            subscription->Failed("the audio server refused the subscription: " + ContextError(subscription->context_));
        }
    }

    // The server tells of a change in bursts (a sink loaded is the sink, its
    // monitor source and often the server's defaults). The first event of a
    // burst reads the endpoints down this same connection; the server
    // answers after every event it sent before, so the listener hears once
    // for them all, and no connection is opened for the look.
    static void OnEvent(pa_context* context, pa_subscription_event_type_t, std::uint32_t, void* self) {
        auto* subscription = static_cast<ServerSubscription*>(self);
        if (subscription->phase_ != Phase::Running || subscription->asked_) return;
        // The subscription outlives its queries: closing drops them unanswered.
        subscription->asked_ = QuerySnapshot(context, [subscription](bool ok, Snapshot&& server, const std::string&) {
            subscription->asked_ = false;
            if (subscription->phase_ != Phase::Running) return;
            // A failed look is told as a bare change: the listener looks itself.
            if (ok) {
                subscription->listener_.ChangedTo(SnapshotFromServer(server));
            } else {
                subscription->listener_.Changed();
            }
        });
        if (!subscription->asked_) subscription->listener_.Changed();
    }

    static void OnDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        auto* subscription = static_cast<ServerSubscription*>(self);
        if (subscription->phase_ == Phase::Connecting || subscription->phase_ == Phase::Subscribing)
            subscription->Failed("the audio server did not answer in time");
    }

    ChangeListener& listener_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* deadline_ = nullptr;
    bool asked_ = false;  // a burst's look is on its way
    Phase phase_ = Phase::Connecting;
    std::string failure_;
};

}  // namespace

HRESULT SubscribeToServer(ChangeListener& listener, std::unique_ptr<Subscription>& subscription) {
    auto server = std::make_unique<ServerSubscription>(listener);
    const HRESULT hr = server->Start();
    if (FAILED(hr)) return hr;
    subscription = std::move(server);
    return S_OK;
}

}  // namespace platform::pulse
