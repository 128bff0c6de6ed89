// No sound card: OpenAL Soft is told to use a driver that does not exist, so no device
// opens, while sounds still decode.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "al/qf_al.h"
#include "sound_files.h"

using namespace audiotest;

namespace {

// Before OpenAL Soft reads its configuration (at the first device call).
const bool kNoDriver = [] {
    ::setenv("ALSOFT_DRIVERS", "qf-no-such-driver", 1);
    return true;
}();

TEST(NoDevice, OpeningGivesNoDevice) {
    ASSERT_TRUE(kNoDriver);
    EXPECT_FALSE(qfal::Device::Open());
    EXPECT_FALSE(qfal::Device::Open("", "global=false"));
    EXPECT_FALSE(qfal::OpenDevice("no such device"));
    // Sources still open: decoding needs no device.
    std::string bytes = ToneBytes(Tone{});
    EXPECT_TRUE(qfal::SampleSource::OpenMemory(bytes.data(), bytes.size()));
    EXPECT_FALSE(qfal::OpenSound(nullptr, qfal::SampleSource::OpenMemory(bytes.data(), bytes.size()), false));
}

}  // namespace
