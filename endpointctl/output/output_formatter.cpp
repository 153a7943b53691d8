#include "output/output_formatter.h"

#include <string>

#include "defsound/endpoint_kinds.h"
#include "defsound/trace.h"
#include "text/text_conversion.h"
#include "text/wide_output.h"
#include "output/output_formatter_csv.h"
#include "output/output_formatter_json.h"
#include "output/output_formatter_multiline.h"
#include "output/output_formatter_raw.h"

using DefSound::Checkpoint;
using DefSound::WriteTrace;

const wchar_t* const OutputFieldNames[kOutputFieldCount] = {
    L"Index",      L"ID",        L"Name",           L"Description",       L"Flow",
    L"State",      L"Active",    L"Disabled",       L"NotPresent",        L"Unplugged",
    L"DefaultConsole",           L"DefaultMultimedia",                    L"DefaultCommunications",
    L"Guid",       L"Volume",    L"Muted",
};

std::wstring UnsignedDecimalText(std::uint64_t value) {
    constexpr std::size_t kMaxDigits = 20;  // 18446744073709551615
    wchar_t digits[kMaxDigits];
    std::size_t start = kMaxDigits;
    do {
        digits[--start] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::wstring(digits + start, digits + kMaxDigits);
}

std::wstring SignedDecimalText(std::int64_t value) {
    if (value >= 0) return UnsignedDecimalText(static_cast<std::uint64_t>(value));
    // Negating in unsigned arithmetic keeps the lowest value representable.
    return L"-" + UnsignedDecimalText(0 - static_cast<std::uint64_t>(value));
}

void OutputFormatter::BeginOutput(bool) {}
void OutputFormatter::BeginDevice() {}
void OutputFormatter::EndDevice() {}
void OutputFormatter::EndOutput() {}

void OutputFormatter::WriteStateFlags(int field, std::uint32_t state) {
    std::wstring text;
    for (const DefSound::DeviceState flag : DefSound::kDeviceStates) {
        if ((state & flag) == 0) continue;
        if (!text.empty()) text += L" | ";
        text += DefSound::StateName(flag);
    }
    WriteWideString(field, text);
}

void OutputFormatter::WriteFlow(int field, DefSound::Flow flow) {
    const wchar_t* name = DefSound::FlowName(flow);
    // Endpoints only report known flows; anything else is shown as its number.
    if (name == nullptr) {
        WriteWideString(field, SignedDecimalText(static_cast<std::int32_t>(flow)));
        return;
    }
    WriteWideString(field, name);
}

void OutputFormatter::WriteUnsigned(int field, std::uint64_t value) { WriteWideString(field, UnsignedDecimalText(value)); }

void OutputFormatter::WriteSigned(int field, std::int64_t value) { WriteWideString(field, SignedDecimalText(value)); }

void OutputFormatter::WriteInt(int field, std::int32_t value) { WriteWideString(field, SignedDecimalText(value)); }

void OutputFormatter::WriteBool(int field, bool value) { WriteWideString(field, value ? L"true" : L"false"); }

void OutputFormatter::WriteNumber(int field, std::wstring_view decimalText) { WriteWideString(field, decimalText); }

void OutputFormatter::WriteString(int field, std::string_view value) { WriteWideString(field, Utf8ToWide(value)); }

std::unique_ptr<OutputFormatter> CreateOutputFormatter(OutputFormat format) {
    return CreateOutputFormatter(format, StandardOutput());
}

std::unique_ptr<OutputFormatter> CreateOutputFormatter(OutputFormat format, WideOutput& out) {
    WriteTrace(Checkpoint::FormatterChoosing);
    switch (format) {
    case Multiline:
        WriteTrace(Checkpoint::FormatterMultiline);
        return std::make_unique<OutputFormatterMultiline>(out);
    case Raw:
        WriteTrace(Checkpoint::FormatterRaw);
        return std::make_unique<OutputFormatterRaw>(out);
    case CSV:
        WriteTrace(Checkpoint::FormatterCsv);
        return std::make_unique<OutputFormatterCSV>(out);
    case JSON:
        WriteTrace(Checkpoint::FormatterJson);
        return std::make_unique<OutputFormatterJSON>(out);
    default:
        WriteTrace(Checkpoint::FormatterNone);
        return nullptr;
    }
}

void WriteDevice(const DefSound::CDevice& device, std::uint64_t index, const OutputOptions& options,
                 OutputFormatter& formatter) {
    WriteTrace(Checkpoint::DeviceWriteStarted);
    WriteTrace(Checkpoint::DeviceFieldsMasking);
    std::int32_t mask = 0;
    for (const FieldGroup group : options.fields) mask |= group;
    WriteTrace(Checkpoint::DeviceFieldsMasked);
    if (mask == 0) mask = FieldAll;

    formatter.BeginDevice();
    WriteTrace(Checkpoint::DeviceBegun);
    if (mask & FieldIndex) formatter.WriteUnsigned(0, index);
    WriteTrace(Checkpoint::DeviceIndexWritten);
    if (mask & FieldID) formatter.WriteWideString(1, device.id);
    WriteTrace(Checkpoint::DeviceIdWritten);
    if (mask & FieldGuid) formatter.WriteWideString(13, device.guid);
    WriteTrace(Checkpoint::DeviceGuidWritten);
    if (mask & FieldName) formatter.WriteWideString(2, device.name);
    WriteTrace(Checkpoint::DeviceNameWritten);
    if (mask & FieldDescription) formatter.WriteWideString(3, device.description);
    WriteTrace(Checkpoint::DeviceDescriptionWritten);
    if (mask & FieldFlow) formatter.WriteFlow(4, device.flow);
    if (mask & FieldState) {
        if (options.singleState) {
            WriteTrace(Checkpoint::DeviceStateAsFlags);
            formatter.WriteStateFlags(5, device.state);
        } else {
            WriteTrace(Checkpoint::DeviceStateAsBooleans);
            formatter.WriteBool(6, (device.state & DefSound::StateActive) != 0);
            formatter.WriteBool(7, (device.state & DefSound::StateDisabled) != 0);
            formatter.WriteBool(8, (device.state & DefSound::StateNotPresent) != 0);
            formatter.WriteBool(9, (device.state & DefSound::StateUnplugged) != 0);
        }
    }
    WriteTrace(Checkpoint::DeviceStateWritten);
    if (mask & FieldDefaults) {
        formatter.WriteBool(10, device.IsDefault(DefSound::Role::Console));
        formatter.WriteBool(11, device.IsDefault(DefSound::Role::Multimedia));
        formatter.WriteBool(12, device.IsDefault(DefSound::Role::Communications));
    }
    WriteTrace(Checkpoint::DeviceDefaultsWritten);
    formatter.EndDevice();
}
