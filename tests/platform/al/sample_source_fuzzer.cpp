// Opens a sample source over arbitrary bytes and decodes it: reads, seeks, reopens.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "al/qf_al.h"

// An input that the opener refuses ends the run; one that it accepts must report at least one
// channel, a positive rate and a positive length, or the process traps so that the fuzzer counts
// it as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qfal::SampleSourcePtr src = qfal::SampleSource::OpenMemory(data, size);
    if (!src) return 0;
    int channels = 0, rate = 0;
    src->getFormat(channels, rate);
    if (channels < 1 || rate <= 0 || src->getLength() <= 0) __builtin_trap();
    // Reads are asked for in frames, so a buffer for 1024 frames needs 1024 samples per channel.
    std::vector<float> floats(static_cast<size_t>(1024 * channels));
    std::vector<int16_t> ints(static_cast<size_t>(1024 * channels));
    // Decoding stops after about a million frames, so a small input that unpacks to a very long
    // sound cannot stall the run.
    int64_t total = 0, n;
    while (total < (int64_t(1) << 20) && (n = src->read(floats.data(), 1024)) > 0) total += n;
    src->setPosition(src->getLength() / 2);
    src->read(ints.data(), 1024);
    src->reset();
    src->read(floats.data(), 1024);
    if (qfal::SampleSourcePtr again = src->reopen()) again->read(ints.data(), 1024);
    return 0;
}
