// What `get` and `volume` ask of a formatter: the format, and the groups of
// fields.
#pragma once

#include <cstdint>
#include <vector>

enum OutputFormat : std::int32_t { Multiline = 0, Raw = 1, CSV = 2, JSON = 3 };

enum FieldGroup : std::int32_t {
    FieldIndex = 1,
    FieldID = 2,
    FieldName = 4,
    FieldDescription = 8,
    FieldState = 16,
    FieldFlow = 32,
    FieldDefaults = 64,
    FieldGuid = 128,
    FieldAll = 255,
};

// The fields of `volume`, chosen by its --fields.
enum VolumeFieldGroup : std::int32_t {
    VolumeFieldIndex = 1,
    VolumeFieldID = 2,
    VolumeFieldName = 4,
    VolumeFieldFlow = 8,
    VolumeFieldVolume = 16,
    VolumeFieldMuted = 32,
    VolumeFieldAll = 63,
};

// The fields of `sessions`, chosen by its --fields.
enum SessionFieldGroup : std::int32_t {
    SessionFieldIndex = 1,
    SessionFieldID = 2,
    SessionFieldProcessId = 4,
    SessionFieldProcess = 8,
    SessionFieldName = 16,
    SessionFieldEndpointID = 32,
    SessionFieldFlow = 64,
    SessionFieldState = 128,
    SessionFieldVolume = 256,
    SessionFieldMuted = 512,
    SessionFieldAll = 1023,
};

// The settings of `get` that decide what a formatter writes.
struct OutputOptions {
    OutputFormat format = Multiline;
    std::vector<FieldGroup> fields;  // empty means all
    bool singleState = false;
};
