// A table read from a separated-values text file: one row per line, cells split at the
// separator; a cell that starts with the quote character may hold separators and
// doubled quotes. "\n" (backslash, n) in a cell becomes a line break.
#pragma once

#include <string>
#include <vector>

class CCSVData {
public:
    CCSVData(char separator = ';', char quote = '"') : separator_(separator), quote_(quote) {}
    virtual ~CCSVData() = default;

    // Replaces the content with the file's rows (relative to the working folder). False
    // when the file cannot be read; the table is then empty.
    virtual bool Load(const std::string& path);
    virtual void Clear();

    // Parses text as the content of a file (a leading UTF-8 byte-order mark is skipped).
    void Parse(const std::string& text);

    void SetSeparator(char c) { separator_ = c; }
    void SetQuote(char c) { quote_ = c; }
    char GetSeparator() const { return separator_; }
    char GetQuote() const { return quote_; }

    size_t GetRowCount() const { return rows_.size(); }
    size_t GetColumnCount(size_t row) const { return row < rows_.size() ? rows_[row].size() : 0; }
    // "" when the row or the column does not exist.
    const std::string& GetCell(size_t row, size_t column) const;

private:
    void ParseLine(const std::string& line);

    std::vector<std::vector<std::string>> rows_;
    char separator_;
    char quote_;
};
