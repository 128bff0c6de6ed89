// The particle-file reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "hgeparticle.h"

// Traps unless the particle-file reader succeeds exactly when the input has at least kFileSize
// bytes, whatever those bytes are.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hgeParticleSystemInfo info = hgeParticleSystemInfo();
    bool ok = hgeParticleSystem::ReadInfo(data, size, &info);
    if (ok != (size >= hgeParticleSystem::kFileSize)) __builtin_trap();
    return 0;
}
