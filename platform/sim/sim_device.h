// One simulated endpoint as IMMDevice and IMMEndpoint.
#pragma once

#include "device_ref.h"
#include "platform/com_object.h"

namespace sim {

class SimDevice final : public platform::ComObject<IMMDevice, IMMEndpoint> {
public:
    explicit SimDevice(DeviceRef device);

    // The query for IMMEndpoint can be faulted; other queries cannot.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;

    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD access, IPropertyStore** store) override;
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR* id) override;
    HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override;
    HRESULT STDMETHODCALLTYPE GetDataFlow(EDataFlow* flow) override;

private:
    DeviceRef device_;
};

}  // namespace sim
