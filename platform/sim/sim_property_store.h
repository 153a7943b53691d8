// The property store of one simulated endpoint.
#pragma once

#include "device_ref.h"
#include "platform/com_object.h"

namespace sim {

class SimPropertyStore final : public platform::ComObject<IPropertyStore> {
public:
    explicit SimPropertyStore(DeviceRef device);

    HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override;

private:
    DeviceRef device_;
};

}  // namespace sim
