/*
 * Loads every endpoint of the flow in all states and takes the first one marked default for the
 * role. Its volume is read only when it is active, and with no default the result stays empty.
 */
#include "defsound/default_endpoint.h"

#include "defsound/device.h"

namespace DefSound {

CDefaultEndpoint ReadDefaultEndpoint(Flow flow, Role role) {
    CDeviceList list(kAllStates, flow);
    list.Load();
    CDefaultEndpoint endpoint;
    for (const CDevice& device : *list.devices) {
        if (!device.IsDefault(role)) continue;
        endpoint.id = device.id;
        endpoint.name = device.name;
        if (device.state == StateActive) endpoint.volume = ApplyVolume(device, {});
        break;
    }
    return endpoint;
}

}  // namespace DefSound
