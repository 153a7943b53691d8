// IPropertyStore of one sink or source: the four keys the endpoint layer
// reads, mapped to what the server says of the device.
#include "defsound/com_identifiers.h"
#include "platform/com_object.h"
#include "platform/utf8.h"
#include "pulse_objects.h"
#include "uuid_v5.h"

namespace platform::pulse {

namespace {

class PropertyStore : public ComObject<IPropertyStore> {
public:
    explicit PropertyStore(std::shared_ptr<const Endpoint> endpoint) : endpoint_(std::move(endpoint)) {
        Expose(DefSound::kIidPropertyStore, static_cast<IPropertyStore*>(this));
    }

    HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
        if (value == nullptr) return E_POINTER;
        value->vt = VT_EMPTY;
        value->pwszVal = nullptr;
        return Guarded([&] {
            const std::optional<std::string> text = Lookup(key);
            // A property the device lacks reads as empty, as on Windows.
            if (!text) return S_OK;
            value->pwszVal = CoTaskStringCopy(DecodeUtf8(*text));
            if (value->pwszVal == nullptr) return E_OUTOFMEMORY;
            value->vt = VT_LPWSTR;
            return S_OK;
        });
    }

private:
    std::optional<std::string> Lookup(const PROPERTYKEY& key) const {
        if (DefSound::SameKey(key, DefSound::kPkeyFriendlyName)) return endpoint_->description;
        if (DefSound::SameKey(key, DefSound::kPkeyDeviceDesc)) return endpoint_->activePortDescription;
        if (DefSound::SameKey(key, DefSound::kPkeyAudioEndpointGuid)) return EndpointGuid(endpoint_->name);
        if (DefSound::SameKey(key, DefSound::kPkeyDeviceClassIconPath)) return endpoint_->iconName;
        return std::nullopt;
    }

    std::shared_ptr<const Endpoint> endpoint_;
};

}  // namespace

IPropertyStore* NewPropertyStore(std::shared_ptr<const Endpoint> endpoint) {
    return new PropertyStore(std::move(endpoint));
}

}  // namespace platform::pulse
