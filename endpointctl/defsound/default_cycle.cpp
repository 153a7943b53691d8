/*
 * Picks the endpoint that a next or previous key switches the default to. CycleOf builds the
 * ordered list of active candidates as pointers into `devices`, which must outlive the result.
 * PickCycleTarget finds the role's current default in it and steps one place with wraparound.
 */
#include "defsound/default_cycle.h"

#include <algorithm>

namespace DefSound {

namespace {

bool IsActive(const CDevice& device) { return device.state == StateActive; }

// Without `among`, every active record is taken in list order. With it, the IDs' order counts, and
// an empty `among` gives an empty cycle.
std::vector<const CDevice*> CycleOf(const std::vector<CDevice>& devices,
                                    const std::optional<std::vector<std::wstring>>& among) {
    std::vector<const CDevice*> cycle;
    if (!among) {
        for (const auto& device : devices)
            if (IsActive(device)) cycle.push_back(&device);
        return cycle;
    }
    for (const auto& id : *among) {
        const auto found = std::find_if(devices.begin(), devices.end(),
                                        [&id](const CDevice& device) { return device.id == id; });
        if (found == devices.end() || !IsActive(*found)) continue;
        // An ID named twice keeps its first place, so each step moves on.
        if (std::find(cycle.begin(), cycle.end(), &*found) == cycle.end()) cycle.push_back(&*found);
    }
    return cycle;
}

}  // namespace

const CDevice* PickCycleTarget(const std::vector<CDevice>& devices, Role role, CycleDirection direction,
                               const std::optional<std::vector<std::wstring>>& among) {
    const std::vector<const CDevice*> cycle = CycleOf(devices, among);
    if (cycle.empty()) return nullptr;
    const auto current = std::find_if(cycle.begin(), cycle.end(),
                                      [role](const CDevice* device) { return device->IsDefault(role); });
    const bool forward = direction == CycleDirection::Next;
    // With no current default in the cycle, Next starts at its first record and Previous at its
    // last.
    if (current == cycle.end()) return forward ? cycle.front() : cycle.back();
    const std::size_t position = static_cast<std::size_t>(current - cycle.begin());
    const std::size_t size = cycle.size();
    // Adding `size` keeps the unsigned arithmetic from going below zero. With size 3 and position
    // 0, Previous gives (0+3-1)%3 = 2, the last record.
    return cycle[forward ? (position + 1) % size : (position + size - 1) % size];
}

}  // namespace DefSound
