// The simulated machine as an audio system: the machine file is read again
// for every COM object created, so changes made by earlier runs or calls are
// seen; policy changes are written back to it.
#include <memory>

#include "machine_fault_hook.h"
#include "machine_source.h"
#include "machine_watch.h"
#include "machine_update.h"
#include "property_names.h"

namespace sim {

namespace {

class SimAudioSystem final : public platform::AudioSystem {
public:
    explicit SimAudioSystem(std::shared_ptr<Machine> machine) : machine_(std::move(machine)), faults_(machine_) {}

    HRESULT ReadSnapshot(platform::Snapshot& snapshot) override {
        snapshot.endpoints.clear();
        snapshot.endpoints.reserve(machine_->endpoints.size());
        for (const Endpoint& endpoint : machine_->endpoints) {
            platform::Endpoint& copy = snapshot.endpoints.emplace_back();
            copy.id = endpoint.id;
            copy.flow = endpoint.flow;
            copy.state = endpoint.state;
            copy.visible = endpoint.visible;
            copy.level = endpoint.level;
            copy.muted = endpoint.muted;
            for (const auto& [name, value] : endpoint.properties) {
                for (const PropertyName& known : PropertyNames())
                    if (known.name == name) copy.properties.push_back({*known.key, value});
            }
        }
        snapshot.defaults = machine_->defaults;
        return S_OK;
    }

    HRESULT SetDefaultEndpoint(std::wstring_view id, ERole role) override {
        const auto index = machine_->FindEndpoint(id);
        if (!index) return kNotFound;
        return UpdateDefaultEndpoint(*machine_, *index, role);
    }

    HRESULT SetEndpointVisibility(std::wstring_view id, bool visible) override {
        const auto index = machine_->FindEndpoint(id);
        if (!index) return kNotFound;
        return UpdateVisibility(*machine_, *index, visible);
    }

    HRESULT SetEndpointLevel(std::wstring_view id, EDataFlow flow, float level) override {
        const auto index = machine_->FindEndpoint(id);
        if (!index || machine_->endpoints[*index].flow != flow) return kNotFound;
        return UpdateLevel(*machine_, *index, level);
    }

    HRESULT SetEndpointMute(std::wstring_view id, EDataFlow flow, bool muted) override {
        const auto index = machine_->FindEndpoint(id);
        if (!index || machine_->endpoints[*index].flow != flow) return kNotFound;
        return UpdateMute(*machine_, *index, muted);
    }

    HRESULT ReadSessions(std::wstring_view endpointId, std::vector<platform::AudioSession>& sessions) override {
        sessions.clear();
        // In endpoint order, as Windows lists them endpoint by endpoint.
        for (std::size_t endpoint = 0; endpoint < machine_->endpoints.size(); ++endpoint) {
            const Endpoint& owner = machine_->endpoints[endpoint];
            if (!endpointId.empty() && owner.id != endpointId) continue;
            for (const AudioSession& session : machine_->sessions) {
                if (session.endpoint != endpoint) continue;
                platform::AudioSession& copy = sessions.emplace_back();
                copy.id = session.id;
                copy.endpointId = owner.id;
                copy.flow = owner.flow;
                copy.processId = session.processId;
                copy.processName = session.process;
                copy.displayName = session.name;
                copy.iconPath = session.iconPath;
                copy.state = session.state;
                copy.systemSounds = session.systemSounds;
                copy.level = session.level;
                copy.muted = session.muted;
            }
        }
        return S_OK;
    }

    HRESULT SetSessionLevel(std::wstring_view id, float level) override {
        return UpdateSessionLevel(*machine_, id, level);
    }

    HRESULT SetSessionMute(std::wstring_view id, bool muted) override { return UpdateSessionMute(*machine_, id, muted); }

    HRESULT MoveSession(std::wstring_view id, std::wstring_view endpointId) override {
        return UpdateSessionEndpoint(*machine_, id, endpointId);
    }

    HRESULT Subscribe(platform::ChangeListener& listener,
                      std::unique_ptr<platform::Subscription>& subscription) override {
        return WatchMachineFile(machine_->path, listener, subscription);
    }

    const platform::FaultHook* Faults() const override { return &faults_; }

private:
    std::shared_ptr<Machine> machine_;
    MachineFaultHook faults_;
};

}  // namespace

}  // namespace sim

namespace platform {

// A machine that cannot be loaded fails every creation with E_FAIL.
HRESULT OpenAudioSystem(std::shared_ptr<AudioSystem>& system) {
    std::shared_ptr<sim::Machine> machine = sim::LoadMachineFromEnvironment();
    if (!machine) return E_FAIL;
    system = std::make_shared<sim::SimAudioSystem>(std::move(machine));
    return S_OK;
}

}  // namespace platform
