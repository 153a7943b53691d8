#include "commands/find_device.h"

#include "defsound/roles.h"
#include "text/wide_output.h"

const DefSound::CDevice* FindDeviceById(const DefSound::CDeviceList& list, const std::wstring& id) {
    if (!list.devices) return nullptr;
    for (const auto& device : *list.devices)
        if (device.id == id) return &device;
    return nullptr;
}

void WriteDeviceNotFound(const std::wstring& id) {
    WideOutput& err = StandardError();
    err.Write(L"ERROR: Device with ID '");
    err.Write(id);
    err.Write(L"' not found.");
    err.EndLine();
}

void WriteRoleLookupFailures(const DefSound::CDeviceList& list) {
    for (const DefSound::Role role : list.failedRoleLookups) {
        WideOutput& err = StandardError();
        err.Write(L"Can't get default device for role: ");
        err.Write(DefSound::DescriptorOf(role).name);
        err.EndLine();
    }
}

void WriteNoDeviceToSwitchTo() {
    WideOutput& err = StandardError();
    err.Write(L"ERROR: No active device to switch to.");
    err.EndLine();
}

void WriteAmongIdNotFound(const std::wstring& id) {
    WideOutput& err = StandardError();
    err.Write(L"WARNING: Device with ID '");
    err.Write(id);
    err.Write(L"' not found; skipped.");
    err.EndLine();
}
