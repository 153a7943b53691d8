// The simulated machine as an audio system: the machine file is read once
// per process, and again only when a watch sees other runs change it;
// policy, level and mute changes are written back to it.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "machine_fault_hook.h"
#include "machine_source.h"
#include "machine_update.h"
#include "machine_watch.h"
#include "property_names.h"

namespace sim {

namespace {

platform::Endpoint ToPlatform(const Endpoint& endpoint) {
    platform::Endpoint copy;
    copy.id = endpoint.id;
    copy.flow = endpoint.flow;
    copy.state = endpoint.state;
    copy.visible = endpoint.visible;
    copy.level = endpoint.level;
    copy.muted = endpoint.muted;
    std::size_t textLength = 0;
    for (const auto& property : endpoint.properties) textLength += property.second.text.size();
    copy.properties.Reserve(textLength);
    for (const auto& [name, value] : endpoint.properties) {
        for (const PropertyName& known : PropertyNames()) {
            if (known.name != name) continue;
            // An empty value is as good as none: both read as VT_EMPTY.
            if (value.kind == PropertyValue::Kind::Text) copy.properties.SetText(*known.key, value.text);
            if (value.kind == PropertyValue::Kind::Number) copy.properties.SetNumber(*known.key, value.number);
        }
    }
    return copy;
}

class SimAudioSystem final : public platform::AudioSystem {
public:
    explicit SimAudioSystem(std::shared_ptr<Machine> machine)
        : machine_(std::move(machine)), path_(machine_->path), faults_(machine_, mutex_) {
        InjectFaults(&faults_);
    }

    // The file the machine was read from, as ENDPOINTCTL_SIM named it.
    const std::string& Path() const { return path_; }

    HRESULT ReadEndpoints(EDataFlow flow, platform::Snapshot& snapshot) override {
        std::lock_guard<std::mutex> lock(mutex_);
        snapshot.endpoints.clear();
        snapshot.endpoints.reserve(machine_->endpoints.size());
        // Where each endpoint of the machine landed in the read, for the defaults.
        std::vector<std::optional<std::size_t>> placed(machine_->endpoints.size());
        for (std::size_t i = 0; i < machine_->endpoints.size(); ++i) {
            const Endpoint& endpoint = machine_->endpoints[i];
            if (flow != eAll && endpoint.flow != flow) continue;
            placed[i] = snapshot.endpoints.size();
            snapshot.endpoints.push_back(ToPlatform(endpoint));
        }
        for (std::size_t f = 0; f < kFlowCount; ++f)
            for (std::size_t role = 0; role < kRoleCount; ++role) {
                const auto& slot = machine_->defaults[f][role];
                snapshot.defaults[f][role] = slot ? placed[*slot] : std::nullopt;
            }
        return S_OK;
    }

    HRESULT ReadDefaultEndpoint(EDataFlow flow, ERole role, platform::Endpoint& endpoint) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto& slot = machine_->defaults[static_cast<std::size_t>(flow)][static_cast<std::size_t>(role)];
        if (!slot) return kNotFound;
        endpoint = ToPlatform(machine_->endpoints[*slot]);
        return S_OK;
    }

    HRESULT ReadEndpoint(std::wstring_view id, platform::Endpoint& endpoint) override {
        return WithEndpoint(id, std::nullopt, [&](Machine& machine, std::size_t index) {
            endpoint = ToPlatform(machine.endpoints[index]);
            return S_OK;
        });
    }

    HRESULT SetDefaultEndpoint(std::wstring_view id, ERole role) override {
        return WithEndpoint(id, std::nullopt, [role](Machine& machine, std::size_t index) {
            return UpdateDefaultEndpoint(machine, index, role);
        });
    }

    HRESULT SetEndpointVisibility(std::wstring_view id, bool visible) override {
        return WithEndpoint(id, std::nullopt, [visible](Machine& machine, std::size_t index) {
            return UpdateVisibility(machine, index, visible);
        });
    }

    HRESULT SetEndpointLevel(std::wstring_view id, EDataFlow flow, float level) override {
        return WithEndpoint(id, flow, [level](Machine& machine, std::size_t index) {
            return UpdateLevel(machine, index, level);
        });
    }

    HRESULT SetEndpointMute(std::wstring_view id, EDataFlow flow, bool muted) override {
        return WithEndpoint(id, flow, [muted](Machine& machine, std::size_t index) {
            return UpdateMute(machine, index, muted);
        });
    }

    HRESULT ChangeEndpointLevel(std::wstring_view id, EDataFlow flow, float delta) override {
        return WithEndpoint(id, flow, [delta](Machine& machine, std::size_t index) {
            return UpdateLevelBy(machine, index, delta);
        });
    }

    HRESULT ToggleEndpointMute(std::wstring_view id, EDataFlow flow) override {
        return WithEndpoint(id, flow, [](Machine& machine, std::size_t index) { return ToggleMute(machine, index); });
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
        auto reloading = std::make_unique<ReloadingWatch>(*this, listener);
        const HRESULT hr = WatchMachineFile(path_, *reloading, reloading->watch);
        if (FAILED(hr)) return hr;
        subscription = std::move(reloading);
        return S_OK;
    }

private:
    // `use(machine, index)` under mutex_ for endpoint `id`, if it is there and
    // of `flow` (when one is given); else kNotFound.
    template <class Use>
    HRESULT WithEndpoint(std::wstring_view id, std::optional<EDataFlow> flow, Use use) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto index = machine_->FindEndpoint(id);
        if (!index || (flow && machine_->endpoints[*index].flow != *flow)) return kNotFound;
        return use(*machine_, *index);
    }

    // Reads the file again when the watch sees it change, before the
    // listener looks; a file that cannot be read now tells nothing, and the
    // next change is told against the machine last read.
    class ReloadingWatch final : public platform::Subscription, public platform::ChangeListener {
    public:
        ReloadingWatch(SimAudioSystem& system, platform::ChangeListener& listener)
            : system_(system), listener_(listener) {}
        ~ReloadingWatch() override { watch.reset(); }  // its thread ends before this goes

        void Changed() override {
            std::shared_ptr<Machine> machine = LoadMachineFromEnvironment();
            if (!machine) return;
            {
                std::lock_guard<std::mutex> lock(system_.mutex_);
                *system_.machine_ = std::move(*machine);
            }
            listener_.Changed();
        }
        void Lost(HRESULT hr) override { listener_.Lost(hr); }

        std::unique_ptr<platform::Subscription> watch;

    private:
        SimAudioSystem& system_;
        platform::ChangeListener& listener_;
    };

    // Guards the machine: a watch reads it again on a thread of its own.
    std::mutex mutex_;
    std::shared_ptr<Machine> machine_;
    std::string path_;
    MachineFaultHook faults_;
};

}  // namespace

}  // namespace sim

namespace platform {

// One machine per process, read when the first object is created; a machine
// that cannot be loaded fails every creation with E_FAIL. The variable is
// looked at each time, so that a process may move on to another file.
HRESULT OpenAudioSystem(std::shared_ptr<AudioSystem>& system) {
    static std::mutex mutex;
    static std::shared_ptr<sim::SimAudioSystem> shared;
    std::lock_guard<std::mutex> lock(mutex);
    const char* path = std::getenv(sim::kMachineVariable);
    if (!shared || path == nullptr || shared->Path() != path) {
        std::shared_ptr<sim::Machine> machine = sim::LoadMachineFromEnvironment();
        if (!machine) return E_FAIL;
        shared = std::make_shared<sim::SimAudioSystem>(std::move(machine));
    }
    system = shared;
    return S_OK;
}

}  // namespace platform
