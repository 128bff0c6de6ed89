// Image decoding to 32-bit ARGB (alpha in the top byte, top row first), without any GL:
// the texture loader, the fuzzers and the tools share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace qfimg {

// Leaves new elements uninitialised: decoders write every pixel, so a zero fill first
// would only cost time. Where zeros are wanted, the code fills them itself.
template <class T>
struct NoInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = NoInitAllocator<U>;
    };
    NoInitAllocator() = default;
    template <class U>
    NoInitAllocator(const NoInitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using PixelBuffer = std::vector<uint32_t, NoInitAllocator<uint32_t>>;

struct Image {
    int width = 0;
    int height = 0;
    PixelBuffer pixels;  // width * height, row after row, top row first
};

// Result codes of a decode: 0 success, negative failure. They appear in the texture
// loader's error text, so they stay fixed.
enum : int {
    kOk = 0,
    kErrEmpty = -100,          // no data at all
    kErrUnknownFormat = -101,  // no decoder recognises the data
    kErrCorrupt = -102,        // recognised, but truncated or malformed
    kErrUnsupported = -103,    // recognised, but a variant we do not read
    kErrTooLarge = -104,       // dimensions beyond the limits below
};

// Largest image accepted, per side and in total pixels (keeps a hostile header from
// asking for gigabytes).
constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 16LL * 1024 * 1024;

enum class Format { Unknown, Png, Jpeg, Bmp, Tga, Dds };

// The format the first bytes name ("DDS ", PNG and JPEG signatures, "BM"); TGA has no
// signature and is reported when the header is plausible.
Format Sniff(const uint8_t* data, size_t size);

int DecodePng(const uint8_t* data, size_t size, Image& out);
int DecodeJpeg(const uint8_t* data, size_t size, Image& out);
int DecodeBmp(const uint8_t* data, size_t size, Image& out);
int DecodeTga(const uint8_t* data, size_t size, Image& out);
int DecodeDds(const uint8_t* data, size_t size, Image& out);

// Decodes in two attempts, the way the texture loader reports them: data beginning with
// "DDS " tries the DDS reader first and then every other reader; any other data tries the
// reader its signature names first (TGA when none) and then the rest, DDS included.
// Returns true on success; otherwise code1/code2 hold the two attempts' codes.
bool DecodeAny(const uint8_t* data, size_t size, Image& out, int* code1, int* code2);

// Checks a size against the limits and sizes the pixel buffer (contents undefined). kOk
// or kErrTooLarge / kErrCorrupt (zero or negative sides).
int AllocateImage(Image& out, long long width, long long height);

// PNG and BMP writers for snapshots: width x height ARGB, top row first.
bool EncodePng(const uint32_t* pixels, int width, int height, std::string& out);
bool EncodeBmp(const uint32_t* pixels, int width, int height, std::string& out);

}  // namespace qfimg
