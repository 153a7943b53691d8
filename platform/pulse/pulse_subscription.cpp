#include "pulse_subscription.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pulse/subscribe.h>

#include "pulse_arrivals.h"
#include "pulse_mapping.h"
#include "pulse_read.h"
#include "pulse_report.h"

namespace platform::pulse {

namespace {

// The streams' events too, for the sessions: they change no endpoint, so a
// party that follows only the endpoints is told nothing of them.
constexpr auto kServerEvents = static_cast<pa_subscription_mask_t>(
    PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER |
    PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT);

void OnSubscribed(pa_context*, int success, void* data) {
    if (!success) static_cast<Request*>(data)->FailWithServerError("the audio server refused the subscription");
}

class ServerSubscription final : public Subscription, public Connection::Listener {
public:
    ServerSubscription(std::shared_ptr<Connection> connection, ChangeListener& listener)
        : connection_(std::move(connection)), listener_(listener) {}

    ~ServerSubscription() override {
        connection_->SetListener(nullptr);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (teller_.joinable()) teller_.join();
        // Leaves the server quiet; nothing waits for its word.
        std::string ignored;
        connection_->Ask(
            [](Request& request) {
                request.Track(pa_context_subscribe(request.Context(), PA_SUBSCRIPTION_MASK_NULL, nullptr, nullptr),
                              "cannot end the subscription");
            },
            ignored);
    }

    // Subscribes; once this returns, every event reaches the listener.
    HRESULT Start() {
        connection_->SetListener(this);
        std::string error;
        const bool subscribed = connection_->Ask(
            [](Request& request) {
                request.Track(pa_context_subscribe(request.Context(), kServerEvents, &OnSubscribed, &request),
                              "cannot subscribe to the audio server's events");
            },
            error);
        if (!subscribed) {
            connection_->SetListener(nullptr);
            ReportServerProblem(error);
            return E_FAIL;
        }
        teller_ = std::thread([this] { Tell(); });
        return S_OK;
    }

    // On the loop's thread: marks, so that a burst of events (a sink
    // loaded is the sink, its monitor source and often the server's
    // defaults) is read and told once; and asks at once for a new sink or
    // source, which may be gone by the read.
    void OnServerEvent(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index) override {
        const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const bool stream =
            facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT || facility == PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT;
        if (!stream) arrivals_.Hear(context, event, index);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            (stream ? streamsChanged_ : changed_) = true;
        }
        wake_.notify_one();
    }
    void OnConnectionLost() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lost_ = true;
        }
        wake_.notify_one();
    }

private:
    // The teller's thread: after each burst, reads the endpoints down the
    // shared connection (the server answers after every event it sent
    // before) and tells the listener what it read; events that come during
    // the read make another. A burst of stream events alone changes no
    // endpoint: it is told without a read.
    void Tell() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return changed_ || streamsChanged_ || lost_ || stopping_; });
            if (stopping_) return;
            if (lost_) {
                lock.unlock();
                listener_.Lost(E_FAIL);
                return;
            }
            const bool endpoints = std::exchange(changed_, false);
            streamsChanged_ = false;
            lock.unlock();
            if (!endpoints) {
                listener_.SessionsChanged();
                lock.lock();
                continue;
            }
            const std::uint64_t read = arrivals_.StartRead();
            Snapshot server;
            std::string error;
            if (ReadServer(*connection_, eAll, server, error)) {
                std::vector<platform::Endpoint> passed = arrivals_.Passed(read);
                listener_.ChangedTo(SnapshotFromServer(std::move(server)), std::move(passed));
            } else if (!connection_->Broken()) {
                // A failed look is told as a bare change: the listener looks itself.
                listener_.Changed();
            }
            lock.lock();
        }
    }

    std::shared_ptr<Connection> connection_;
    ChangeListener& listener_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool changed_ = false;         // by an event of a sink, a source or the server
    bool streamsChanged_ = false;  // by an event of a stream
    bool lost_ = false;
    bool stopping_ = false;
    std::thread teller_;
    // Answered before the destructor's last exchange ends.
    Arrivals arrivals_;
};

}  // namespace

HRESULT SubscribeToServer(const std::shared_ptr<Connection>& connection, ChangeListener& listener,
                          std::unique_ptr<Subscription>& subscription) {
    auto server = std::make_unique<ServerSubscription>(connection, listener);
    const HRESULT hr = server->Start();
    if (FAILED(hr)) return hr;
    subscription = std::move(server);
    return S_OK;
}

}  // namespace platform::pulse
