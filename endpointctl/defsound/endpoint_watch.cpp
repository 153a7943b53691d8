// The notification client and the queue between the audio system's threads
// and the watching thread.
#include "defsound/endpoint_watch.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "defsound/callback_object.h"
#include "defsound/com_create.h"
#include "defsound/device.h"
#include "defsound/enumeration.h"
#include "defsound/errors.h"
#include "core_audio/audio_system_loss.h"
#include "core_audio/endpoint_volume.h"
#include "core_audio/identifiers.h"

namespace DefSound {

// Passes events between the callback threads and the waiting thread; every member is touched only
// under mutex_, and each change wakes the waiter.
class EventQueue {
public:
    void Push(CEndpointEvent event) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(std::move(event));
        }
        // Notified after the lock is released, so the woken waiter does not block again on the
        // mutex.
        changed_.notify_one();
    }

    void Lose(HRESULT hr) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Only the first loss is kept; later loss codes are dropped.
            if (!lost_) lost_ = hr;
        }
        changed_.notify_one();
    }

    void RequestStop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopRequested_ = true;
        }
        changed_.notify_one();
    }

    CEndpointWatch::Wake Wait(std::optional<std::chrono::steady_clock::time_point> deadline, CEndpointEvent& event,
                              HRESULT& lostCode) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto ready = [this] { return !events_.empty() || stopRequested_ || lost_; };
        if (deadline) {
            // wait_until returns false only when the predicate is still false at the deadline, so
            // a wake that comes right at the deadline is still handled.
            if (!changed_.wait_until(lock, *deadline, ready)) return CEndpointWatch::Wake::DeadlinePassed;
        } else {
            changed_.wait(lock, ready);
        }
        // Checked first, so a stop request wins over queued events, which in turn win over a loss.
        if (stopRequested_) return CEndpointWatch::Wake::StopRequested;
        // The predicate held and no stop was requested, so an empty queue means lost_ is set.
        if (events_.empty()) {
            lostCode = *lost_;
            return CEndpointWatch::Wake::Lost;
        }
        event = std::move(events_.front());
        events_.pop_front();
        return CEndpointWatch::Wake::Event;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<CEndpointEvent> events_;
    bool stopRequested_ = false;
    std::optional<HRESULT> lost_;
};

// Called on the audio system's threads: it only queues, and never calls back
// into the audio system, which the notification interface forbids. Off
// Windows it also hears that the audio system went away.
class NotificationClient final
    : public CallbackObject<IMMNotificationClient, CoreAudio::IAudioSystemLossListener> {
public:
    explicit NotificationClient(std::shared_ptr<EventQueue> queue) : queue_(std::move(queue)) {}

    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR id, DWORD newState) override {
        CEndpointEvent event = Make(EventKind::StateChanged, id);
        event.state = newState;
        queue_->Push(std::move(event));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR id) override {
        queue_->Push(Make(EventKind::Added, id));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR id) override {
        queue_->Push(Make(EventKind::Removed, id));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR id) override {
        CEndpointEvent event = Make(EventKind::DefaultChanged, id);
        event.flow = static_cast<Flow>(flow);
        event.role = static_cast<Role>(role);
        queue_->Push(std::move(event));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE OnAudioSystemLost(HRESULT hr) override {
        queue_->Lose(hr);
        return S_OK;
    }

private:
    // IUnknown is answered with the IMMNotificationClient pointer, so both queries for it give the
    // same identity.
    void* Find(REFIID iid) override {
        if (IsEqualGUID(iid, CoreAudio::kIidUnknown) || IsEqualGUID(iid, CoreAudio::kIidMMNotificationClient))
            return static_cast<IMMNotificationClient*>(this);
        if (IsEqualGUID(iid, CoreAudio::kIidAudioSystemLossListener))
            return static_cast<CoreAudio::IAudioSystemLossListener*>(this);
        return nullptr;
    }

    static CEndpointEvent Make(EventKind kind, LPCWSTR id) {
        CEndpointEvent event;
        event.kind = kind;
        // A null ID, as DefaultChanged passes when a flow and role are left without a default,
        // leaves the event's ID empty.
        if (id != nullptr) event.id = id;
        return event;
    }

    std::shared_ptr<EventQueue> queue_;
};

// Called on the audio system's threads for one endpoint's level and mute:
// like the notification client, it only queues.
class VolumeCallback final : public CallbackObject<CoreAudio::IAudioEndpointVolumeCallback> {
public:
    VolumeCallback(std::shared_ptr<EventQueue> queue, std::wstring id) : queue_(std::move(queue)), id_(std::move(id)) {}

