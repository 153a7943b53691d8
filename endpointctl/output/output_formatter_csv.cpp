/*
 * Collects each record's cells, then, at the record's end, sorts them by their CSV place and
 * writes one line. The header is written once, before the first row, from that record's labels, so
 * later records are assumed to carry the same fields. Cells keep offsets into one shared text
 * buffer, which is cleared after each row.
 */
#include "output/output_formatter_csv.h"

#include <algorithm>

#include "text/wide_output.h"

void OutputFormatterCSV::WriteWideString(const FieldColumn& field, std::wstring_view value) {
    const std::size_t start = cellText.View().size();
    // Quotes a value that would otherwise split a column (comma) or a row
    // (line break), or that holds quotes; quotes inside are doubled.
    if (value.find_first_of(L"\",\r\n") == std::wstring_view::npos) {
        cellText.Add(value);
    } else {
        cellText.Add(L'"');
        for (const wchar_t character : value) {
            if (character == L'"') cellText.Add(L'"');
            cellText.Add(character);
        }
        cellText.Add(L'"');
    }
    cells.push_back(CsvCell{field, start, cellText.View().size() - start});
}

void OutputFormatterCSV::WriteBool(const FieldColumn& field, bool value) {
    WriteWideString(field, value ? L"1" : L"0");
}

void OutputFormatterCSV::EndDevice() {
    // The sort is stable, so columns that share a position keep the order they were written in.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const CsvCell& a, const CsvCell& b) { return a.field.position < b.field.position; });
    if (rowCount == 0) WriteHeader();
    WriteRecord();
    cells.clear();
    cellText.Clear();
    ++rowCount;
}

void OutputFormatterCSV::WriteHeader() {
    line.Clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line.Add(L',');
        line.Add(cells[i].field.label);
    }
    out.WriteLine(line.View());
}

void OutputFormatterCSV::WriteRecord() {
    line.Clear();
    const std::wstring_view text = cellText.View();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line.Add(L',');
        line.Add(text.substr(cells[i].start, cells[i].length));
    }
    out.WriteLine(line.View());
}
