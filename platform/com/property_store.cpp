// IPropertyStore::GetValue of one endpoint: the snapshot's values by key.
#include "com_object.h"
#include "core_audio/identifiers.h"
#include "objects.h"

namespace platform {

HRESULT ReadPropertyValue(const DeviceRef& device, REFPROPERTYKEY key, PROPVARIANT* value) {
    if (value == nullptr) return E_POINTER;
    value->vt = VT_EMPTY;
    value->pwszVal = nullptr;
    const auto fault = device.session.FaultAt([&] {
        CallSite site = device.Site("IPropertyStore::GetValue");
        site.key = &key;
        return site;
    });
    if (fault) {
        if (!fault->returnsNull) return fault->hr;
        value->vt = VT_LPWSTR;  // a text value without text
        return S_OK;
    }
    // A key the endpoint does not have reads as empty, as on Windows.
    const PropertyValue property = device.Get().properties.Find(key);
    switch (property.kind) {
    case PropertyValue::Kind::Text:
        value->pwszVal = CoTaskStringCopy(property.text);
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

}  // namespace platform
