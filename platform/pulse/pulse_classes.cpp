// The classes this backend offers to CoCreateInstance.
#include "defsound/com_identifiers.h"
#include "platform/class_registry.h"
#include "pulse_objects.h"

namespace platform {

const std::vector<ClassEntry>& BackendClasses() {
    // Built once on the first call and returned by reference: each class ID is paired with the
    // function that creates its object.
    static const std::vector<ClassEntry> classes = {
        {DefSound::kClsidMMDeviceEnumerator, &pulse::CreateEnumerator},
        {DefSound::kClsidPolicyConfigVista, &pulse::CreatePolicyConfigVista},
        {DefSound::kClsidPolicyConfig, &pulse::CreatePolicyConfig},
    };
    return classes;
}

}  // namespace platform
