// The record `volume` writes for an endpoint: Index, ID, Name, Flow, Volume
// and Muted, through any of the formatters.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "defsound/device.h"
#include "defsound/volume.h"
#include "output/output_formatter.h"

// Writes the fields that `fields` select (bits of VolumeRecordFieldValues;
// none given means all), always in the order above.
void WriteVolumeRecord(const DefSound::CDevice& device, std::uint64_t index, const DefSound::CVolume& volume,
                       const std::vector<std::int32_t>& fields, OutputFormatter& formatter);

// The values of volume's --fields, with the bit each selects.
std::map<std::string, std::int32_t> VolumeRecordFieldValues();

// A level of 0.0 to 1.0 as a percentage with at most two decimals and a
// point whatever the locale: 0.5 gives "50", 0.3333 "33.33", 0.125 "12.5".
std::wstring PercentText(float level);