    HRESULT STDMETHODCALLTYPE OnNotify(CoreAudio::AudioVolumeNotificationData* notify) override {
        // A null notification queues nothing.
        if (notify == nullptr) return E_POINTER;
        CEndpointEvent event;
        event.kind = EventKind::VolumeChanged;
        event.id = id_;
        event.level = notify->masterVolume;
        event.muted = notify->muted != 0;
        queue_->Push(std::move(event));
        return S_OK;
    }

private:
    void* Find(REFIID iid) override {
        if (IsEqualGUID(iid, CoreAudio::kIidUnknown) || IsEqualGUID(iid, CoreAudio::kIidAudioEndpointVolumeCallback))
            return static_cast<CoreAudio::IAudioEndpointVolumeCallback*>(this);
        return nullptr;
    }

    std::shared_ptr<EventQueue> queue_;
    std::wstring id_;
};

struct CEndpointWatch::WatchedVolume {
    WatchedVolume() = default;
    WatchedVolume(const WatchedVolume&) = delete;
    WatchedVolume& operator=(const WatchedVolume&) = delete;
    // Unregisters only when registration succeeded, then drops the one reference it holds. A
    // callback created but never registered is still released here.
    ~WatchedVolume() {
        if (callback == nullptr) return;
        if (registered) volume.Get()->UnregisterControlChangeNotify(callback);
        callback->Release();
    }

    std::wstring id;
    ComPtr<CoreAudio::IAudioEndpointVolume> volume;
    VolumeCallback* callback = nullptr;  // one reference, ours
    bool registered = false;
};

CEndpointWatch::CEndpointWatch() : queue_(std::make_shared<EventQueue>()) {}

// Unregistering happens only after a successful registration; the client's reference is released
// even if registration failed.
CEndpointWatch::~CEndpointWatch() {
    // The session and volume callbacks go before the endpoint client, in the order they came.
    sessions_.reset();
    volumes_.clear();
    if (registered_) enumerator_->UnregisterEndpointNotificationCallback(client_);
    if (client_ != nullptr) client_->Release();
}

void CEndpointWatch::Start(bool sessions) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // One enumerator for the whole watch: each of its calls reads the
    // endpoints as they are then.
    HRESULT hr = CreateComObject(CoreAudio::kClsidMMDeviceEnumerator, CoreAudio::kIidMMDeviceEnumerator, enumerator_);
    if (FAILED(hr)) throw CError(L"Create instance of MMDeviceEnumerator failed", hr, 0);
    // The endpoints as they are before any change, so that one removed
    // later still has its name.
    Remember();
    // Queues are shared by pointer, so the client can keep pushing even while the watch is being
    // torn down.
    client_ = new NotificationClient(queue_);
    hr = enumerator_->RegisterEndpointNotificationCallback(client_);
    if (FAILED(hr))
        throw CError(CallFailedMessage(L"IMMDeviceEnumerator::RegisterEndpointNotificationCallback", L"(...)"), hr, 0);
    // Set only after success, so the destructor never unregisters a client that was never
    // registered.
    registered_ = true;
    // Listed again after the registration, so that an endpoint added in
    // between has its volume watched too.
    WatchVolumes();
    if (!sessions) return;
    // The lambda keeps its own copy of the queue pointer, so it stays usable for as long as the
    // session watch holds it.
    sessions_ = std::make_unique<CSessionWatch>([queue = queue_] {
        CEndpointEvent event;
        event.kind = EventKind::SessionsChanged;
        queue->Push(std::move(event));
    });
    sessions_->Start();
}

std::vector<CSessionChange> CEndpointWatch::SessionChanges() {
    return sessions_ ? sessions_->Changes() : std::vector<CSessionChange>();
}

void CEndpointWatch::WatchVolumes() {
    std::vector<CDevice> devices;
    // Only endpoints in exactly the active state are listed; Watched skips any ID that already has
    // a callback, so none is registered twice.
    EnumerateDevices(*enumerator_.Get(), StateActive, Flow::All, devices);
    for (const CDevice& device : devices)
        if (!Watched(device.id)) WatchVolume(device.id, true);
}

bool CEndpointWatch::Watched(const std::wstring& id) const {
    for (const auto& volume : volumes_)
        if (volume->id == id) return true;
    return false;
}

