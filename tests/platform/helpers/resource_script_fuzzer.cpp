// The resource-script reader on arbitrary text. Every Include reads the input itself
// again, so include cycles and fan-out are exercised too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "helpers/resource_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<qfres::ResBlock> blocks;
    size_t messages = 0;
    qfres::ParseResourceScript(
        "fuzz.res", text.data(), text.size(),
        [&text](const std::string&, std::string& out) {
            out = text;
            return true;
        },
        [&messages](const std::string&) { ++messages; }, blocks);
    for (const qfres::ResBlock& b : blocks)
        if (b.name.empty() || b.type < 0) __builtin_trap();
    return 0;
}
