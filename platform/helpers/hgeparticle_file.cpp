// The particle editor's file: a 128-byte little-endian record.
#include <cstdint>
#include <cstring>

#include "hgeparticle.h"

namespace {

// Little-endian fields of the particle file, whatever the host's byte order.
class Reader {
public:
    // Does no bounds checking; the caller must have checked the size for all the reads to come.
    explicit Reader(const unsigned char* p) : p_(p) {}
    uint32_t U32() {
        uint32_t v = uint32_t(p_[0]) | (uint32_t(p_[1]) << 8) | (uint32_t(p_[2]) << 16) | (uint32_t(p_[3]) << 24);
        p_ += 4;
        return v;
    }
    int32_t I32() {
        uint32_t u = U32();
        int32_t v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    // Copies the bits instead of converting the number: the bytes 00 00 80 3F form 0x3F800000,
    // which is 1.0.
    float F32() {
        uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    // A one-byte bool followed by three bytes of padding the editor left uninitialised.
    bool Bool32() {
        // Tests the first byte alone, since the padding may hold anything.
        bool b = p_[0] != 0;
        p_ += 4;
        return b;
    }
    void Skip(int n) { p_ += n; }

private:
    const unsigned char* p_;
};

}  // namespace

// The order of the reads is the file layout, so none may be moved. The skipped field and the 31
// after it take 4 bytes each, 128 in all.
bool hgeParticleSystem::ReadInfo(const void* data, size_t size, hgeParticleSystemInfo* info) {
    // Refuses before anything is written, so a failed read leaves info as it was. Extra bytes
    // after the record are ignored.
    if (!data || !info || size < kFileSize) return false;
    Reader r(static_cast<const unsigned char*>(data));
    // info->sprite is not set from the file; the constructor that loads the file assigns it.
    r.Skip(4);  // the editor's sprite field
    info->nEmission = r.I32();
    info->fLifetime = r.F32();
    info->fParticleLifeMin = r.F32();
    info->fParticleLifeMax = r.F32();
    info->fDirection = r.F32();
    info->fSpread = r.F32();
    info->bRelative = r.Bool32();
    info->fSpeedMin = r.F32();
    info->fSpeedMax = r.F32();
    info->fGravityMin = r.F32();
    info->fGravityMax = r.F32();
    info->fRadialAccelMin = r.F32();
    info->fRadialAccelMax = r.F32();
    info->fTangentialAccelMin = r.F32();
    info->fTangentialAccelMax = r.F32();
    info->fSizeStart = r.F32();
    info->fSizeEnd = r.F32();
    info->fSizeVar = r.F32();
    info->fSpinStart = r.F32();
    info->fSpinEnd = r.F32();
    info->fSpinVar = r.F32();
    info->colColorStart.r = r.F32();
    info->colColorStart.g = r.F32();
    info->colColorStart.b = r.F32();
    info->colColorStart.a = r.F32();
    info->colColorEnd.r = r.F32();
    info->colColorEnd.g = r.F32();
    info->colColorEnd.b = r.F32();
    info->colColorEnd.a = r.F32();
    info->fColorVar = r.F32();
    info->fAlphaVar = r.F32();
    return true;
}
