// A record kind's field table: one row per printed column, with the --fields
// value that selects it, that value's bit, its column, and how it is read
// from the record. The table alone decides what the writer writes and in
// which order, the CSV column order, the --fields values and the "All" mask.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "defsound/checkpoints.h"
#include "defsound/trace.h"
#include "output/output_formatter.h"

// Rows that only one layout of the state shows (get's --singlestate).
enum class StateLayout { Any, Combined, Split };

template <class Record>
struct RecordField {
    using Reader = void (*)(const Record& record, const FieldColumn& column, OutputFormatter& formatter);

    constexpr RecordField(const char* option, std::int32_t bit, FieldColumn column, Reader write,
                          StateLayout layout = StateLayout::Any,
                          std::optional<DefSound::Checkpoint> before = std::nullopt,
                          std::optional<DefSound::Checkpoint> after = std::nullopt)
        : option(option), bit(bit), column(column), write(write), layout(layout), before(before), after(after) {}

    const char* option;  // the --fields value that selects the row; rows may share one
    std::int32_t bit;    // that value's bit
    FieldColumn column;
    Reader write;
    StateLayout layout;
    std::optional<DefSound::Checkpoint> before;  // when the row is written
    std::optional<DefSound::Checkpoint> after;   // whether the row is written or not
};

template <class Record, std::size_t N>
constexpr std::int32_t AllFieldsMask(const RecordField<Record> (&table)[N]) {
    std::int32_t mask = 0;
    for (const auto& row : table) mask |= row.bit;
    return mask;
}

// The --fields values of a table: each row's, and "All".
template <class Record, std::size_t N>
std::map<std::string, std::int32_t> FieldOptionValues(const RecordField<Record> (&table)[N]) {
    std::map<std::string, std::int32_t> values{{"All", AllFieldsMask(table)}};
    for (const auto& row : table) values.emplace(row.option, row.bit);
    return values;
}

// The mask that --fields values select; none given means all.
template <class Record, std::size_t N>
std::int32_t SelectedFieldsMask(const RecordField<Record> (&table)[N], const std::vector<std::int32_t>& fields) {
    std::int32_t mask = 0;
    for (const std::int32_t bit : fields) mask |= bit;
    return mask != 0 ? mask : AllFieldsMask(table);
}

// The rows that `mask` selects, in table order, between BeginDevice and EndDevice.
template <class Record, std::size_t N>
void WriteRecordFields(const RecordField<Record> (&table)[N], const Record& record, std::int32_t mask,
                       bool singleState, OutputFormatter& formatter) {
    const StateLayout hidden = singleState ? StateLayout::Split : StateLayout::Combined;
    for (const auto& row : table) {
        if ((mask & row.bit) != 0 && row.layout != hidden) {
            if (row.before) DefSound::WriteTrace(*row.before);
            row.write(record, row.column, formatter);
        }
        if (row.after) DefSound::WriteTrace(*row.after);
    }
}

// Readers of the columns that every record of an endpoint has: its position
// in the listing (`index`) and the endpoint's (`device`) ID, name and flow.
template <class Record>
void WriteIndex(const Record& r, const FieldColumn& c, OutputFormatter& f) {
    f.WriteUnsigned(c, r.index);
}
template <class Record>
void WriteId(const Record& r, const FieldColumn& c, OutputFormatter& f) {
    f.WriteWideString(c, r.device.id);
}
template <class Record>
void WriteName(const Record& r, const FieldColumn& c, OutputFormatter& f) {
    f.WriteWideString(c, r.device.name);
}
template <class Record>
void WriteFlow(const Record& r, const FieldColumn& c, OutputFormatter& f) {
    f.WriteFlow(c, r.device.flow);
}

// The length of the longest label of a table.
template <class Record, std::size_t N>
std::size_t LongestLabel(const RecordField<Record> (&table)[N]) {
    std::size_t longest = 0;
    for (const auto& row : table) longest = std::max(longest, std::wstring_view(row.column.label).size());
    return longest;
}
