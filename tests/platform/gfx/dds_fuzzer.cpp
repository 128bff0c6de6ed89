// libFuzzer target for the DDS reader alone: the input follows the "DDS " magic, so every
// run reaches the header and pixel-format paths.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gl/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(size + 4);
    std::memcpy(file.data(), "DDS ", 4);
    if (size) std::memcpy(file.data() + 4, data, size);
    qfimg::Image img;
    int rc = qfimg::DecodeDds(file.data(), file.size(), img);
    if (rc == qfimg::kOk) {
        if (img.width <= 0 || img.height <= 0 || img.pixels.size() != size_t(img.width) * size_t(img.height))
            std::abort();
    } else if (rc > 0 || !img.pixels.empty()) {
        std::abort();
    }
    return 0;
}
