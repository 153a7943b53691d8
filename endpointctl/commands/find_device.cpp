/*
 * Finds records by exact ID in a loaded listing and writes the lines that report missing
 * endpoints, failed default lookups and skipped IDs, each on the wide standard error as one line
 * per call.
 */
#include "commands/find_device.h"

#include "defsound/roles.h"
#include "text/wide_output.h"

const DefSound::CDevice* FindDeviceById(const DefSound::CDeviceList& list, const std::wstring& id) {
    // A listing with no device vector finds nothing rather than failing.
    if (!list.devices) return nullptr;
    for (const auto& device : *list.devices)
        if (device.id == id) return &device;
    return nullptr;
}

namespace {

// A line on standard error that quotes an ID: "<before>'<id>'<after>".
void WriteLineQuotingId(const wchar_t* before, const std::wstring& id, const wchar_t* after) {
    WideOutput& err = StandardError();
    err.Write(before);
    err.Write(L"'");
    err.Write(id);
    err.Write(L"'");
    err.Write(after);
    err.EndLine();
}

}  // namespace

void WriteDeviceNotFound(const std::wstring& id) { WriteLineQuotingId(L"ERROR: Device with ID ", id, L" not found."); }

DefSound::CDeviceList LoadDeviceList(DefSound::StateMask stateMask, DefSound::Flow flow) {
    DefSound::CDeviceList list(stateMask, flow);
    list.Load();
    // One line per failed role, in the order the list recorded them; the listing is still returned
    // and used.
    for (const DefSound::Role role : list.failedRoleLookups) {
        WideOutput& err = StandardError();
        err.Write(L"Can't get default device for role: ");
        err.Write(DefSound::DescriptorOf(role).name);
        err.EndLine();
    }
    return list;
}

void WriteNoDeviceToSwitchTo() {
    WideOutput& err = StandardError();
    err.Write(L"ERROR: No active device to switch to.");
    err.EndLine();
}

void WriteAmongIdNotFound(const std::wstring& id) {
    WriteLineQuotingId(L"WARNING: Device with ID ", id, L" not found; skipped.");
}
