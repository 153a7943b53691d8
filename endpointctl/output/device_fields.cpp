/*
 * Describes the endpoint record as one table of fields, each row holding its --fields name and
 * bit, its column label and CSV place, its writer, a state layout and trace checkpoints.
 * WriteDevice masks the table by the selected fields and has the shared WriteRecordFields walk the
 * rows in table order through the formatter. DeviceFieldValues and DeviceLabelWidth are derived
 * from the same table, so a row added there shows up in the option values, the record and the
 * label padding alike.
 */
#include "output/device_fields.h"

#include "defsound/trace.h"
#include "output/record_fields.h"

using DefSound::Checkpoint;
using DefSound::WriteTrace;

namespace device_fields {
namespace {

// Holds the device by reference; WriteDevice builds one only for the length of its own call.
struct DeviceRecord {
    const DefSound::CDevice& device;
    std::uint64_t index;
};

using Field = RecordField<DeviceRecord>;

// The shared writers of record_fields.h, instantiated for this record.
constexpr auto Index = WriteIndex<DeviceRecord>;
constexpr auto Id = WriteId<DeviceRecord>;
constexpr auto Name = WriteName<DeviceRecord>;
constexpr auto Flow = WriteFlow<DeviceRecord>;
void Guid(const DeviceRecord& r, const FieldColumn& c, OutputFormatter& f) { f.WriteWideString(c, r.device.guid); }
void Description(const DeviceRecord& r, const FieldColumn& c, OutputFormatter& f) {
    f.WriteWideString(c, r.device.description);
}
void State(const DeviceRecord& r, const FieldColumn& c, OutputFormatter& f) { f.WriteStateFlags(c, r.device.state); }

// One instance per state bit, each written as its own boolean column (Active, Disabled,
// NotPresent, Unplugged).
template <DefSound::DeviceState bit>
void HasState(const DeviceRecord& r, const FieldColumn& c, OutputFormatter& f) {
    f.WriteBool(c, (r.device.state & bit) != 0);
}

// One instance per role, matching the three Default columns.
template <DefSound::Role role>
void IsDefault(const DeviceRecord& r, const FieldColumn& c, OutputFormatter& f) {
    f.WriteBool(c, r.device.IsDefault(role));
}

using DefSound::Role;
using Layout = StateLayout;

// In the order they are written; the second number of a column is its CSV place.
constexpr Field kDeviceFields[] = {
    {"Index", 1, {L"Index", 0}, Index, Layout::Any, {}, Checkpoint::DeviceIndexWritten},
    {"ID", 2, {L"ID", 1}, Id, Layout::Any, {}, Checkpoint::DeviceIdWritten},
    {"Guid", 128, {L"Guid", 13}, Guid, Layout::Any, {}, Checkpoint::DeviceGuidWritten},
    {"Name", 4, {L"Name", 2}, Name, Layout::Any, {}, Checkpoint::DeviceNameWritten},
    {"Description", 8, {L"Description", 3}, Description, Layout::Any, {}, Checkpoint::DeviceDescriptionWritten},
    {"Flow", 32, {L"Flow", 4}, Flow},
    {"State", 16, {L"State", 5}, State, Layout::Combined, Checkpoint::DeviceStateAsFlags},
    {"State", 16, {L"Active", 6}, HasState<DefSound::StateActive>, Layout::Split, Checkpoint::DeviceStateAsBooleans},
    {"State", 16, {L"Disabled", 7}, HasState<DefSound::StateDisabled>, Layout::Split},
    {"State", 16, {L"NotPresent", 8}, HasState<DefSound::StateNotPresent>, Layout::Split},
    {"State", 16, {L"Unplugged", 9}, HasState<DefSound::StateUnplugged>, Layout::Split, {},
     Checkpoint::DeviceStateWritten},
    {"Defaults", 64, {L"DefaultConsole", 10}, IsDefault<Role::Console>},
    {"Defaults", 64, {L"DefaultMultimedia", 11}, IsDefault<Role::Multimedia>},
    {"Defaults", 64, {L"DefaultCommunications", 12}, IsDefault<Role::Communications>, Layout::Any, {},
     Checkpoint::DeviceDefaultsWritten},
};

}  // namespace
}  // namespace device_fields

using device_fields::kDeviceFields;

// Rows that share a --fields name share its bit, so "State" (16) selects all four state rows and
// "Defaults" (64) the three role rows; Guid, Defaults and Name, for example, give the bits 128, 64
// and 4.
void WriteDevice(const DefSound::CDevice& device, std::uint64_t index, const OutputOptions& options,
                 OutputFormatter& formatter) {
    WriteTrace(Checkpoint::DeviceWriteStarted);
    WriteTrace(Checkpoint::DeviceFieldsMasking);
    // Computed per record from options.fields, so every record of a listing gets the same fields.
    const std::int32_t mask = SelectedFieldsMask(kDeviceFields, options.fields);
    WriteTrace(Checkpoint::DeviceFieldsMasked);
    formatter.BeginDevice();
    WriteTrace(Checkpoint::DeviceBegun);
    // The State rows come as one flags column (Combined) or as four booleans (Split); singleState
    // is passed on so that WriteRecordFields can choose between them.
    WriteRecordFields(kDeviceFields, device_fields::DeviceRecord{device, index}, mask, options.singleState, formatter);
    formatter.EndDevice();
}

// Built from the table's names and bits, for parsing get's --fields.
std::map<std::string, std::int32_t> DeviceFieldValues() { return FieldOptionValues(kDeviceFields); }

// Read by the multiline formatter to pad the labels of every record kind.
std::size_t DeviceLabelWidth() { return LongestLabel(kDeviceFields); }
