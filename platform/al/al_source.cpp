// Sample sources on libsndfile, from a file or from memory.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "al/qf_al.h"
#include "qf_files.h"

namespace qfal {

namespace {

// Limits of what we take for sound: anything outside is a damaged header.
constexpr int kMaxChannels = 8;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int64_t kProbeFrames = 1024;
// countFrames checks this before each block, so a count can pass it by less than one block.
constexpr int64_t kMaxCountedFrames = int64_t(1) << 32;

// Callers may pass a null error, as reopen does, and the text is then dropped.
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The container kind from the first bytes, before any decoder sees the data. Refusing
// unknown kinds here keeps libsndfile's rarely used parsers away from game content.
FileType Sniff(const unsigned char* p, size_t n) {
    // The length test comes first, so memcmp stays inside the n bytes: "WAVE" at offset 8 needs at
    // least 12 bytes, and a shorter input simply does not match.
    auto is = [&](size_t at, const char* tag) {
        size_t len = std::strlen(tag);
        return n >= at + len && std::memcmp(p + at, tag, len) == 0;
    };
    if ((is(0, "RIFF") || is(0, "RIFX") || is(0, "RF64")) && is(8, "WAVE")) return FileType::Wav;
    if (is(0, "FORM") && (is(8, "AIFF") || is(8, "AIFC"))) return FileType::Aiff;
    if (is(0, "OggS")) return FileType::OggVorbis;
    if (is(0, "fLaC")) return FileType::Flac;
    if (is(0, "ID3")) return FileType::Mpeg;  // a tag in front of MP3 or FLAC
    return FileType::Other;
}

// The mask strips the sample encoding and byte order, leaving the container. Create compares the
// result with what Sniff saw.
FileType TypeOfFormat(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64: return FileType::Wav;
        case SF_FORMAT_AIFF: return FileType::Aiff;
        case SF_FORMAT_OGG: return FileType::OggVorbis;
        case SF_FORMAT_FLAC: return FileType::Flac;
#ifdef SF_FORMAT_MPEG
        case SF_FORMAT_MPEG: return FileType::Mpeg;
#endif
        default: return FileType::Other;
    }
}

// Memory as a libsndfile virtual file.
struct MemoryFile {
    std::shared_ptr<const std::string> data;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->data->size()); }
