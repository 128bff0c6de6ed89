// The sound layer: an output device, decoded sample sources and playing streams, on
// OpenAL Soft (output) and libsndfile (decoding).
//
// Everything is reference counted (RefPtr); the last release of a stream stops its sound
// at once. No callback of any kind runs on an audio thread: a natural end, an underrun or
// a loop is seen by the next call on the stream. Streamed sounds are refilled by a
// feeder thread of the device that only decodes and queues data, so a long frame of the
// main thread does not starve them.
//
// Positions and lengths are in frames of the source (one sample per channel), at the
// source's own rate.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace qfal {

// Intrusive reference count. Objects start at zero; RefPtr takes the first reference.
class RefCounted {
public:
    void ref() const { count_.fetch_add(1, std::memory_order_relaxed); }
    void unref() const {
        if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    int refCount() const { return count_.load(std::memory_order_acquire); }

    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

private:
    friend class Device;
    // Takes a reference only when the object is still alive (count above zero).
    bool tryRef() const {
        int n = count_.load(std::memory_order_acquire);
        while (n > 0)
            if (count_.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
        return false;
    }
    mutable std::atomic<int> count_{0};
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    explicit RefPtr(T* p) : p_(p) {
        if (p_) p_->ref();
    }
    RefPtr(const RefPtr& o) : p_(o.p_) {
        if (p_) p_->ref();
    }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (p_) p_->unref();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

    // Wraps an object whose reference was already taken (no extra ref).
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }

private:
    T* p_ = nullptr;
};

template <class T, class U>
bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() == b.get();
}
template <class T, class U>
bool operator!=(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() != b.get();
}
template <class T>
bool operator==(const RefPtr<T>& a, std::nullptr_t) {
    return !a;
}
template <class T>
bool operator!=(const RefPtr<T>& a, std::nullptr_t) {
    return static_cast<bool>(a);
}

// The container kinds a source may be. Anything else is refused before it is parsed.
enum class FileType { Wav, Aiff, OggVorbis, Flac, Mpeg, Other };

// A decoder over a sound file or a block of memory: WAV (PCM, float, ADPCM...), AIFF,
// Ogg Vorbis/Opus, FLAC, and MP3 behind an ID3 tag. Opening checks the header and
// decodes a first block, so a source that opens has sound in it.
// A source is used by one thread at a time.
class SampleSource : public RefCounted {
public:
    // The path goes through the game's resolver (either separator, any letter case).
    // Null when the file is missing, empty, of another kind, damaged or silent-empty;
    // error (when given) then says why.
    static RefPtr<SampleSource> OpenFile(const std::string& path, std::string* error = nullptr);
    // The bytes are copied.
    static RefPtr<SampleSource> OpenMemory(const void* data, size_t size, std::string* error = nullptr);

    // An independent decoder over the same data, at position 0 (null if that fails).
    virtual RefPtr<SampleSource> reopen() const = 0;

    void getFormat(int& channels, int& sampleRate) const {
        channels = getChannelCount();
        sampleRate = getSampleRate();
    }
    virtual int getChannelCount() const = 0;
    virtual int getSampleRate() const = 0;
    // Frames as the header gives them (a damaged file may end sooner).
    virtual int64_t getLength() const = 0;
    virtual FileType getFileType() const = 0;

    // Interleaved frames at the source's channel count; returns the frames read,
    // 0 at the end. Floats are in [-1, 1].
    virtual int64_t read(float* out, int64_t frames) = 0;
    int64_t read(int16_t* out, int64_t frames);

    virtual bool setPosition(int64_t frame) = 0;
    virtual int64_t getPosition() const = 0;
    bool reset() { return setPosition(0); }
};

class OutputStream;

// An output device. There is one OpenAL device per process: opening while one is open
// gives another reference to it. Null when there is no sound output ("no sound card").
class Device : public RefCounted {
public:
    // name: "" or "default" for the system's default output, else an OpenAL device
    // name. parameters: comma-separated key=value options; "global=false" (the
    // engine's) and unknown keys are accepted and change nothing.
    static RefPtr<Device> Open(const std::string& name = std::string(), const std::string& parameters = std::string());

    // A sound over the source. Buffered: the whole source is decoded now, into memory.
    // Streamed: decoded as it plays, from a private decoder over the same data (the
    // caller's source is left as it is). Null when nothing can be decoded or the
    // device refuses.
    RefPtr<OutputStream> openStream(const RefPtr<SampleSource>& source, bool streaming);
    // OpenFile + openStream.
    RefPtr<OutputStream> openFile(const std::string& path, bool streaming, std::string* error = nullptr);

    std::string getName() const;
    int getOutputRate() const;  // frames per second of the mixer
    // Streams alive on this device.
    int getStreamCount() const;

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    explicit Device(Impl* impl);
    ~Device() override;
    Impl* impl_;
};

// A playing (or ready) sound.
//   play      starts from the current position; nothing when already playing
//   stop      halts and keeps the position
//   reset     goes to position 0; a playing sound goes on playing from there
//   isPlaying false after stop or a natural end, true across repeats, never false
//             because the feeder fell behind
//   a natural end without repeat leaves the sound rewound to 0
// Calls are safe from any one thread (the main thread in this program).
class OutputStream : public RefCounted {
public:
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() = 0;
    void reset() { setPosition(0); }

    virtual void setRepeat(bool repeat) = 0;  // seamless loop
    virtual bool getRepeat() const = 0;

    // Linear gain, clamped to [0, 1]. Cheap: an unchanged value costs no device call.
    virtual void setVolume(float volume) = 0;
    virtual float getVolume() const = 0;

    virtual bool isSeekable() const { return true; }
    virtual int64_t getLength() = 0;    // frames
    virtual int64_t getPosition() = 0;  // frames; accurate to a few milliseconds
    virtual void setPosition(int64_t frame) = 0;

    virtual int getSampleRate() const = 0;
    virtual int getChannelCount() const = 0;
    virtual bool isStreaming() const = 0;
};

using DevicePtr = RefPtr<Device>;
using SampleSourcePtr = RefPtr<SampleSource>;
using OutputStreamPtr = RefPtr<OutputStream>;

// The three opening operations under the names the engine uses.
inline DevicePtr OpenDevice(const std::string& name = std::string(), const std::string& parameters = std::string()) {
    return Device::Open(name, parameters);
}
inline SampleSourcePtr OpenSampleSource(const std::string& path) { return SampleSource::OpenFile(path); }
inline OutputStreamPtr OpenSound(const DevicePtr& device, const SampleSourcePtr& source, bool streaming) {
    if (!device || !source) return OutputStreamPtr();
    return device->openStream(source, streaming);
}

}  // namespace qfal
