// The record `get` writes for an endpoint, driven by its field table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "defsound/device.h"
#include "output/output_formatter.h"
#include "output/output_options.h"

// Writes one endpoint record, at position `index` of its list, through the
// formatter: the fields that `options` select, always in the same order.
void WriteDevice(const DefSound::CDevice& device, std::uint64_t index, const OutputOptions& options,
                 OutputFormatter& formatter);

// The values of get's --fields, with the bit each selects.
std::map<std::string, std::int32_t> DeviceFieldValues();

// The length of the device record's longest label.
std::size_t DeviceLabelWidth();
