/*
 * Writes an endpoint's volume as a record and turns levels into percentage text. WriteVolumeRecord
 * bundles device, listing index and volume into a VolumeRecord, maps the --fields bits to a mask
 * and runs the table rows between BeginDevice and EndDevice. The shared readers supply Index, ID,
 * Name and Flow, and PercentText also serves the session record's Volume.
 */
#include "output/volume_record.h"

#include <algorithm>
#include <cmath>

#include "output/record_fields.h"

std::wstring PercentText(float level) {
    // In hundredths of a percent; a server may report more than 100%.
    const double hundredths = std::round(static_cast<double>(level) * 10000.0);
    // Negative levels clamp to 0, so -0.1 prints "0", and the 1e15 cap keeps the cast to uint64 in
    // range.
    const auto value = static_cast<std::uint64_t>(std::max(0.0, std::min(hundredths, 1e15)));
    std::wstring text = UnsignedDecimalText(value / 100);
    const auto fraction = static_cast<unsigned>(value % 100);
    if (fraction != 0) {
        text += L'.';
        text += static_cast<wchar_t>(L'0' + fraction / 10);
        // 2550 gives "25" then ".5", its zero second digit dropped; 1250 gives "12.5" and 3333
        // "33.33".
        if (fraction % 10 != 0) text += static_cast<wchar_t>(L'0' + fraction % 10);
    }
    return text;
}

namespace volume_fields {
namespace {

struct VolumeRecord {
    const DefSound::CDevice& device;
    std::uint64_t index;
    const DefSound::CVolume& volume;
};

using Field = RecordField<VolumeRecord>;

constexpr auto Index = WriteIndex<VolumeRecord>;
constexpr auto Id = WriteId<VolumeRecord>;
constexpr auto Name = WriteName<VolumeRecord>;
constexpr auto Flow = WriteFlow<VolumeRecord>;
void Level(const VolumeRecord& r, const FieldColumn& c, OutputFormatter& f) {
    f.WriteNumber(c, PercentText(r.volume.level));
}
void Muted(const VolumeRecord& r, const FieldColumn& c, OutputFormatter& f) { f.WriteBool(c, r.volume.muted); }

// In the order they are written, which is also their CSV order.
constexpr Field kVolumeFields[] = {
    {"Index", 1, {L"Index", 0}, Index},  {"ID", 2, {L"ID", 1}, Id},
    {"Name", 4, {L"Name", 2}, Name},     {"Flow", 8, {L"Flow", 3}, Flow},
    {"Volume", 16, {L"Volume", 4}, Level}, {"Muted", 32, {L"Muted", 5}, Muted},
};

}  // namespace
}  // namespace volume_fields

using volume_fields::kVolumeFields;

void WriteVolumeRecord(const DefSound::CDevice& device, std::uint64_t index, const DefSound::CVolume& volume,
                       const std::vector<std::int32_t>& fields, OutputFormatter& formatter) {
    formatter.BeginDevice();
    const std::int32_t mask = SelectedFieldsMask(kVolumeFields, fields);
    WriteRecordFields(kVolumeFields, volume_fields::VolumeRecord{device, index, volume}, mask, false, formatter);
    formatter.EndDevice();
}

std::map<std::string, std::int32_t> VolumeRecordFieldValues() { return FieldOptionValues(kVolumeFields); }
