// Enumeration of the endpoints into records, and the marks of the defaults.
#include <string>
#include <utility>

#include "defsound/com_checks.h"
#include "defsound/com_create.h"
#include "core_audio/identifiers.h"
#include "defsound/com_ptr.h"
#include "defsound/checkpoints.h"
#include "defsound/com_values.h"
#include "defsound/device.h"
#include "defsound/enumeration.h"
#include "defsound/errors.h"

namespace DefSound {

namespace {

// The icon path used when the endpoint has no readable string for it; the other three properties
// fall back to an empty string instead.
constexpr const wchar_t* kFallbackIconPath = L"%windir%\\system32\\mmres.dll,-3010";

// Property reads never fail the enumeration: a failed read, or a value of
// another type, gives the field its fallback. Told by result, not by
// throwing: a machine without icon paths would otherwise throw once for
// every endpoint.
std::wstring ReadProperty(IPropertyStore& store, const PROPERTYKEY& key, const wchar_t* fallback) {
    PropertyValue value;
    if (FAILED(store.GetValue(key, value.Put())) || value.Get().vt != VT_LPWSTR) return fallback;
    const wchar_t* text = value.Get().pwszVal;
    // A string-typed value whose pointer is null gives an empty string, not the fallback, so even
    // the icon path can end up empty.
    return text != nullptr ? std::wstring(text) : std::wstring();
}

// Fetches the endpoint at `index` and fills `record` through ReadDeviceRecord; any failure throws,
// which ends EnumerateDevices' loop at that index.
void ReadDevice(IMMDeviceCollection& collection, UINT index, CDevice& record) {
    ComPtr<IMMDevice> device;
    ThrowIfFailed(Checked(collection.Item(index, device.Put()), device), L"IMMDeviceCollection::Item",
                  TraceCode::CollectionItem);
    ReadDeviceRecord(*device.Get(), record);
}

}  // namespace

// The calls for the interface, flow, state, ID and property store throw on failure; the four
// property reads never do. isDefault is reset to all false, so marks come only from
// MarkDefaultDevice run afterwards.
void ReadDeviceRecord(IMMDevice& device, CDevice& record) {
    ComPtr<IMMEndpoint> endpoint;
    ThrowIfFailed(Checked(device.QueryInterface(CoreAudio::kIidMMEndpoint, endpoint.PutVoid()), endpoint),
                  L"IMMDevice::QueryInterface", TraceCode::QueryEndpoint);

    EDataFlow flow = eRender;
    ThrowIfFailed(endpoint->GetDataFlow(&flow), L"IMMEndpoint::GetDataFlow", TraceCode::GetDataFlow);

    DWORD state = 0;
    ThrowIfFailed(device.GetState(&state), L"IMMDevice::GetState", TraceCode::GetState);

    CoTaskString id;
    ThrowIfFailed(Checked(device.GetId(id.Put()), id), L"IMMDevice::GetId", TraceCode::GetId);

    ComPtr<IPropertyStore> store;
    ThrowIfFailed(Checked(device.OpenPropertyStore(STGM_READ, store.Put()), store),
                  L"IMMDevice::OpenPropertyStore", TraceCode::OpenPropertyStore);

    record.description = ReadProperty(*store.Get(), CoreAudio::kPkeyDeviceDesc, L"");
    record.name = ReadProperty(*store.Get(), CoreAudio::kPkeyFriendlyName, L"");
    record.guid = ReadProperty(*store.Get(), CoreAudio::kPkeyAudioEndpointGuid, L"");
    record.iconPath = ReadProperty(*store.Get(), CoreAudio::kPkeyDeviceClassIconPath, kFallbackIconPath);
    record.id = id.Get();
    // Relies on Flow sharing EDataFlow's numbers: eRender 0 gives Render and eCapture 1 gives
    // Capture.
    record.flow = static_cast<Flow>(flow);
    record.state = state;
    record.isDefault = {false, false, false};
}

void EnumerateDevices(IMMDeviceEnumerator& enumerator, StateMask stateMask, Flow flow,
                      std::vector<CDevice>& devices) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<IMMDeviceCollection> collection;
    ThrowIfFailed(
        Checked(enumerator.EnumAudioEndpoints(static_cast<EDataFlow>(flow), stateMask, collection.Put()), collection),
        L"IMMDeviceEnumerator::EnumAudioEndpoints", TraceCode::EnumAudioEndpoints);
    UINT count = 0;
    ThrowIfFailed(collection->GetCount(&count), L"IMMDeviceCollection::Count", TraceCode::CollectionCount);
    // Cleared only after the collection and its count are read, so a failure there leaves the
    // caller's vector unchanged. If reading index i throws, the records from i onward stay
    // default-constructed.
    devices.clear();
    devices.resize(count);
    for (UINT i = 0; i < count; ++i) ReadDevice(*collection.Get(), i, devices[i]);
}

// Looks up the default endpoint for one flow and role and marks the first record with that flow
// and ID. If the default is not in the list, for example because the state mask filtered it out,
// nothing is marked and nothing throws.
void MarkDefaultDevice(IMMDeviceEnumerator& enumerator, Role role, Flow flow, std::vector<CDevice>& devices) {
    ComPtr<IMMDevice> device;
    ThrowIfFailed(Checked(enumerator.GetDefaultAudioEndpoint(static_cast<EDataFlow>(flow), static_cast<ERole>(role),
                                                             device.Put()), device),
                  L"IMMDeviceEnumerator::GetDefaultAudioEndpoint", 0);
    CoTaskString id;
    ThrowIfFailed(Checked(device->GetId(id.Put()), id), L"IMMDevice::GetId", 0);
    for (auto& record : devices) {
        if (record.flow == flow && record.id == id.Get()) {
            // Role's numbers index isDefault: Console 0, Multimedia 1, Communications 2.
            record.isDefault[static_cast<std::size_t>(role)] = true;
            break;
        }
    }
}

void CDeviceList::Load() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<IMMDeviceEnumerator> enumerator;
    HRESULT hr = CreateComObject(CoreAudio::kClsidMMDeviceEnumerator, CoreAudio::kIidMMDeviceEnumerator, enumerator);
    if (FAILED(hr)) throw CError(L"Create instance of MMDeviceEnumerator failed", hr, 0);

    // Built into a local first, so a throw from the enumeration leaves devices and
    // failedRoleLookups as they were.
    std::vector<CDevice> loaded;
    EnumerateDevices(*enumerator.Get(), stateMask, flow, loaded);

    // Each flow's lookup is guarded by itself, so a machine without capture
    // endpoints still gets its render defaults marked.
    const std::vector<Flow> flows = flow == Flow::All ? std::vector<Flow>{Flow::Capture, Flow::Render}
                                                      : std::vector<Flow>{flow};
    // A role is pushed once for each flow whose lookup failed, so with Flow::All a role that fails
    // for both flows appears twice.
    std::vector<Role> failed;
    for (const Role role : kRoles) {
        for (const Flow lookupFlow : flows) {
            try {
                MarkDefaultDevice(*enumerator.Get(), role, lookupFlow, loaded);
            } catch (...) {
                failed.push_back(role);
            }
        }
    }
    // Both members are replaced only after every lookup has been tried, so a failed lookup never
    // discards the enumerated records.
    devices = std::make_unique<std::vector<CDevice>>(std::move(loaded));
    failedRoleLookups = std::move(failed);
}

}  // namespace DefSound
