#include "output/output_formatter_csv.h"

#include "text/wide_output.h"

namespace {

// Quotes a value that would otherwise split a column (comma) or a row (line
// break), or that holds quotes; quotes inside are doubled.
std::wstring CsvText(std::wstring_view value) {
    if (value.find_first_of(L"\",\r\n") == std::wstring_view::npos) return std::wstring(value);
    std::wstring quoted = L"\"";
    for (wchar_t character : value) {
        if (character == L'"') quoted += L'"';
        quoted += character;
    }
    quoted += L'"';
    return quoted;
}

struct CellText {
    std::wstring operator()(bool value) const { return value ? L"1" : L"0"; }
    std::wstring operator()(std::int32_t value) const { return SignedDecimalText(value); }
    std::wstring operator()(const std::wstring& value) const { return CsvText(value); }
};

}  // namespace

void OutputFormatterCSV::WriteWideString(int field, std::wstring_view value) {
    cells[field].set = true;
    cells[field].value = std::wstring(value);
}

void OutputFormatterCSV::WriteBool(int field, bool value) {
    cells[field].set = true;
    cells[field].value = value;
}

void OutputFormatterCSV::WriteInt(int field, std::int32_t value) {
    cells[field].set = true;
    cells[field].value = value;
}

void OutputFormatterCSV::EndDevice() {
    if (rowCount == 0) WriteHeader();
    WriteRecord();
    for (CsvCell& cell : cells) cell.set = false;
    ++rowCount;
}

void OutputFormatterCSV::WriteHeader() {
    std::wstring line;
    for (std::size_t field = 0; field < cells.size(); ++field) {
        if (!cells[field].set) continue;
        if (!line.empty()) line += L',';
        line += OutputFieldNames[field];
    }
    out.Write(line);
    out.EndLine();
}

void OutputFormatterCSV::WriteRecord() {
    std::wstring line;
    bool first = true;
    for (const CsvCell& cell : cells) {
        if (!cell.set) continue;
        if (!first) line += L',';
        first = false;
        line += std::visit(CellText{}, cell.value);
    }
    out.Write(line);
    out.EndLine();
}
