#include "output/output_formatter_csv.h"

#include <algorithm>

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

}  // namespace

void OutputFormatterCSV::WriteWideString(const FieldColumn& field, std::wstring_view value) {
    cells.push_back(CsvCell{field, CsvText(value)});
}

void OutputFormatterCSV::WriteBool(const FieldColumn& field, bool value) {
    cells.push_back(CsvCell{field, value ? L"1" : L"0"});
}

void OutputFormatterCSV::EndDevice() {
    std::stable_sort(cells.begin(), cells.end(),
                     [](const CsvCell& a, const CsvCell& b) { return a.field.position < b.field.position; });
    if (rowCount == 0) WriteHeader();
    WriteRecord();
    cells.clear();
    ++rowCount;
}

void OutputFormatterCSV::WriteHeader() {
    std::wstring line;
    for (const CsvCell& cell : cells) {
        if (!line.empty()) line += L',';
        line += cell.field.label;
    }
    out.Write(line);
    out.EndLine();
}

void OutputFormatterCSV::WriteRecord() {
    std::wstring line;
    bool first = true;
    for (const CsvCell& cell : cells) {
        if (!first) line += L',';
        first = false;
        line += cell.text;
    }
    out.Write(line);
    out.EndLine();
}
