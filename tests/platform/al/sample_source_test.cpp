// Sample sources: the formats the game ships, their rates and lengths, the resolver,
// and files that are not sound.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <random>

#include "al/qf_al.h"
#include "sound_files.h"

using namespace audiotest;

namespace {

// Generates tones with known rate, channel count and length, opens them as sample sources from
// memory or from disk, and compares what the decoder reports and returns with what was written.
// The format table feeds one parameterised test that runs the full open, decode, end and rewind
// path for each row. The other tests cover one rule each: name lookup, independence of a reopened
// source, refusal of bad files, and files that stop early. Lengths and positions are counted in
// frames, while buffers hold one sample per channel for each frame.
struct FormatCase {
    const char* name;
    int format;
    int rate;
    int channels;
    qfal::FileType type;
};

// Printed by its name in test listings.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// The expected file type stands beside the format to write, so both WAV encodings, integer and
// float, have to be recognised as the same type. The two usual rates and both mono and stereo are
// spread over the rows.
const FormatCase kFormats[] = {
    {"wav16_44k_mono", kWav, 44100, 1, qfal::FileType::Wav},
    {"wav16_48k_stereo", kWav, 48000, 2, qfal::FileType::Wav},
    {"wavfloat_48k_mono", kWavFloat, 48000, 1, qfal::FileType::Wav},
    {"ogg_44k_stereo", kOgg, 44100, 2, qfal::FileType::OggVorbis},
    {"ogg_48k_mono", kOgg, 48000, 1, qfal::FileType::OggVorbis},
    {"flac_44k_mono", kFlac, 44100, 1, qfal::FileType::Flac},
    {"flac_48k_stereo", kFlac, 48000, 2, qfal::FileType::Flac},
};

class SampleSourceFormats : public ::testing::TestWithParam<FormatCase> {};

// Checks the reported format first, then decodes to the end, reads once more past it, and rewinds.
// The order matters: the samples kept from the first pass are the reference for the pass after the
// reset.
TEST_P(SampleSourceFormats, OpensWithItsOwnRateChannelsAndLength) {
    const FormatCase& c = GetParam();
    TempDir dir;
    Tone tone;
    tone.rate = c.rate;
    tone.channels = c.channels;
    tone.seconds = 0.25;
    tone.format = c.format;
    std::string path = WriteTone(dir / "tone", tone);
    ASSERT_FALSE(path.empty());
    // A quarter of a second is 11025 frames at 44100 and 12000 at 48000, for any channel count.
    const int64_t frames = std::lround(0.25 * c.rate);

    // The first pass opens by path and the second from the same bytes in memory, so both ways in
    // must give identical answers.
    for (int fromMemory = 0; fromMemory < 2; ++fromMemory) {
        std::string bytes = ReadBytes(path);
        std::string error;
        qfal::SampleSourcePtr src = fromMemory ? qfal::SampleSource::OpenMemory(bytes.data(), bytes.size(), &error)
                                               : qfal::SampleSource::OpenFile(path, &error);
        ASSERT_TRUE(src) << error;
        int ch = 0, rate = 0;
        src->getFormat(ch, rate);
        EXPECT_EQ(ch, c.channels);
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(src->getFileType(), c.type);
        EXPECT_EQ(src->getLength(), frames);

        // Every frame decodes, and it is the tone that was written.
        std::vector<float> all, chunk(static_cast<size_t>(512 * ch));
        // The read returns frames but the vectors hold samples: a full stereo chunk of 512 frames
        // appends 1024 floats, and a short last chunk appends only its valid part.
        int64_t got = 0, n;
        while ((n = src->read(chunk.data(), 512)) > 0) {
            all.insert(all.end(), chunk.begin(), chunk.begin() + n * ch);
            got += n;
        }
        EXPECT_EQ(got, frames);
        // The peak has to be near 0.5 rather than equal to it, since Vorbis is lossy and does not
        // return the exact samples.
        float peak = 0;
        for (int64_t i = 0; i < got * ch; ++i) peak = std::max(peak, std::fabs(all[static_cast<size_t>(i)]));
        EXPECT_NEAR(peak, 0.5f, 0.05f);
        // A read at the end returns 0 again; it neither wraps to the start nor reports an error.
        EXPECT_EQ(src->read(chunk.data(), 512), 0);

        // Back to the start gives the same frames again.
        ASSERT_TRUE(src->reset());
        // A decoder that kept old state across the reset would show it in these first 256 frames.
        std::vector<float> again(static_cast<size_t>(256 * ch));
        ASSERT_EQ(src->read(again.data(), 256), 256);
        for (int i = 0; i < 256 * ch; ++i) EXPECT_FLOAT_EQ(again[static_cast<size_t>(i)], all[static_cast<size_t>(i)]);
    }
}

// The generator names each instance after its table row. Google Test needs these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, SampleSourceFormats, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& i) { return std::string(i.param.name); });

// The folder and the file are both asked for in another letter case and with backslashes, so each
// part of the path has to be matched, not just the last one.
TEST(SampleSource, PathsWithBackslashesAndAnotherLetterCaseResolve) {
    TempDir dir;
    dir.MakeFolder("Sounds");
    ASSERT_FALSE(WriteTone(dir / "Sounds/Click.ogg", Tone{44100, 1, 0.1, 441, 0.5f, kOgg}).empty());
    std::string asGameNamesIt = dir.folder() + "\\sounds\\CLICK.OGG";
    EXPECT_TRUE(qfal::SampleSource::OpenFile(asGameNamesIt));
}

// The first source is moved to frame 1000 before the reopen. The new one must start at 0 and leave
// the first where it was, which rules out a shared read position.
TEST(SampleSource, ReopenGivesAnIndependentDecoder) {
    std::string bytes = ToneBytes(Tone{48000, 2, 0.2, 600, 0.5f, kOgg});
    qfal::SampleSourcePtr a = qfal::SampleSource::OpenMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(a);
    // Room for 1000 stereo frames.
    std::vector<float> buf(2 * 1000);
    ASSERT_EQ(a->read(buf.data(), 1000), 1000);
    qfal::SampleSourcePtr b = a->reopen();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getPosition(), 0);
    EXPECT_EQ(a->getPosition(), 1000);
    EXPECT_EQ(b->getLength(), a->getLength());
}

