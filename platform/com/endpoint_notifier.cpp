/*
 * Turns each endpoint change into the matching IMMNotificationClient callback, and a lost audio
 * system into a call on the client's loss listener when the client has one.
 */
#include "endpoint_notifier.h"

#include "core_audio/audio_system_loss.h"

namespace platform {

EndpointNotifier::EndpointNotifier(IMMNotificationClient* client) : client_(client) { client_->AddRef(); }

EndpointNotifier::~EndpointNotifier() { client_->Release(); }

bool EndpointNotifier::Tell(const EndpointChange& change) {
    const wchar_t* id = change.id.c_str();
    switch (change.kind) {
    case EndpointChange::Kind::Added: client_->OnDeviceAdded(id); return true;
    case EndpointChange::Kind::StateChanged: client_->OnDeviceStateChanged(id, change.state); return true;
    case EndpointChange::Kind::DefaultChanged:
        // An empty id means there is no default, which the client is told as a null id.
        client_->OnDefaultDeviceChanged(change.flow, change.role, change.id.empty() ? nullptr : id);
        return true;
    case EndpointChange::Kind::Removed: client_->OnDeviceRemoved(id); return true;
    // Returning false tells the caller this client was not told of the change.
    case EndpointChange::Kind::VolumeChanged: return false;  // told to the endpoint's volume callbacks
    }
    return false;
}

void EndpointNotifier::Lost(HRESULT hr) {
    void* listener = nullptr;
    // A client without the loss interface is skipped silently; the reference the query returned is
    // released after the call.
    if (FAILED(client_->QueryInterface(CoreAudio::kIidAudioSystemLossListener, &listener)) || listener == nullptr)
        return;
    auto* loss = static_cast<CoreAudio::IAudioSystemLossListener*>(listener);
    loss->OnAudioSystemLost(hr);
    loss->Release();
}

}  // namespace platform
