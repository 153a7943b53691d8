// IMMDeviceCollection: the endpoints one EnumAudioEndpoints call read and chose.
#include "com_object.h"
#include "core_audio/identifiers.h"
#include "objects.h"

namespace platform {

namespace {

// Holds indices into a shared snapshot, not copies of endpoints, so every device it hands out
// reads the snapshot the enumeration chose from.
class Collection final : public ComObject<IMMDeviceCollection> {
public:
    Collection(Session session, std::shared_ptr<const Snapshot> snapshot, EDataFlow flow,
               std::vector<std::size_t> endpoints)
        : session_(std::move(session)), snapshot_(std::move(snapshot)), flow_(flow), endpoints_(std::move(endpoints)) {
        Expose(CoreAudio::kIidMMDeviceCollection, static_cast<IMMDeviceCollection*>(this));
    }

    HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        CallSite site;
        site.call = "IMMDeviceCollection::Count";
        site.flow = flow_;
        // An injected fault returns its HRESULT directly and leaves *count unwritten.
        if (const auto fault = session_.Fault(site)) return fault->hr;
        *count = static_cast<UINT>(endpoints_.size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Item(UINT index, IMMDevice** device) override {
        if (device == nullptr) return E_POINTER;
        *device = nullptr;
        // The index is checked before Guarded, so an out-of-range index returns E_INVALIDARG with
        // *device already null.
        if (index >= endpoints_.size()) return E_INVALIDARG;
        return Guarded([&] {
            // The reference carries both the endpoint's index in the snapshot and its position in
            // this collection.
            DeviceRef ref{session_, snapshot_, endpoints_[index], static_cast<std::uint32_t>(index)};
            if (const auto fault = ref.Fault("IMMDeviceCollection::Item")) return Injected(*fault);
            *device = NewDevice(std::move(ref));
            return S_OK;
        });
    }

private:
    Session session_;
    // Shared with every DeviceRef made here, so handed-out devices keep the snapshot alive after
    // the collection goes.
    std::shared_ptr<const Snapshot> snapshot_;
    EDataFlow flow_;
    // Snapshot indices in presentation order: Item(i) yields endpoints_[i].
    std::vector<std::size_t> endpoints_;
};

}  // namespace

IMMDeviceCollection* NewCollection(Session session, std::shared_ptr<const Snapshot> snapshot, EDataFlow flow,
                                   std::vector<std::size_t> endpoints) {
    return new Collection(std::move(session), std::move(snapshot), flow, std::move(endpoints));
}

}  // namespace platform
