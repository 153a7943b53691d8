// The options that pick one endpoint out of a listing (--id, --name, --index,
// --default, with --flow and --role), and the choice they make. Shared by the
// commands that report endpoints, so that each picks the same one the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "defsound/device.h"
#include "defsound/checkpoints.h"
#include "defsound/endpoint_kinds.h"

namespace CLI {
class App;
class Option;
class Option_group;
}  // namespace CLI

struct DeviceSelector {
    std::string deviceId;
    std::string deviceName;
    std::int32_t deviceIndex = -1;
    bool useDefault = false;
    DefSound::Role role = DefSound::Role::Multimedia;

    // Judged from the values: an empty text or a negative index selects nothing.
    bool Given() const;
};

// The checkpoints a command writes while it adds the selector options and
// while it chooses a record; each command has its own numbers.
struct SelectorCheckpoints {
    using Checkpoint = DefSound::Checkpoint;
    Checkpoint groupAdded, idAdded, nameAdded, indexAdded, defaultAdded;
    Checkpoint byDefault, noDefault, byIndex, indexOutOfRange, byId, idNotFound, byName, nameNotFound;
};

// Adds the "Selector" group, at most one of its options allowed; returns the
// --default flag, which the caller makes need --flow.
CLI::Option* AddSelectorGroup(CLI::App& subcommand, DeviceSelector& selector,
                              const SelectorCheckpoints& checkpoints);

// --flow over FlowFilterValues, refusing "All" together with --default.
CLI::Option* AddFlowFilterOption(CLI::Option_group& group, DefSound::Flow& flow, const bool& useDefault);

// --role over RoleValues; it needs --default.
CLI::Option* AddRoleOption(CLI::Option_group& group, DefSound::Role& role, CLI::Option* defaultFlag);

// What a selector chose: one record, all of them (no selector given), or the
// exit status of a choice that found nothing (11 index, 12 default, 13 ID or name).
struct Selection {
    std::optional<std::size_t> index;
    std::int32_t notFoundStatus = 0;
};

Selection SelectDevice(const std::vector<DefSound::CDevice>& devices, const DeviceSelector& selector,
                       const SelectorCheckpoints& checkpoints);

// What the selector would have found had its endpoint not been listed, for
// one that went away before it was read or set.
Selection SelectionGone(const DeviceSelector& selector, const SelectorCheckpoints& checkpoints);
