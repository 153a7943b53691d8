// The simulated machine as an audio system: the machine file is read again
// for every COM object created, so changes made by earlier runs or calls are
// seen; policy changes are written back to it.
#include <memory>
#include <optional>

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
        const auto index = FindEndpoint(id, flow);
        return index ? UpdateLevel(*machine_, *index, level) : kNotFound;
    }

    HRESULT SetEndpointMute(std::wstring_view id, EDataFlow flow, bool muted) override {
        const auto index = FindEndpoint(id, flow);
        return index ? UpdateMute(*machine_, *index, muted) : kNotFound;
    }

    HRESULT ChangeEndpointLevel(std::wstring_view id, EDataFlow flow, float delta) override {
        const auto index = FindEndpoint(id, flow);
        return index ? UpdateLevelBy(*machine_, *index, delta) : kNotFound;
    }

    HRESULT ToggleEndpointMute(std::wstring_view id, EDataFlow flow) override {
        const auto index = FindEndpoint(id, flow);
        return index ? ToggleMute(*machine_, *index) : kNotFound;
    }

    HRESULT Subscribe(platform::ChangeListener& listener,
                      std::unique_ptr<platform::Subscription>& subscription) override {
        return WatchMachineFile(machine_->path, listener, subscription);
    }

    const platform::FaultHook* Faults() const override { return &faults_; }

private:
    std::optional<std::size_t> FindEndpoint(std::wstring_view id, EDataFlow flow) const {
        const auto index = machine_->FindEndpoint(id);
        if (!index || machine_->endpoints[*index].flow != flow) return std::nullopt;
        return index;
    }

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
