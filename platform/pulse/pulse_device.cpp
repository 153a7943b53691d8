// IMMDevice and IMMEndpoint of one sink or source.
#include "defsound/com_identifiers.h"
#include "platform/com_object.h"
#include "platform/utf8.h"
#include "pulse_objects.h"

namespace platform::pulse {

namespace {

// One object answers both interfaces, both exposed when it is made; every answer comes from the
// endpoint it holds, never from a new read of the server.
class Device : public ComObject<IMMDevice, IMMEndpoint> {
public:
    explicit Device(std::shared_ptr<const Endpoint> endpoint) : endpoint_(std::move(endpoint)) {
        Expose(DefSound::kIidMMDevice, static_cast<IMMDevice*>(this));
        Expose(DefSound::kIidMMEndpoint, static_cast<IMMEndpoint*>(this));
    }

    // Only STGM_READ is taken: any other access mode, read-write included, gives E_INVALIDARG and
    // leaves *store null.
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD access, IPropertyStore** store) override {
        if (store == nullptr) return E_POINTER;
        *store = nullptr;
        // The server's devices are read here, never written through a store.
        if (access != STGM_READ) return E_INVALIDARG;
        return Guarded([&] {
            *store = NewPropertyStore(endpoint_);
            return S_OK;
        });
    }

    // The ID is the server's UTF-8 name decoded to wide text and copied by CoTaskStringCopy; a
    // null copy reports E_OUTOFMEMORY.
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR* id) override {
        if (id == nullptr) return E_POINTER;
        *id = nullptr;
        return Guarded([&] {
            *id = CoTaskStringCopy(DecodeUtf8(endpoint_->name));
            return *id != nullptr ? S_OK : E_OUTOFMEMORY;
        });
    }

    // Each of these getters rejects a null output pointer with E_POINTER, then reads the value
    // straight from the held endpoint.
    HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override {
        if (state == nullptr) return E_POINTER;
        *state = endpoint_->State();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDataFlow(EDataFlow* flow) override {
        if (flow == nullptr) return E_POINTER;
        *flow = endpoint_->flow;
        return S_OK;
    }

private:
    std::shared_ptr<const Endpoint> endpoint_;
};

}  // namespace

IMMDevice* NewDevice(std::shared_ptr<const Endpoint> endpoint) { return new Device(std::move(endpoint)); }

}  // namespace platform::pulse
