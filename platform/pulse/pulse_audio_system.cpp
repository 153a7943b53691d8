// The PulseAudio server (or PipeWire's pulse service) as an audio system.
// Each call opens its own connection: a snapshot is one consistent view,
// taken with all queries in flight at once.
#include <memory>

#include "platform/audio_system.h"
#include "platform/utf8.h"
#include "pulse_connection.h"
#include "pulse_mapping.h"
#include "pulse_report.h"
#include "pulse_sessions.h"
#include "pulse_set_default.h"
#include "pulse_snapshot.h"
#include "pulse_volume.h"
#include "pulse_subscription.h"

namespace platform::pulse {

namespace {

class PulseAudioSystem final : public AudioSystem {
public:
    HRESULT ReadSnapshot(platform::Snapshot& snapshot) override {
        Snapshot server;
        Connection connection;
        if (!connection.Connect() || !TakeSnapshot(connection, server)) {
            ReportServerProblem(connection.Error());
            return E_FAIL;
        }
        snapshot = SnapshotFromServer(server);
        return S_OK;
    }

    // The server keeps one default sink and one default source, so this sets
    // that whatever the role.
    HRESULT SetDefaultEndpoint(std::wstring_view id, ERole) override {
        Connection connection;
        if (!connection.Connect()) {
            ReportServerProblem(connection.Error());
            return E_FAIL;
        }
        switch (SetServerDefault(connection, EncodeUtf8(id))) {
            case SetDefaultResult::Done:
                return S_OK;
            case SetDefaultResult::NotFound:
                return kNotFound;
            case SetDefaultResult::Failed:
                break;
        }
        ReportServerProblem(connection.Error());
        return E_FAIL;
    }

    // The server has no notion of hidden devices.
    HRESULT SetEndpointVisibility(std::wstring_view, bool) override { return E_NOTIMPL; }

    HRESULT Subscribe(ChangeListener& listener, std::unique_ptr<Subscription>& subscription) override {
        return SubscribeToServer(listener, subscription);
    }

    HRESULT SetEndpointLevel(std::wstring_view id, EDataFlow flow, float level) override {
        return Change([&](Connection& connection) { return SetServerLevel(connection, EncodeUtf8(id), flow, level); });
    }

    HRESULT SetEndpointMute(std::wstring_view id, EDataFlow flow, bool muted) override {
        return Change([&](Connection& connection) { return SetServerMute(connection, EncodeUtf8(id), flow, muted); });
    }

    HRESULT ReadSessions(std::wstring_view endpointId, std::vector<AudioSession>& sessions) override {
        Connection connection;
        if (!connection.Connect() || !ReadServerSessions(connection, EncodeUtf8(endpointId), sessions)) {
            ReportServerProblem(connection.Error());
            return E_FAIL;
        }
        return S_OK;
    }

    HRESULT SetSessionLevel(std::wstring_view id, float level) override {
        return ChangeSession([&](Connection& connection) { return SetServerSessionLevel(connection, id, level); });
    }

    HRESULT SetSessionMute(std::wstring_view id, bool muted) override {
        return ChangeSession([&](Connection& connection) { return SetServerSessionMute(connection, id, muted); });
    }

    HRESULT MoveSession(std::wstring_view id, std::wstring_view endpointId) override {
        return ChangeSession(
            [&](Connection& connection) { return MoveServerSession(connection, id, EncodeUtf8(endpointId)); });
    }

private:
    // One change of a stream over a connection of its own.
    template <class Apply>
    static HRESULT ChangeSession(Apply apply) {
        Connection connection;
        if (!connection.Connect()) {
            ReportServerProblem(connection.Error());
            return E_FAIL;
        }
        switch (apply(connection)) {
            case SessionChangeResult::Done:
                return S_OK;
            case SessionChangeResult::NotFound:
                return kNotFound;
            case SessionChangeResult::Failed:
                break;
        }
        ReportServerProblem(connection.Error());
        return E_FAIL;
    }

    // One change of a device's volume over a connection of its own.
    template <class Apply>
    static HRESULT Change(Apply apply) {
        Connection connection;
        if (!connection.Connect()) {
            ReportServerProblem(connection.Error());
            return E_FAIL;
        }
        switch (apply(connection)) {
            case SetVolumeResult::Done:
                return S_OK;
            case SetVolumeResult::NotFound:
                return kNotFound;
            case SetVolumeResult::Failed:
                break;
        }
        ReportServerProblem(connection.Error());
        return E_FAIL;
    }
};

}  // namespace

}  // namespace platform::pulse

namespace platform {

HRESULT OpenAudioSystem(std::shared_ptr<AudioSystem>& system) {
    system = std::make_shared<pulse::PulseAudioSystem>();
    return S_OK;
}

}  // namespace platform