// Files a player could have in the game folder that are not usable sound. Every one
// is refused with a reason, whether it comes from disk or from memory.
TEST(SampleSource, FilesThatAreNotSoundAreRefused) {
    std::string wav = ToneBytes(Tone{44100, 1, 0.2, 441, 0.5f, kWav});
    std::string ogg = ToneBytes(Tone{44100, 2, 0.2, 441, 0.5f, kOgg});
    std::string flac = ToneBytes(Tone{48000, 1, 0.2, 480, 0.5f, kFlac});
    std::string headerOnly = ToneBytes(Tone{44100, 1, 0.0, 441, 0.5f, kWav});
    // The fixed seed gives the same garbage on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string garbage(5000, '\0');
    for (char& ch : garbage) ch = static_cast<char>(rng());
    std::string riffGarbage = "RIFF\x10\0\0\0WAVE" + garbage.substr(0, 200);
    std::string oggGarbage = "OggS" + garbage.substr(0, 3000);
    std::string flacGarbage = "fLaC" + garbage.substr(0, 3000);
    // Splitting at 44 and joining again leaves the length as it was; only byte 22, the low byte of
    // the channel count, differs from the sound file.
    std::string badChannels = wav.substr(0, 44);
    badChannels[22] = 0x40;  // 64 channels in the fmt chunk
    badChannels += wav.substr(44);

    struct Bad {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "this is a text file, not a sound\n"},
        {"garbage", garbage},
        {"wav cut to 4 bytes", wav.substr(0, 4)},
        {"wav cut in the header", wav.substr(0, 30)},
        {"wav cut after the header", wav.substr(0, 44)},
        {"wav without frames", headerOnly},
        {"wav with 64 channels", badChannels},
        {"riff header then garbage", riffGarbage},
        {"ogg cut in the first page", ogg.substr(0, 30)},
        {"ogg cut in the headers", ogg.substr(0, 200)},
        {"ogg magic then garbage", oggGarbage},
        {"flac cut in the header", flac.substr(0, 20)},
        {"flac magic then garbage", flacGarbage},
    };
    TempDir dir;
    for (const Bad& b : cases) {
        std::string error;
        EXPECT_FALSE(qfal::SampleSource::OpenMemory(b.bytes.data(), b.bytes.size(), &error)) << b.what;
        EXPECT_FALSE(error.empty()) << b.what;
        std::string path = dir.Write("bad", b.bytes);
        // Cleared so that the message left by the memory attempt cannot satisfy the check on the
        // file attempt.
        error.clear();
        EXPECT_FALSE(qfal::SampleSource::OpenFile(path, &error)) << b.what;
        EXPECT_FALSE(error.empty()) << b.what;
    }
    std::string error;
    EXPECT_FALSE(qfal::SampleSource::OpenFile(dir / "missing.wav", &error));
    EXPECT_FALSE(error.empty());
    // These calls pass no error string, so the refusal must also work without one.
    EXPECT_FALSE(qfal::SampleSource::OpenFile(""));
    EXPECT_FALSE(qfal::SampleSource::OpenFile(dir.folder()));  // a folder
    EXPECT_FALSE(qfal::SampleSource::OpenMemory(nullptr, 10));
}

// A file cut in the middle of its sound keeps what it has: it opens and decodes to
// where the data ends, never beyond.
TEST(SampleSource, FileCutInItsSoundDecodesWhatIsThere) {
    for (int format : {kWav, kOgg, kFlac}) {
        // An Ogg file starts with some kilobytes of headers: cut it later.
        const double seconds = 1.0;
        Tone tone{44100, 1, seconds, 441, 0.3f, format};
        tone.noise = 0.2f;
        std::string whole = ToneBytes(tone);
        // Ogg keeps seven tenths of its bytes and the others half. For the WAV tone that leaves
        // roughly 22000 of its 44100 frames.
        std::string cut = whole.substr(0, whole.size() * (format == kOgg ? 7 : 5) / 10);
        qfal::SampleSourcePtr src = qfal::SampleSource::OpenMemory(cut.data(), cut.size());
        ASSERT_TRUE(src) << format;
        std::vector<float> buf(4096);
        int64_t got = 0, n;
        while ((n = src->read(buf.data(), 4096)) > 0) got += n;
        // The bounds are wide because bytes and frames do not shrink in step in a compressed file:
        // more than 11025 frames must survive, but fewer than the full 44100.
        EXPECT_GT(got, 44100 * seconds / 4) << format;
        EXPECT_LT(got, 44100 * seconds) << format;
        // The reported length may exceed what can be decoded from a cut file, but never the other
        // way round.
        EXPECT_LE(got, src->getLength()) << format;
    }
}

// Covers opening and the channel count only; nothing is decoded here.
TEST(SampleSource, SixChannelsOpen) {
    std::string bytes = ToneBytes(Tone{48000, 6, 0.1, 480, 0.5f, kWav});
    qfal::SampleSourcePtr src = qfal::SampleSource::OpenMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(src);
    EXPECT_EQ(src->getChannelCount(), 6);
}

}  // namespace
