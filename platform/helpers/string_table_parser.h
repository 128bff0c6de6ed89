// Reader of the string-table text format, on a memory buffer:
//   [HGESTRINGTABLE]
//   ; a comment
//   name="text with \n, \t, \" and \\ escapes"
// A text may run over several lines. Platform-internal; hgeStringTable wraps it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qfres {

struct StringTableEntry {
    std::string name;
    std::string text;
    int line = 0;  // where the entry starts, from 1
};

// Appends the entries in file order. False (nothing appended) when the header line is
// missing. Lines that are not entries are skipped, each with a message naming its line.
bool ParseStringTable(const char* data, size_t size, std::vector<StringTableEntry>& out,
                      std::vector<std::string>* warnings = nullptr);

extern const char kStringTableHeader[];  // "[HGESTRINGTABLE]"

}  // namespace qfres
