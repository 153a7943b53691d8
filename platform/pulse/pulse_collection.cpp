// IMMDeviceCollection: the endpoints one EnumAudioEndpoints call chose.
#include "defsound/com_identifiers.h"
#include "platform/com_object.h"
#include "pulse_objects.h"

namespace platform::pulse {

namespace {

// Holds shared pointers to the chosen endpoints, so each stays alive as long as this collection or
// any device made from it.
class Collection : public ComObject<IMMDeviceCollection> {
public:
    explicit Collection(std::vector<std::shared_ptr<const Endpoint>> endpoints) : endpoints_(std::move(endpoints)) {
        Expose(DefSound::kIidMMDeviceCollection, static_cast<IMMDeviceCollection*>(this));
    }

    // The count of endpoints chosen when the collection was made; it never changes afterwards.
    HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = static_cast<UINT>(endpoints_.size());
        return S_OK;
    }

    // Each call makes a new device object over the same endpoint; an index at or past the count
    // gives E_INVALIDARG with *device left null.
    HRESULT STDMETHODCALLTYPE Item(UINT index, IMMDevice** device) override {
        if (device == nullptr) return E_POINTER;
        *device = nullptr;
        if (index >= endpoints_.size()) return E_INVALIDARG;
        return Guarded([&] {
            *device = NewDevice(endpoints_[index]);
            return S_OK;
        });
    }

private:
    std::vector<std::shared_ptr<const Endpoint>> endpoints_;
};

}  // namespace

IMMDeviceCollection* NewCollection(std::vector<std::shared_ptr<const Endpoint>> endpoints) {
    return new Collection(std::move(endpoints));
}

}  // namespace platform::pulse
