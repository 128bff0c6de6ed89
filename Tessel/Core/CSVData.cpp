/*
 * Turns separated text into rows of cells held in memory. Loading reads the whole file, then
 * parsing drops the old rows, cuts the text at line feeds and appends one row per line. Lines are
 * cut before quotes are looked at, so a quoted cell cannot span two lines.
 */
#include "Tessel/Core/CSVData.h"

#include "qf_files.h"

namespace {

// Outlives every table, so GetCell can return a reference to it.
const std::string kEmpty;

void ExpandLineBreaks(std::string& cell) {
    size_t pos = 0;
    // For a, backslash, n, b the pair at 1 becomes one line feed and the search resumes at 2.
    while ((pos = cell.find("\\n", pos)) != std::string::npos) {
        cell.replace(pos, 2, "\n");
        ++pos;
    }
}

}  // namespace

const std::string& CCSVData::GetCell(size_t row, size_t column) const {
    if (row >= rows_.size() || column >= rows_[row].size()) return kEmpty;
    return rows_[row][column];
}

void CCSVData::Clear() { rows_.clear(); }

bool CCSVData::Load(const std::string& path) {
    // Cleared before reading, so a failed load leaves no old rows.
    Clear();
    std::string text;
    if (!qf::ReadFile(path, text)) return false;
    Parse(text);
    return true;
}

void CCSVData::Parse(const std::string& input) {
    Clear();
    size_t start = 0;
    if (input.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    // Lines end at a line feed; a carriage return before it belongs to the line end.
    // The last line counts even without a line feed.
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        size_t next = end == std::string::npos ? input.size() : end + 1;
        if (end == std::string::npos) end = input.size();
        size_t stop = end;
        // With "a\r\nb" the first line has end 2 and stop 1, giving "a"; the next starts at 3.
        if (stop > start && input[stop - 1] == '\r' && end < input.size()) --stop;
        ParseLine(input.substr(start, stop - start));
        start = next;
    }
    for (auto& row : rows_)
        for (auto& cell : row) ExpandLineBreaks(cell);
}

void CCSVData::ParseLine(const std::string& line) {
    std::vector<std::string> row;
    std::string cell;
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == quote_) {
                    cell += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        // A quote after other characters in the cell is kept as text.
        if (c == quote_ && cell.empty()) {
            inQuotes = true;
        } else if (c == separator_) {
            row.push_back(cell);
            cell.clear();
        } else if (c == '\r' || c == '\n') {
            break;
        } else {
            cell += c;
        }
    }
    // Runs for an empty line too, which gives a row of one empty cell; "a;" gives two cells.
    row.push_back(cell);
    rows_.push_back(std::move(row));
}
