// IMMDevice and IMMEndpoint of one endpoint of a snapshot.
#include "com_object.h"
#include "core_audio/identifiers.h"
#include "objects.h"

namespace platform {

namespace {

// One endpoint as a COM object answering IMMDevice and IMMEndpoint, with its property store held
// inside it; each call first asks device_ whether a fault is injected.
class Device final : public ComObject<IMMDevice, IMMEndpoint> {
public:
    // store_ keeps only a reference to this device, and it is declared after device_, so device_
    // is already set when store_ is built.
    explicit Device(DeviceRef device) : device_(std::move(device)), store_(*this) {
        Expose(CoreAudio::kIidMMDevice, static_cast<IMMDevice*>(this));
        Expose(CoreAudio::kIidMMEndpoint, static_cast<IMMEndpoint*>(this));
    }

    // The query for IMMEndpoint can be faulted; other queries cannot.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == CoreAudio::kIidMMEndpoint) {
            // On a fault the out pointer is cleared before returning, as the base QueryInterface
            // would leave it on failure.
            if (const auto fault = device_.Fault("IMMDevice::QueryInterface")) {
                *object = nullptr;
                return Injected(*fault);
            }
        }
        return ComObject::QueryInterface(iid, object);
    }

    // A device activates its endpoint volume and its session manager here.
    HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD, PROPVARIANT*, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        // The fault check comes before the interface check, so a fault replaces even the
        // E_NOINTERFACE an unknown interface would get.
        if (const auto fault = device_.Fault("IMMDevice::Activate")) return Injected(*fault);
        if (iid == CoreAudio::kIidAudioEndpointVolume) {
            return Guarded([&] {
                *object = NewEndpointVolume(device_);
                return S_OK;
            });
        }
        if (iid == CoreAudio::kIidAudioSessionManager2) {
            return Guarded([&] {
                *object = NewSessionManager(device_);
                return S_OK;
            });
        }
        return E_NOINTERFACE;
    }

    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD access, IPropertyStore** store) override {
        if (store == nullptr) return E_POINTER;
        *store = nullptr;
        // Endpoints are read here, never written through a store.
        if (access != STGM_READ) return E_INVALIDARG;
        if (const auto fault = device_.Fault("IMMDevice::OpenPropertyStore")) return Injected(*fault);
        // The store forwards its counts to this device, so handing it out keeps the whole device
        // alive until the caller releases the store.
        store_.AddRef();
        *store = &store_;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetId(LPWSTR* id) override {
        if (id == nullptr) return E_POINTER;
        *id = nullptr;
        if (const auto fault = device_.Fault("IMMDevice::GetId")) return Injected(*fault);
        *id = CoTaskStringCopy(device_.Get().id);
        // A copy that could not be made comes back null and is reported as E_OUTOFMEMORY.
        return *id != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override {
        if (state == nullptr) return E_POINTER;
        // On a fault *state is left as the caller passed it.
        if (const auto fault = device_.Fault("IMMDevice::GetState")) return fault->hr;
        *state = device_.Get().ReportedState();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDataFlow(EDataFlow* flow) override {
        if (flow == nullptr) return E_POINTER;
        // On a fault *flow is left as the caller passed it.
        if (const auto fault = device_.Fault("IMMEndpoint::GetDataFlow")) return fault->hr;
        *flow = device_.Get().flow;
        return S_OK;
    }

private:
    // The device's property store, held inside it and sharing its
    // references, so that opening a store allocates nothing: one is opened
    // for every device a listing reads.
    class Store final : public IPropertyStore {
    public:
        explicit Store(Device& owner) : owner_(owner) {}
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;

        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
            if (object == nullptr) return E_POINTER;
            *object = nullptr;
            // Only IUnknown and IPropertyStore are answered here, so a query through the store
            // never reaches the device's other interfaces.
            if (iid != kIidUnknown && iid != CoreAudio::kIidPropertyStore) return E_NOINTERFACE;
            *object = static_cast<IPropertyStore*>(this);
            AddRef();
            return S_OK;
        }
        // AddRef and Release act on the owning device's count; the store has no count of its own.
        ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }
        HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
            // As a nested class the store reads the owner's private device_ directly.
            return ReadPropertyValue(owner_.device_, key, value);
        }

    private:
        Device& owner_;
    };

    DeviceRef device_;
    Store store_;
};

}  // namespace

IMMDevice* NewDevice(DeviceRef device) { return new Device(std::move(device)); }

}  // namespace platform
