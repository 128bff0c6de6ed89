// Any bytes as a CSV table: no crash, one row per line at most, every row has a cell.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Tessel/Core/CSVData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    CCSVData csv;
    csv.Parse(text);
    if (csv.GetRowCount() > size_t(std::count(text.begin(), text.end(), '\n')) + 1) std::abort();
    for (size_t r = 0; r < csv.GetRowCount(); ++r) {
        if (csv.GetColumnCount(r) == 0) std::abort();
        for (size_t c = 0; c < csv.GetColumnCount(r); ++c) csv.GetCell(r, c).size();
    }
    if (!csv.GetCell(csv.GetRowCount(), 0).empty()) std::abort();
    return 0;
}
