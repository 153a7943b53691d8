#include "machine_update.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "machine_file.h"
#include "machine_loader.h"
#include "machine_writer.h"

namespace sim {

namespace {

// What a change made of the machine as it is now.
enum class Outcome { Changed, AlreadySo, NoSuchEndpoint };

// Opens the file that `target` names now, holding its lock. Every change
// renames a new file over the old one, so a lock won on a file that was
// replaced while we waited guards nothing: then try again on the new one.
HRESULT LockCurrentFile(const std::string& target, std::optional<MachineFile>& file) {
    while (true) {
        std::string error;
        file = MachineFile::Open(target, error);
        if (!file) return E_FAIL;
        if (!file->LockExclusive()) return HresultFromErrno(errno);
        if (file->IsStillAt(target)) return S_OK;
    }
}

// Reads the machine file afresh under its lock, lets `change` edit that
// machine (model and document alike), and writes the result back before the
// lock is let go. On success `machine` becomes the file's new machine.
template <class Change>
HRESULT ChangeMachineFile(Machine& machine, Change change) {
    std::string target;
    if (!ResolveTarget(machine.path, target)) return HresultFromErrno(errno);
    std::optional<MachineFile> file;
    if (const HRESULT hr = LockCurrentFile(target, file); FAILED(hr)) return hr;

    std::string text, error;
    if (!file->Read(text, error)) return E_FAIL;
    LoadResult current = LoadMachineText(machine.path, text);
    if (!current.machine) return E_FAIL;  // made malformed since this run read it
    switch (change(*current.machine)) {
    case Outcome::NoSuchEndpoint:
        return kNotFound;
    case Outcome::AlreadySo:
        break;
    case Outcome::Changed: {
        std::string changed;
        try {
            changed = current.machine->document.dump(2) + "\n";
        } catch (const nlohmann::json::exception&) {
            return E_FAIL;
        }
        RemoveStaleTemporaryFiles(target);
        if (const HRESULT hr = ReplaceFileAtomically(target, changed); FAILED(hr)) return hr;
        break;
    }
    }
    machine = std::move(*current.machine);
    return S_OK;
}

// Changes the endpoint that `index` names in this run's machine, found
// again by its ID in the file as it is now: `edit` gets that machine and the
// endpoint's position there.
template <class Edit>
HRESULT ChangeEndpoint(Machine& machine, std::size_t index, Edit edit) {
    return platform::Guarded([&] {
        const std::wstring id = machine.endpoints[index].id;
        return ChangeMachineFile(machine, [&](Machine& current) {
            const auto found = current.FindEndpoint(id);
            if (!found) return Outcome::NoSuchEndpoint;
            return edit(current, *found);
        });
    });
}

// Changes the session `id` in the file as it is now: `edit` gets that
// machine and the session's position there.
template <class Edit>
HRESULT ChangeSession(Machine& machine, std::wstring_view id, Edit edit) {
    return platform::Guarded([&] {
        const std::wstring wanted(id);
        return ChangeMachineFile(machine, [&](Machine& current) {
            const auto found = current.FindSession(wanted);
            if (!found) return Outcome::NoSuchEndpoint;
            return edit(current, *found);
        });
    });
}

// A level in hundredths of a percent, so that the file holds 33.33 rather
// than the float's 33.33000183105469; a whole number stays whole.
std::int64_t Hundredths(float level) { return std::llround(static_cast<double>(level) * 10000.0); }

// Sets `level` and the "volume" of its entry in the document.
Outcome WriteLevel(float& level, nlohmann::ordered_json& entry, std::int64_t hundredths) {
    if (Hundredths(level) == hundredths) return Outcome::AlreadySo;
    nlohmann::ordered_json& volume = entry["volume"];
    if (hundredths % 100 == 0)
        volume = hundredths / 100;
    else
        volume = static_cast<double>(hundredths) / 100.0;
    level = static_cast<float>(static_cast<double>(hundredths) / 10000.0);
    return Outcome::Changed;
}

}  // namespace

HRESULT UpdateDefaultEndpoint(Machine& machine, std::size_t index, int role) {
    return ChangeEndpoint(machine, index, [&](Machine& current, std::size_t found) {
        const Endpoint& endpoint = current.endpoints[found];
        auto& slot = current.defaults[static_cast<std::size_t>(endpoint.flow)][static_cast<std::size_t>(role)];
        if (slot == found) return Outcome::AlreadySo;
        current.document["defaults"][FlowName(endpoint.flow)][RoleName(role)] = endpoint.idUtf8;
        slot = found;
        return Outcome::Changed;
    });
}

HRESULT UpdateVisibility(Machine& machine, std::size_t index, bool visible) {
    return ChangeEndpoint(machine, index, [&](Machine& current, std::size_t found) {
        Endpoint& endpoint = current.endpoints[found];
        if (endpoint.visible == visible) return Outcome::AlreadySo;
        current.document["endpoints"][found]["visible"] = visible;
        endpoint.visible = visible;
        return Outcome::Changed;
    });
}

namespace {

// Sets the level of endpoint `found` of `current`.
Outcome SetLevelIn(Machine& current, std::size_t found, float level) {
    return WriteLevel(current.endpoints[found].level, current.document["endpoints"][found], Hundredths(level));
}

Outcome SetMuteIn(Machine& current, std::size_t found, bool muted) {
    Endpoint& endpoint = current.endpoints[found];
    if (endpoint.muted == muted) return Outcome::AlreadySo;
    current.document["endpoints"][found]["muted"] = muted;
    endpoint.muted = muted;
    return Outcome::Changed;
}

}  // namespace

HRESULT UpdateLevel(Machine& machine, std::size_t index, float level) {
    return ChangeEndpoint(machine, index,
                          [&](Machine& current, std::size_t found) { return SetLevelIn(current, found, level); });
}

HRESULT UpdateLevelBy(Machine& machine, std::size_t index, float delta) {
    // From the level in the file under its lock, not the one this run read
    // before: concurrent changes add up.
    return ChangeEndpoint(machine, index, [&](Machine& current, std::size_t found) {
        const float level = std::clamp(current.endpoints[found].level + delta, 0.0f, 1.0f);
        return SetLevelIn(current, found, level);
    });
}

HRESULT UpdateMute(Machine& machine, std::size_t index, bool muted) {
    return ChangeEndpoint(machine, index,
                          [&](Machine& current, std::size_t found) { return SetMuteIn(current, found, muted); });
}

HRESULT ToggleMute(Machine& machine, std::size_t index) {
    return ChangeEndpoint(machine, index, [&](Machine& current, std::size_t found) {
        return SetMuteIn(current, found, !current.endpoints[found].muted);
    });
}

HRESULT UpdateSessionLevel(Machine& machine, std::wstring_view id, float level) {
    const auto hundredths = Hundredths(level);
    return ChangeSession(machine, id, [&](Machine& current, std::size_t found) {
        return WriteLevel(current.sessions[found].level, current.document["sessions"][found], hundredths);
    });
}

HRESULT UpdateSessionMute(Machine& machine, std::wstring_view id, bool muted) {
    return ChangeSession(machine, id, [&](Machine& current, std::size_t found) {
        AudioSession& session = current.sessions[found];
        if (session.muted == muted) return Outcome::AlreadySo;
        current.document["sessions"][found]["muted"] = muted;
        session.muted = muted;
        return Outcome::Changed;
    });
}

HRESULT UpdateSessionEndpoint(Machine& machine, std::wstring_view id, std::wstring_view endpointId) {
    return ChangeSession(machine, id, [&](Machine& current, std::size_t found) {
        const auto target = current.FindEndpoint(endpointId);
        if (!target) return Outcome::NoSuchEndpoint;
        AudioSession& session = current.sessions[found];
        if (session.endpoint == *target) return Outcome::AlreadySo;
        current.document["sessions"][found]["endpoint"] = current.endpoints[*target].idUtf8;
        session.endpoint = *target;
        return Outcome::Changed;
    });
}

}  // namespace sim
