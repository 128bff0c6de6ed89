// The string-table reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "helpers/string_table_parser.h"

// Feeds the input bytes to the string-table parser and traps when a failed parse leaves entries
// behind, or when all names and texts together hold more bytes than the input did.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<qfres::StringTableEntry> entries;
    std::vector<std::string> warnings;
    bool ok = qfres::ParseStringTable(reinterpret_cast<const char*>(data), size, entries, &warnings);
    if (!ok && !entries.empty()) __builtin_trap();
    size_t total = 0;
    for (const auto& e : entries) total += e.name.size() + e.text.size();
    if (total > size) __builtin_trap();  // nothing is made up
    return 0;
}
