// The PulseAudio server (or PipeWire's pulse service) as an audio system.
// One per process, over one connection: every COM object of the process
// reads and changes through it, and each read asks only for what its caller
// needs.
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio_system.h"
#include "platform/utf8.h"
#include "pulse_connection.h"
#include "pulse_mapping.h"
#include "pulse_read.h"
#include "pulse_report.h"
#include "pulse_sessions.h"
#include "pulse_set_default.h"
#include "pulse_subscription.h"
#include "pulse_volume.h"

namespace platform::pulse {

namespace {

HRESULT Reported(const std::string& error) {
    ReportServerProblem(error);
    return E_FAIL;
}

// What a read or a change came to: found or done, no such endpoint, or a
// failure said on standard error.
template <class Result>
HRESULT Outcome(Result result, const std::string& error) {
    if (result == Result::NotFound) return kNotFound;
    if (result == Result::Failed) return Reported(error);
    return S_OK;
}

// Tries in all, 10 ms apart and doubling: 1.3 s at most.
constexpr int kConnectAttempts = 8;

class PulseAudioSystem final : public AudioSystem {
public:
    // Connects anew when there is no connection or it has ended, as each
    // object's creation used to: an object is made only over a server that
    // answers.
    HRESULT Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (connection_ && !connection_->Broken()) return S_OK;
        // A server whose queue of new connections is full (many clients
        // starting at once) turns one away as if none listened: asked again
        // a moment later, it takes it. A server that is not there is told
        // after the last try.
        std::chrono::milliseconds pause{10};
        for (int attempt = 1;; ++attempt) {
            auto connection = std::make_shared<Connection>();
            std::string error;
            if (connection->Connect(error)) {
                connection_ = std::move(connection);
                return S_OK;
            }
            if (!connection->Refused() || attempt == kConnectAttempts) return Reported(error);
            std::this_thread::sleep_for(pause);
            pause *= 2;
        }
    }

    HRESULT ReadEndpoints(EDataFlow flow, platform::Snapshot& snapshot) override {
        Snapshot server;
        std::string error;
        if (!ReadServer(*Current(), flow, server, error)) return Reported(error);
        snapshot = SnapshotFromServer(std::move(server));
        return S_OK;
    }

    // The server keeps one default sink and one default source: every role
    // has that one.
    HRESULT ReadDefaultEndpoint(EDataFlow flow, ERole, platform::Endpoint& endpoint) override {
        Endpoint server;
        std::string error;
        const ReadResult result = ReadServerDefault(*Current(), flow, server, error);
        if (result == ReadResult::Found) endpoint = std::move(server.mapped);
        return Outcome(result, error);
    }

    HRESULT ReadEndpoint(std::wstring_view id, platform::Endpoint& endpoint) override {
        Endpoint server;
        std::string error;
        const ReadResult result = ReadServerEndpoint(*Current(), EncodeUtf8(id), server, error);
        if (result == ReadResult::Found) endpoint = std::move(server.mapped);
        return Outcome(result, error);
    }

    // The server keeps one default sink and one default source, so this sets
    // that whatever the role.
    HRESULT SetDefaultEndpoint(std::wstring_view id, ERole) override {
        std::string error;
        return Outcome(SetServerDefault(*Current(), EncodeUtf8(id), error), error);
    }

    // The server has no notion of hidden devices.
    HRESULT SetEndpointVisibility(std::wstring_view, bool) override { return E_NOTIMPL; }

    HRESULT Subscribe(ChangeListener& listener, std::unique_ptr<Subscription>& subscription) override {
        return SubscribeToServer(Current(), listener, subscription);
    }

    HRESULT SetEndpointLevel(std::wstring_view id, EDataFlow flow, float level) override {
        std::string error;
        return Outcome(SetServerLevel(*Current(), EncodeUtf8(id), flow, level, error), error);
    }

    HRESULT SetEndpointMute(std::wstring_view id, EDataFlow flow, bool muted) override {
        std::string error;
        return Outcome(SetServerMute(*Current(), EncodeUtf8(id), flow, muted, error), error);
    }

    HRESULT ReadSessions(std::wstring_view endpointId, std::vector<AudioSession>& sessions) override {
        std::string error;
        if (!ReadServerSessions(*Current(), EncodeUtf8(endpointId), sessions, error)) return Reported(error);
        return S_OK;
    }

    HRESULT SetSessionLevel(std::wstring_view id, float level) override {
        std::string error;
        return Outcome(SetServerSessionLevel(*Current(), id, level, error), error);
    }

    HRESULT SetSessionMute(std::wstring_view id, bool muted) override {
        std::string error;
        return Outcome(SetServerSessionMute(*Current(), id, muted, error), error);
    }

    HRESULT MoveSession(std::wstring_view id, std::wstring_view endpointId) override {
        std::string error;
        return Outcome(MoveServerSession(*Current(), id, EncodeUtf8(endpointId), error), error);
    }

private:
    std::shared_ptr<Connection> Current() {
        std::lock_guard<std::mutex> lock(mutex_);
        return connection_;
    }

    std::mutex mutex_;
    std::shared_ptr<Connection> connection_;  // set by Open before any object is made
};

}  // namespace

}  // namespace platform::pulse

namespace platform {

HRESULT OpenAudioSystem(std::shared_ptr<AudioSystem>& system) {
    // Never destroyed: the change subscription's thread may still read at exit.
    static auto* const shared = new std::shared_ptr<pulse::PulseAudioSystem>(std::make_shared<pulse::PulseAudioSystem>());
    const HRESULT hr = (*shared)->Open();
    if (FAILED(hr)) return hr;
    system = *shared;
    return S_OK;
}

}  // namespace platform