// A seek past the end stops at the end, while one before the start fails and leaves pos unchanged.
// With 100 bytes, SEEK_END and -10 gives 90, and SEEK_SET and 150 gives 100.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(m->data->size());
    sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? size : 0;
    sf_count_t to = base + offset;
    if (to < 0) return -1;
    m->pos = std::min(to, size);
    return m->pos;
}
// Reads are cut to what is left: at pos 90 of 100, a request for 64 bytes copies 10, and the next
// one returns 0.
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(m->data->size());
    if (count <= 0 || m->pos >= size) return 0;
    sf_count_t n = std::min(count, size - m->pos);
    std::memcpy(ptr, m->data->data() + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// One libsndfile handle over a path or a shared blob. Create is the way in: it sniffs, opens,
// settles type and length, then probes. After that pos_ follows the decoder in frames, and file_
// is null only if a restart inside setPosition failed, in which case read gives 0 and setPosition
// gives false.
class SndfileSource : public SampleSource {
public:
    // Exactly one of path / memory is set.
    // knownLength: the length found by an earlier decoder over the same data, or -1.
    static RefPtr<SampleSource> Create(const std::string& path, std::shared_ptr<const std::string> memory,
                                       std::string* error, int64_t knownLength = -1) {
        // Sixteen bytes cover the furthest tag Sniff looks at, which ends at byte 12.
        unsigned char head[16] = {};
        size_t got = 0;
        if (memory) {
            got = std::min(memory->size(), sizeof head);
            std::memcpy(head, memory->data(), got);
        } else {
            FILE* f = std::fopen(path.c_str(), "rb");
            if (!f) {
                SetError(error, "cannot open the file");
                return nullptr;
            }
            got = std::fread(head, 1, sizeof head, f);
            std::fclose(f);
        }
        if (got == 0) {
            SetError(error, "the file is empty");
            return nullptr;
        }
        FileType sniffed = Sniff(head, got);
        if (sniffed == FileType::Other) {
            SetError(error, "not a sound file of a known kind");
            return nullptr;
        }
        // From here the RefPtr owns the object, so each early return also closes the decoder.
        RefPtr<SndfileSource> s(new SndfileSource(path, std::move(memory)));
        if (!s->openDecoder(error)) return nullptr;
        FileType type = TypeOfFormat(s->info_.format);
        // Both views must agree, except after an ID3 tag, which does not tell what follows it;
        // there the decoder's answer is taken if it is a known kind.
        if (type == FileType::Other || (sniffed != FileType::Mpeg && type != sniffed)) {
            SetError(error, "not a sound file of a known kind");
            return nullptr;
        }
        s->type_ = type;
        s->length_ = s->info_.frames;
        if (s->length_ == SF_COUNT_MAX) {
            // A damaged Ogg file does not tell its length: count what decodes.
            s->length_ = knownLength >= 0 ? knownLength : s->countFrames();
            if (s->length_ <= 0) {
                SetError(error, "no sound could be decoded");
                return nullptr;
            }
        }
        if (!s->probe(error)) return nullptr;
        return s;
    }

    ~SndfileSource() override { closeDecoder(); }

    // A memory source shares its blob with the copy; a file source opens the path again, so this
    // can fail if the file has gone.
    RefPtr<SampleSource> reopen() const override { return Create(path_, memory_, nullptr, length_); }

    int getChannelCount() const override { return info_.channels; }
    int getSampleRate() const override { return info_.samplerate; }
    int64_t getLength() const override { return length_; }
    FileType getFileType() const override { return type_; }

    int64_t read(float* out, int64_t frames) override {
        if (!file_ || frames <= 0) return 0;
        sf_count_t n = sf_readf_float(file_, out, frames);
        if (n <= 0) return 0;
        // Float files may hold anything; keep what we hand on in range.
        if ((info_.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT ||
            (info_.format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE) {
            float* p = out;
            // n counts frames, so the loop covers n times the channel count samples. NaN and
            // infinities become 0, and 2.5 becomes 1.
            for (sf_count_t i = 0, e = n * info_.channels; i < e; ++i, ++p) {
                float v = *p;
                *p = std::isfinite(v) ? std::max(-1.0f, std::min(1.0f, v)) : 0.0f;
            }
        }
        pos_ += n;
        return n;
    }

    bool setPosition(int64_t frame) override {
        if (!file_) return false;
        if (frame < 0) frame = 0;
        if (frame == pos_) return true;
        sf_count_t r = sf_seek(file_, frame, SEEK_SET);
        if (r < 0) {
            // Some decoders refuse a seek to 0 after their end: start afresh instead.
            if (frame != 0) return false;
            // openDecoder also sets pos_ to 0 and rewinds the memory file. length_ and type_ keep
            // the values Create found.
            closeDecoder();
            if (!openDecoder(nullptr)) return false;
            r = 0;
        }
        // Takes the frame the decoder reports, not the one asked for.
        pos_ = r;
        return true;
    }
    int64_t getPosition() const override { return pos_; }

private:
    SndfileSource(std::string path, std::shared_ptr<const std::string> memory)
        : path_(std::move(path)), memory_(std::move(memory)) {}

    bool openDecoder(std::string* error) {
        // libsndfile wants the format field zero when opening for reading, and a restart would
        // otherwise pass in the old values.
        std::memset(&info_, 0, sizeof info_);
        if (memory_) {
            io_.get_filelen = MemLength;
            io_.seek = MemSeek;
            io_.read = MemRead;
            io_.write = MemWrite;
            io_.tell = MemTell;
            mem_.data = memory_;
            mem_.pos = 0;
            // libsndfile keeps the pointer to mem_ for its callbacks, so mem_ must stay at this
            // address until the handle is closed.
            file_ = sf_open_virtual(&io_, SFM_READ, &info_, &mem_);
        } else {
            file_ = sf_open(path_.c_str(), SFM_READ, &info_);
        }
        pos_ = 0;
        if (!file_) {
            // With no handle to ask, a null argument fetches the error of the failed open.
            SetError(error, std::string("cannot decode: ") + sf_strerror(nullptr));
            return false;
        }
        // The channel limit also bounds the block sizes in countFrames and probe. An unknown
        // length of SF_COUNT_MAX passes here and is resolved in Create.
        if (info_.channels < 1 || info_.channels > kMaxChannels || info_.samplerate < kMinRate ||
            info_.samplerate > kMaxRate || info_.frames <= 0) {
            SetError(error, "the header gives no usable format or length");
            closeDecoder();
            return false;
        }
        return true;
    }

    // Clearing file_ makes a second call harmless, such as the destructor's after a refused
    // header.
    void closeDecoder() {
        if (file_) sf_close(file_);
        file_ = nullptr;
    }

    // Decodes to the end in blocks: 10000 frames come as 4096, 4096 and 1808, then 0 ends the
    // loop. A failed rewind returns 0, which Create treats as no sound.
    int64_t countFrames() {
        std::vector<float> block(static_cast<size_t>(4096 * info_.channels));
        int64_t total = 0, n;
        while (total < kMaxCountedFrames && (n = read(block.data(), 4096)) > 0) total += n;
        return setPosition(0) ? total : 0;
    }

    // Decodes a first block so that a header without sound behind it is refused now.
    bool probe(std::string* error) {
        std::vector<float> block(static_cast<size_t>(kProbeFrames * info_.channels));
        // One frame is enough, so sounds shorter than the block pass.
        if (read(block.data(), kProbeFrames) <= 0) {
            SetError(error, "no sound could be decoded");
            return false;
        }
        // Without this rewind the caller's first read would miss the probed frames.
        if (!setPosition(0)) {
            SetError(error, "the decoder cannot return to the start");
            return false;
        }
        return true;
    }

    std::string path_;
    std::shared_ptr<const std::string> memory_;
    SF_VIRTUAL_IO io_{};
    MemoryFile mem_;
    SNDFILE* file_ = nullptr;
    SF_INFO info_{};
    FileType type_ = FileType::Other;
    int64_t pos_ = 0;
    int64_t length_ = 0;
};

}  // namespace

// Converts through a stack buffer by way of the float read. A chunk holds whole frames only: 2048
// for stereo, 1365 for three channels, where one float stays unused.
int64_t SampleSource::read(int16_t* out, int64_t frames) {
    const int ch = getChannelCount();
    float tmp[4096];
    const int64_t chunk = static_cast<int64_t>(sizeof tmp / sizeof tmp[0]) / ch;
    int64_t done = 0;
    while (done < frames) {
        int64_t want = std::min(chunk, frames - done);
        int64_t n = read(tmp, want);
        if (n <= 0) break;
        for (int64_t i = 0; i < n * ch; ++i) {
            float v = tmp[i] * 32767.0f;
            // Full scale maps to 32767 and -1 to -32767; the clamp keeps any source that exceeds
            // the range from overflowing int16_t.
            v = std::max(-32768.0f, std::min(32767.0f, v));
            out[done * ch + i] = static_cast<int16_t>(std::lrint(v));
        }
        done += n;
        // A short block is taken as the end, which saves another decoder call.
        if (n < want) break;
    }
    return done;
}

RefPtr<SampleSource> SampleSource::OpenFile(const std::string& path, std::string* error) {
    if (path.empty()) {
        SetError(error, "no file name");
        return nullptr;
    }
    std::string resolved = qf::ResolvePath(path);
    if (!qf::FileExists(resolved)) {
        SetError(error, "cannot open the file");
        return nullptr;
    }
    // The resolved path is what the source stores, so reopen does not resolve it again.
    return SndfileSource::Create(resolved, nullptr, error);
}

RefPtr<SampleSource> SampleSource::OpenMemory(const void* data, size_t size, std::string* error) {
    if (!data || size == 0) {
        SetError(error, "the file is empty");
        return nullptr;
    }
    // The copy lets the caller free its buffer on return, and reopened sources share it.
    auto blob = std::make_shared<const std::string>(static_cast<const char*>(data), size);
    return SndfileSource::Create(std::string(), std::move(blob), error);
}

}  // namespace qfal
