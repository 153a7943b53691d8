// Looking an endpoint up by the ID a user typed, and the lines that say what
// a listing could not find, shared by the commands.
#pragma once

#include <string>

#include "defsound/device.h"
#include "defsound/errors.h"

// The first record whose ID equals `id` exactly (letter case counts), or null.
const DefSound::CDevice* FindDeviceById(const DefSound::CDeviceList& list, const std::wstring& id);

// Runs `change` on an endpoint taken from a listing: false when the endpoint
// was gone by then, which the caller reports as not found, as if it had not
// been listed. Every other failure passes on.
template <class Change>
bool ChangedUnlessGone(Change&& change) {
    try {
        change();
        return true;
    } catch (const DefSound::CError& error) {
        if (error.code != DefSound::kEndpointNotFound) throw;
        return false;
    }
}

// "ERROR: Device with ID '<id>' not found." on the wide standard error.
void WriteDeviceNotFound(const std::wstring& id);

// The listing every command starts from: the endpoints of `flow` in the
// states of `stateMask`, loaded, with "Can't get default device for role:
// <role>" on the wide standard error for each default it could not look up,
// in order. Throws CError as CDeviceList::Load does.
DefSound::CDeviceList LoadDeviceList(DefSound::StateMask stateMask, DefSound::Flow flow);

// "ERROR: No active device to switch to." on the wide standard error, when
// --next or --previous finds nothing to make the default.
void WriteNoDeviceToSwitchTo();

// "WARNING: Device with ID '<id>' not found; skipped." on the wide standard
// error, for an ID of --among that no endpoint has.
void WriteAmongIdNotFound(const std::wstring& id);