void CEndpointWatch::WatchVolume(const std::wstring& id, bool strict) {
    // When a step fails in non-strict mode, `added` is destroyed on return and never reaches
    // volumes_; its destructor releases a callback that was created but not registered.
    auto added = std::make_unique<WatchedVolume>();
    added->id = id;
    ComPtr<IMMDevice> endpoint;
    HRESULT hr = enumerator_->GetDevice(id.c_str(), endpoint.Put());
    // A success code with a null pointer is treated as a failure.
    if (SUCCEEDED(hr) && endpoint.Get() == nullptr) hr = E_POINTER;
    if (FAILED(hr)) {
        if (strict) throw CError(CallFailedMessage(L"IMMDeviceEnumerator::GetDevice", L"(...)"), hr, 0);
        return;
    }
    hr = endpoint->Activate(CoreAudio::kIidAudioEndpointVolume, CLSCTX_ALL, nullptr, added->volume.PutVoid());
    if (SUCCEEDED(hr) && added->volume.Get() == nullptr) hr = E_POINTER;
    if (FAILED(hr)) {
        if (strict) throw CError(CallFailedMessage(L"IMMDevice::Activate", L"(...)"), hr, 0);
        return;
    }
    added->callback = new VolumeCallback(queue_, id);
    hr = added->volume->RegisterControlChangeNotify(added->callback);
    if (FAILED(hr)) {
        if (strict)
            throw CError(CallFailedMessage(L"IAudioEndpointVolume::RegisterControlChangeNotify", L"(...)"), hr, 0);
        return;
    }
    added->registered = true;
    volumes_.push_back(std::move(added));
}

void CEndpointWatch::StopWatchingVolume(const std::wstring& id) {
    for (auto it = volumes_.begin(); it != volumes_.end(); ++it) {
        if ((*it)->id != id) continue;
        // Erasing destroys the WatchedVolume, whose destructor unregisters its callback.
        volumes_.erase(it);
        return;
    }
}

CEndpointWatch::Wake CEndpointWatch::Wait(std::optional<std::chrono::steady_clock::time_point> deadline,
                                          CEndpointEvent& event, HRESULT& lostCode) {
    // What the last event removed has been named by now.
    if (departed_) seen_.erase(*departed_);
    departed_.reset();
    learned_.reset();
    const Wake wake = queue_->Wait(deadline, event, lostCode);
    if (wake != Wake::Event) return wake;
    // Here, on the watching thread, the audio system may be called again.
    switch (event.kind) {
    case EventKind::Added:
    case EventKind::StateChanged: {
        // Learn returns none when the endpoint cannot be read; then it is not watched.
        const std::optional<StateMask> state = Learn(event.id);
        // Recorded even when Learn failed, so an Identify with refresh for this event does not
        // read the endpoint a second time.
        learned_ = event.id;
        if (state == StateActive && !Watched(event.id)) WatchVolume(event.id, false);
        // A new active endpoint's sessions are listed, and watched, from now on.
        if (sessions_) {
            CEndpointEvent sessions;
            sessions.kind = EventKind::SessionsChanged;
            // Goes onto the same queue, so it is returned by a later Wait, after any events
            // already waiting.
            queue_->Push(std::move(sessions));
        }
        break;
    }
    case EventKind::Removed:
        StopWatchingVolume(event.id);
        // Forgotten from seen_ only at the start of the next Wait.
        departed_ = event.id;
        break;
    case EventKind::DefaultChanged:
    case EventKind::VolumeChanged:
    case EventKind::SessionsChanged:
        break;
    }
    return wake;
}

std::function<void()> CEndpointWatch::StopRequester() const {
    // Captures the shared queue rather than the watch, which is why it still works after the watch
    // is destroyed.
    return [queue = queue_] { queue->RequestStop(); };
}

void CEndpointWatch::Remember() {
    std::vector<CDevice> devices;
    try {
        EnumerateDevices(*enumerator_.Get(), kAllStates, Flow::All, devices);
    } catch (const CError&) {
        return;  // what was seen before stays
    }
    // Overwrites the entries it lists but removes none, so endpoints missing from this listing
    // keep their old names.
    for (const auto& device : devices) seen_[device.id] = {device.name, device.flow};
}

std::optional<StateMask> CEndpointWatch::Learn(const std::wstring& id) {
    ComPtr<IMMDevice> device;
    HRESULT hr = enumerator_->GetDevice(id.c_str(), device.Put());
    if (SUCCEEDED(hr) && device.Get() == nullptr) hr = E_POINTER;
    if (SUCCEEDED(hr)) {
        try {
            CDevice record;
            ReadDeviceRecord(*device.Get(), record);
            // Stored before the state is returned, so the name is kept even when the state turns
            // out not to be active.
            seen_[id] = {record.name, record.flow};
            return record.state;
        } catch (const CError&) {
        }
    }
    // Used when the endpoint could not be read; its state stays unknown.
    Remember();
    return std::nullopt;
}

CEndpointIdentity CEndpointWatch::Identify(const std::wstring& id, bool refresh) {
    const bool readForThisEvent = learned_ == id;
    // Example: after an Added event for X, Wait has already read X and learned_ equals X, so
    // Identify(X, true) does not read again; for an ID never seen, Learn runs once.
    if ((refresh && !readForThisEvent) || seen_.find(id) == seen_.end()) Learn(id);
    const auto found = seen_.find(id);
    // If even the fallback listing did not find the ID, an empty name and no flow are returned.
    return found != seen_.end() ? found->second : CEndpointIdentity{};
}

}  // namespace DefSound
