// The COM classes of the simulated machine, as CoCreateInstance finds them.
#include <memory>
#include <string>
#include <string_view>

#include "defsound/com_identifiers.h"
#include "machine_source.h"
#include "platform/class_registry.h"
#include "sim_enumerator.h"
#include "sim_policy_config.h"
#include "sim_policy_vista.h"

namespace sim {

namespace {

// Loads the machine, applies a creation fault, then makes the object and asks
// it for `iid`. A machine that cannot be loaded fails every creation.
template <class Object>
HRESULT Create(std::string_view className, REFIID iid, void** object) {
    return platform::Guarded([&] {
        std::shared_ptr<Machine> machine = LoadMachineFromEnvironment();
        if (!machine) return E_FAIL;
        CallSite site;
        const std::string call = "CoCreateInstance(" + std::string(className) + ")";
        site.call = call;
        if (const Fault* fault = machine->faults.Find(site)) return fault->returnsNull ? S_OK : fault->hr;
        return platform::HandOver(new Object(std::move(machine)), iid, object);
    });
}

HRESULT CreateEnumerator(REFIID iid, void** object) { return Create<SimEnumerator>("MMDeviceEnumerator", iid, object); }
HRESULT CreatePolicyVista(REFIID iid, void** object) { return Create<SimPolicyVista>("CPolicyConfigVista", iid, object); }
HRESULT CreatePolicyConfig(REFIID iid, void** object) { return Create<SimPolicyConfig>("CPolicyConfig", iid, object); }

}  // namespace

}  // namespace sim

namespace platform {

const std::vector<ClassEntry>& BackendClasses() {
    static const std::vector<ClassEntry> classes = {
        {DefSound::kClsidMMDeviceEnumerator, &sim::CreateEnumerator},
        {DefSound::kClsidPolicyConfigVista, &sim::CreatePolicyVista},
        {DefSound::kClsidPolicyConfig, &sim::CreatePolicyConfig},
    };
    return classes;
}

}  // namespace platform
