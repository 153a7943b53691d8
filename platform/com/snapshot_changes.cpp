/*
 * Compares two endpoint snapshots by ID and lists their differences as notifications: additions,
 * state changes, level or mute changes, default changes, then removals. Each group comes from its
 * own pass, so the groups always appear in that order. Two maps built from the snapshots answer
 * whether an endpoint was there before or is there now. Their keys are views into the snapshots'
 * own ID strings, so both snapshots must outlive the call.
 */
#include "snapshot_changes.h"

#include <map>
#include <string_view>

namespace platform {

namespace {

// When two endpoints share an ID, emplace keeps the first one.
std::map<std::wstring_view, const Endpoint*> ById(const Snapshot& snapshot) {
    std::map<std::wstring_view, const Endpoint*> endpoints;
    for (const Endpoint& endpoint : snapshot.endpoints) endpoints.emplace(endpoint.id, &endpoint);
    return endpoints;
}

// An unset slot reads as the empty view; a set slot is an index into `endpoints`.
std::wstring_view DefaultId(const Snapshot& snapshot, std::size_t flow, std::size_t role) {
    const auto& slot = snapshot.defaults[flow][role];
    return slot ? std::wstring_view(snapshot.endpoints[*slot].id) : std::wstring_view();
}

EndpointChange Change(EndpointChange::Kind kind, std::wstring_view id) {
    EndpointChange change;
    change.kind = kind;
    change.id = id;
    return change;
}

}  // namespace

std::vector<EndpointChange> ChangesBetween(const Snapshot& before, const Snapshot& after) {
    const auto old = ById(before);
    const auto now = ById(after);
    std::vector<EndpointChange> changes;
    for (const Endpoint& endpoint : after.endpoints)
        if (old.find(endpoint.id) == old.end()) changes.push_back(Change(EndpointChange::Kind::Added, endpoint.id));
    for (const Endpoint& endpoint : after.endpoints) {
        const auto was = old.find(endpoint.id);
        // Only endpoints present in both snapshots are compared, so an added endpoint is never
        // also told as a state change.
        if (was == old.end() || was->second->ReportedState() == endpoint.ReportedState()) continue;
        EndpointChange change = Change(EndpointChange::Kind::StateChanged, endpoint.id);
        change.state = endpoint.ReportedState();
        changes.push_back(std::move(change));
    }
    // Level and mute are compared only for endpoints in both snapshots, so a new endpoint's level
    // is told as nothing more than its addition.
    for (const Endpoint& endpoint : after.endpoints) {
        const auto was = old.find(endpoint.id);
        if (was == old.end() || (was->second->level == endpoint.level && was->second->muted == endpoint.muted))
            continue;
        EndpointChange change = Change(EndpointChange::Kind::VolumeChanged, endpoint.id);
        change.level = endpoint.level;
        change.muted = endpoint.muted;
        changes.push_back(std::move(change));
    }
    for (std::size_t flow = 0; flow < kFlowCount; ++flow) {
        for (std::size_t role = 0; role < kRoleCount; ++role) {
            // A slot counts as changed when its ID differs or when it goes from set to unset or
            // back. A default that disappears is told with an empty ID.
            const std::wstring_view id = DefaultId(after, flow, role);
            if (id == DefaultId(before, flow, role) && before.defaults[flow][role].has_value() ==
                                                            after.defaults[flow][role].has_value())
                continue;
            EndpointChange change = Change(EndpointChange::Kind::DefaultChanged, id);
            change.flow = static_cast<EDataFlow>(flow);
            change.role = static_cast<ERole>(role);
            changes.push_back(std::move(change));
        }
    }
    // Removals come last, after any default that moved off the removed endpoint.
    for (const Endpoint& endpoint : before.endpoints)
        if (now.find(endpoint.id) == now.end()) changes.push_back(Change(EndpointChange::Kind::Removed, endpoint.id));
    return changes;
}

}  // namespace platform
