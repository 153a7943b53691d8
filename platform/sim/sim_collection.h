// The endpoints one EnumAudioEndpoints call found, fixed when it was made.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "machine.h"
#include "platform/com_object.h"

namespace sim {

class SimCollection final : public platform::ComObject<IMMDeviceCollection> {
public:
    // `endpoints` are indexes into the machine's endpoints, in collection order.
    SimCollection(std::shared_ptr<const Machine> machine, EDataFlow flow, std::vector<std::size_t> endpoints);

    HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE Item(UINT index, IMMDevice** device) override;

private:
    std::shared_ptr<const Machine> machine_;
    EDataFlow flow_;  // as asked for, eAll included
    std::vector<std::size_t> endpoints_;
};

}  // namespace sim
