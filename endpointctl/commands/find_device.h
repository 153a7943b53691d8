// Looking an endpoint up by the ID a user typed, shared by the commands that
// change one endpoint.
#pragma once

#include <string>

#include "defsound/device.h"

// The first record whose ID equals `id` exactly (letter case counts), or null.
const DefSound::CDevice* FindDeviceById(const DefSound::CDeviceList& list, const std::wstring& id);

// "ERROR: Device with ID '<id>' not found." on the wide standard error.
void WriteDeviceNotFound(const std::wstring& id);
