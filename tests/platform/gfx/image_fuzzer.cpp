// libFuzzer target: any bytes through the texture loader's two-attempt decode (PNG, JPEG,
// BMP, TGA, DDS). Whatever it returns must be a whole picture or nothing.
#include <cstdint>
#include <cstdlib>

#include "gl/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qfimg::Image img;
    int c1 = 0, c2 = 0;
    if (qfimg::DecodeAny(data, size, img, &c1, &c2)) {
        if (img.width <= 0 || img.height <= 0 || img.pixels.size() != size_t(img.width) * size_t(img.height))
            std::abort();
    } else if (c1 >= 0 || c2 >= 0 || !img.pixels.empty()) {
        std::abort();
    }
    return 0;
}
