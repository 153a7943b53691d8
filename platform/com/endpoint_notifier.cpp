#include "endpoint_notifier.h"

#include <utility>

#include "core_audio/audio_system_loss.h"
#include "current_snapshot.h"
#include "snapshot_changes.h"

namespace platform {

namespace {

void Tell(IMMNotificationClient& client, const EndpointChange& change) {
    const wchar_t* id = change.id.c_str();
    switch (change.kind) {
    case EndpointChange::Kind::Added: client.OnDeviceAdded(id); break;
    case EndpointChange::Kind::StateChanged: client.OnDeviceStateChanged(id, change.state); break;
    case EndpointChange::Kind::DefaultChanged:
        client.OnDefaultDeviceChanged(change.flow, change.role, change.id.empty() ? nullptr : id);
        break;
    case EndpointChange::Kind::Removed: client.OnDeviceRemoved(id); break;
    case EndpointChange::Kind::VolumeChanged: break;  // told to the endpoint's volume callbacks
    }
}

}  // namespace

EndpointNotifier::EndpointNotifier(std::shared_ptr<AudioSystem> system, IMMNotificationClient* client)
    : system_(std::move(system)), client_(client) {
    client_->AddRef();
}

EndpointNotifier::~EndpointNotifier() {
    // Ending the subscription waits for a change being told; that change
    // takes the mutex, so it is not held here.
    subscription_.reset();
    client_->Release();
}

HRESULT EndpointNotifier::Start() {
    // Not under the mutex: a backend may tell of a change, which takes the
    // mutex, while it holds what its Subscribe waits for. A change told
    // before the baseline is read is in the baseline.
    HRESULT hr = system_->Subscribe(*this, subscription_);
    if (FAILED(hr)) return hr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Snapshot baseline;
        hr = ReadCurrentSnapshot(baseline);
        if (SUCCEEDED(hr)) {
            baseline_ = std::move(baseline);
            return S_OK;
        }
    }
    subscription_.reset();
    return hr;
}

void EndpointNotifier::Changed() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!baseline_ || lost_) return;
    Snapshot current;
    // A look that fails tells nothing; the next change is told against the
    // last endpoints seen, so nothing is lost or told twice.
    if (FAILED(ReadCurrentSnapshot(current))) return;
    for (const EndpointChange& change : ChangesBetween(*baseline_, current)) Tell(*client_, change);
    baseline_ = std::move(current);
}

void EndpointNotifier::Lost(HRESULT hr) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (lost_) return;
    lost_ = true;
    void* listener = nullptr;
    if (FAILED(client_->QueryInterface(CoreAudio::kIidAudioSystemLossListener, &listener)) || listener == nullptr)
        return;
    auto* loss = static_cast<CoreAudio::IAudioSystemLossListener*>(listener);
    loss->OnAudioSystemLost(hr);
    loss->Release();
}

}  // namespace platform
