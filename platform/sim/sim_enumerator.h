// MMDeviceEnumerator on a simulated machine. Each enumerator works on the
// machine as it was read when the enumerator was created; the objects it
// hands out share that snapshot.
#pragma once

#include <memory>

#include "machine.h"
#include "platform/com_object.h"

namespace sim {

class SimEnumerator final : public platform::ComObject<IMMDeviceEnumerator, IRunnableObject> {
public:
    explicit SimEnumerator(std::shared_ptr<const Machine> machine);

    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow flow, DWORD stateMask,
                                                 IMMDeviceCollection** devices) override;
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** device) override;
    HRESULT STDMETHODCALLTYPE Run(void* bindContext) override;

private:
    std::shared_ptr<const Machine> machine_;
};

}  // namespace sim
