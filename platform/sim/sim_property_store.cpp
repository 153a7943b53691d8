/*
 * Reads property values of one simulated endpoint. GetValue clears the output, maps the key to a
 * name and consults the machine's faults for this device and key. Otherwise it copies the stored
 * property into the PROPVARIANT as a CoTaskMem string, a 32-bit number or nothing.
 */
#include "sim_property_store.h"

#include "defsound/com_identifiers.h"
#include "property_names.h"

namespace sim {

SimPropertyStore::SimPropertyStore(DeviceRef device) : device_(std::move(device)) {
    Expose(DefSound::kIidPropertyStore, static_cast<IPropertyStore*>(this));
}

HRESULT SimPropertyStore::GetValue(REFPROPERTYKEY key, PROPVARIANT* value) {
    if (value == nullptr) return E_POINTER;
    // Cleared first so the fault and missing-key returns, and the Empty kind, all leave an empty
    // value.
    value->vt = VT_EMPTY;
    value->pwszVal = nullptr;
    const std::string_view name = PropertyNameOf(key);
    CallSite site = device_.Site("IPropertyStore::GetValue");
    site.key = name;
    if (const Fault* fault = device_.machine->faults.Find(site)) {
        if (!fault->returnsNull) return fault->hr;
        value->vt = VT_LPWSTR;  // a text value without text
        return S_OK;
    }
    // A key the endpoint does not have reads as empty, as on Windows.
    const auto& properties = device_.Get().properties;
    // A key with no known name maps to an empty name, which is treated as missing rather than
    // looked up.
    const auto found = name.empty() ? properties.end() : properties.find(name);
    if (found == properties.end()) return S_OK;
    const PropertyValue& property = found->second;
    switch (property.kind) {
    case PropertyValue::Kind::Text:
        value->pwszVal = platform::CoTaskStringCopy(property.text);
        if (value->pwszVal == nullptr) return E_OUTOFMEMORY;
        value->vt = VT_LPWSTR;
        break;
    case PropertyValue::Kind::Number:
        value->vt = VT_UI4;
        value->ulVal = property.number;
        break;
    case PropertyValue::Kind::Empty:
        break;
    }
    return S_OK;
}

}  // namespace sim
