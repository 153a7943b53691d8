// One endpoint of a loaded machine as a device object knows it: which
// endpoint, and the collection position it was handed out at (none for a
// default endpoint). Describes the object's calls to the fault table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "machine.h"

namespace sim {

struct DeviceRef {
    std::shared_ptr<const Machine> machine;
    std::size_t endpoint = 0;
    std::optional<std::uint32_t> position;

    const Endpoint& Get() const { return machine->endpoints[endpoint]; }

    CallSite Site(std::string_view call) const {
        CallSite site;
        site.call = call;
        site.index = position;
        site.id = &Get().id;
        site.flow = Get().flow;
        return site;
    }

    const Fault* FindFault(std::string_view call) const { return machine->faults.Find(Site(call)); }
};

}  // namespace sim
