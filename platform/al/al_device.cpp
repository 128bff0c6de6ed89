// The output device and its streams, on OpenAL Soft.
//
// One ALC device and context per process. Streams keep their own play state: the
// OpenAL source is paused (never stopped) by stop(), so the position stays, and an
// OpenAL "stopped" is read as either a natural end or, for a streamed sound, an
// underrun to recover from.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "al/qf_al.h"

namespace qfal {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStreamBuffers = 4;
constexpr int kSources = 2048;
// A buffered sound is refused beyond this many decoded frames (about 25 minutes of
// stereo at 44.1 kHz): a damaged header must not make us allocate without end.
constexpr int64_t kMaxBufferedFrames = int64_t(1) << 26;

std::mutex g_deviceLock;
std::condition_variable g_deviceGone;
Device* g_device = nullptr;  // the open device, not counted

// Mono and stereo pass through; more channels are folded to stereo (even channels
// left, odd channels right).
int OutputChannels(int channels) { return channels <= 2 ? channels : 2; }

void ConvertFrames(const float* in, int64_t frames, int channels, int16_t* out) {
    auto toInt = [](float v) {
        v *= 32767.0f;
        v = std::max(-32768.0f, std::min(32767.0f, v));
        return static_cast<int16_t>(v < 0 ? v - 0.5f : v + 0.5f);
    };
    if (channels <= 2) {
        for (int64_t i = 0, n = frames * channels; i < n; ++i) out[i] = toInt(in[i]);
        return;
    }
    const int left = (channels + 1) / 2, right = channels / 2;
    for (int64_t f = 0; f < frames; ++f) {
        float l = 0, r = 0;
        for (int c = 0; c < channels; ++c) (c % 2 ? r : l) += in[f * channels + c];
        out[f * 2] = toInt(l / left);
        out[f * 2 + 1] = toInt(r / right);
    }
}

// A fixed ring of at most N items: the stream's queue bookkeeping allocates nothing.
template <class T, size_t N>
class Ring {
public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    T& operator[](size_t i) { return items_[(head_ + i) % N]; }
    const T& operator[](size_t i) const { return items_[(head_ + i) % N]; }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[count_ - 1]; }
    // When full, the oldest item makes room.
    void push_back(const T& v) {
        if (count_ == N) pop_front();
        items_[(head_ + count_) % N] = v;
        ++count_;
    }
    void pop_front() {
        head_ = (head_ + 1) % N;
        --count_;
    }
    void clear() { head_ = count_ = 0; }

private:
    T items_[N] = {};
    size_t head_ = 0, count_ = 0;
};

ALenum AlFormat(int outChannels) { return outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

}  // namespace

class StreamBase;

struct Device::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    int rate = 44100;
    int refresh = 50;
    bool directChannels = false;
    LPALGETSOURCEI64VSOFT getSourcei64v = nullptr;
    PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;

    std::mutex listLock;
    std::vector<StreamBase*> streamed;  // fed by the feeder thread
    std::atomic<int> streamCount{0};

    std::mutex feederLock;
    std::condition_variable feederWake;
    bool quit = false;
    std::thread feeder;

    // Makes the device's context current for the calling thread.
    void bind() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }
    void feederLoop();
};

// What both kinds of stream share: the source, the lock, the volume and the smoothing
// of the position between mixer updates.
class StreamBase : public OutputStream {
public:
    StreamBase(const RefPtr<Device>& device, int rate, int channels)
        : device_(device), d_(device->impl()), rate_(rate), channels_(channels) {
        // The mixer moves source offsets once per update; between updates the position
        // is carried on by the clock, never further than one update.
        maxLead_ = std::max<int64_t>(1, rate_ / std::max(1, d_->refresh) + 1);
        d_->streamCount.fetch_add(1);
    }
    ~StreamBase() override {
        d_->bind();
        if (source_) {
            alSourceStop(source_);
            alSourcei(source_, AL_BUFFER, 0);
            alDeleteSources(1, &source_);
        }
        d_->streamCount.fetch_sub(1);
    }

    bool createSource() {
        d_->bind();
        alGetError();
        alGenSources(1, &source_);
        if (alGetError() != AL_NO_ERROR) {
            source_ = 0;
            return false;
        }
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
        if (d_->directChannels) alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        alSourcef(source_, AL_GAIN, volume_);
        return true;
    }

    void setVolume(float volume) override {
        if (!(volume > 0.0f)) volume = 0.0f;  // NaN too
        if (volume > 1.0f) volume = 1.0f;
        std::lock_guard<std::mutex> g(lock_);
        if (volume == volume_) return;
        volume_ = volume;
        d_->bind();
        alSourcef(source_, AL_GAIN, volume_);
    }
    float getVolume() const override {
        std::lock_guard<std::mutex> g(lock_);
        return volume_;
    }
    int getSampleRate() const override { return rate_; }
    int getChannelCount() const override { return channels_; }

protected:
    ALint stateLocked() const {
        ALint state = AL_INITIAL;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state;
    }

    struct Offset {
        int64_t mixed = 0;    // frames from the start of the buffer (queue) mixed so far
        int64_t latency = 0;  // frames of that the device has not yet let out
    };
    Offset alOffsetLocked() const {
        Offset o;
        if (d_->getSourcei64v) {
            ALint64SOFT v[2] = {0, 0};
            d_->getSourcei64v(source_, AL_SAMPLE_OFFSET_LATENCY_SOFT, v);
            o.mixed = std::max<int64_t>(0, v[0] >> 32);
            o.latency = std::max<int64_t>(0, static_cast<int64_t>(static_cast<double>(v[1]) * rate_ / 1e9));
        } else {
            ALint off = 0;
            alGetSourcei(source_, AL_SAMPLE_OFFSET, &off);
            o.mixed = std::max(0, off);
        }
        return o;
    }

    // After a seek, a rewind or an end the position starts again from there; otherwise
    // it only grows.
    void restartSmoothingAt(int64_t frame) {
        smoothValid_ = true;
        anchorValid_ = false;
        lastRaw_ = frame;
        returned_ = frame;
    }

    // raw: the position heard now as the mixer reports it; running: the source plays.
    // The mixer moves the offset once per update, and a mixer thread that wakes late
    // reports late, so raw lags the true position by anything up to an update and a
    // bit. The true position is raw at its least lagging: the clock keeps the best
    // (greatest) offset of raw against the system clock seen lately, lets it slip
    // slowly (device clocks drift), and never runs more than two updates ahead of
    // raw (the mixer may stall). It never goes back: after a resume it holds until the
    // sound that was still in the device has been heard.
    int64_t smoothLocked(int64_t raw, bool running, int64_t length, bool wraps, int64_t latency) {
        const Clock::time_point now = Clock::now();
        const bool continuous = smoothValid_ && raw >= lastRaw_ - (maxLead_ + latency);
        smoothValid_ = true;
        lastRaw_ = raw;
        if (!continuous) returned_ = raw;  // a seek, a rewind or a loop
        if (!running || !continuous) anchorValid_ = false;
        if (!running) {
            returned_ = std::max(returned_, raw);
            return returned_;
        }
        const double t = std::chrono::duration<double>(now - epoch_).count();
        const double candidate = static_cast<double>(raw) - t * rate_;
        if (!anchorValid_ || candidate > anchor_) {
            anchor_ = candidate;
            anchorValid_ = true;
        } else {
            const double slip = kSlipPerSecond * std::chrono::duration<double>(now - lastTime_).count() * rate_;
            anchor_ = std::max(candidate, anchor_ - slip);
        }
        lastTime_ = now;
        int64_t est = static_cast<int64_t>(t * rate_ + anchor_);
        est = std::max(raw, std::min(est, raw + 2 * maxLead_));
        if (length > 0 && est >= length) {
            if (wraps) return est - length;
            est = length;
        }
        returned_ = std::max(returned_, est);
        return returned_;
    }

    RefPtr<Device> device_;
    Device::Impl* d_;
    const int rate_;
    const int channels_;
    ALuint source_ = 0;
    mutable std::mutex lock_;
    float volume_ = 1.0f;
    bool playing_ = false;
    bool repeat_ = false;

private:
    // How fast the clock may fall back towards a lagging mixer, in seconds per second.
    static constexpr double kSlipPerSecond = 0.01;

    int64_t maxLead_ = 1;
    bool smoothValid_ = false;
    int64_t lastRaw_ = 0;
    int64_t returned_ = 0;
    bool anchorValid_ = false;
    double anchor_ = 0;  // frames: position = seconds since epoch_ x rate + anchor_
    Clock::time_point epoch_ = Clock::now();
    Clock::time_point lastTime_;
};

// The whole sound decoded into one buffer; looping is the source's own.
class BufferedStream final : public StreamBase {
public:
    BufferedStream(const RefPtr<Device>& device, int rate, int channels) : StreamBase(device, rate, channels) {}
    ~BufferedStream() override {
        d_->bind();
        if (source_) {
            alSourceStop(source_);
            alSourcei(source_, AL_BUFFER, 0);
        }
        if (buffer_) alDeleteBuffers(1, &buffer_);
    }

    bool load(SampleSource& src) {
        const int ch = src.getChannelCount();
        const int outCh = OutputChannels(ch);
        std::vector<int16_t> pcm;
        pcm.reserve(static_cast<size_t>(std::min<int64_t>(src.getLength(), kMaxBufferedFrames) * outCh));
        std::vector<float> tmp(static_cast<size_t>(4096 * ch));
        std::vector<int16_t> conv(static_cast<size_t>(4096 * outCh));
        int64_t frames = 0;
        for (;;) {
            int64_t n = src.read(tmp.data(), 4096);
            if (n <= 0) break;
            if (frames + n > kMaxBufferedFrames) return false;
            ConvertFrames(tmp.data(), n, ch, conv.data());
            pcm.insert(pcm.end(), conv.begin(), conv.begin() + n * outCh);
            frames += n;
        }
        if (frames == 0) return false;
        if (!createSource()) return false;
        alGetError();
        alGenBuffers(1, &buffer_);
        if (alGetError() != AL_NO_ERROR) {
            buffer_ = 0;
            return false;
        }
        alBufferData(buffer_, AlFormat(outCh), pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), rate_);
        if (alGetError() != AL_NO_ERROR) return false;
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
        length_ = frames;
        return alGetError() == AL_NO_ERROR;
    }

    void play() override {
        std::lock_guard<std::mutex> g(lock_);
        d_->bind();
        pollLocked();
        if (playing_) return;
        if (stateLocked() != AL_PAUSED && pending_ > 0)
            alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(pending_));
        alSourcePlay(source_);
        pending_ = 0;
        playing_ = true;
    }
    void stop() override {
        std::lock_guard<std::mutex> g(lock_);
        d_->bind();
        pollLocked();
        if (!playing_) return;
        alSourcePause(source_);
        playing_ = false;
    }
    bool isPlaying() override {
        std::lock_guard<std::mutex> g(lock_);
        d_->bind();
        pollLocked();
        return playing_;
    }
    void setRepeat(bool repeat) override {
        std::lock_guard<std::mutex> g(lock_);
        d_->bind();
        repeat_ = repeat;
        alSourcei(source_, AL_LOOPING, repeat ? AL_TRUE : AL_FALSE);
    }
    bool getRepeat() const override {
        std::lock_guard<std::mutex> g(lock_);
        return repeat_;
    }
    int64_t getLength() override { return length_; }
    int64_t getPosition() override {
        std::lock_guard<std::mutex> g(lock_);
        d_->bind();
        pollLocked();
        ALint state = stateLocked();
        if (state == AL_PLAYING || state == AL_PAUSED) {
            const bool running = state == AL_PLAYING;
            Offset o = alOffsetLocked();
            if (running && o.mixed < lastMixed_) wrapped_ = true;
            lastMixed_ = o.mixed;
            int64_t heard = o.mixed - (running ? o.latency : 0);
            if (heard < 0) heard = (repeat_ && wrapped_) ? heard + length_ : 0;
            return smoothLocked(std::min(heard, length_), running, length_, repeat_, o.latency);
        }
        return pending_;
    }
    void setPosition(int64_t frame) override {
        std::lock_guard<std::mutex> g(lock_);
        d_->bind();
        pollLocked();
        frame = std::max<int64_t>(0, std::min(frame, length_ - 1));
        ALint state = stateLocked();
        startOverLocked(frame);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
            pending_ = 0;
        } else {
            pending_ = frame;
        }
    }
    bool isStreaming() const override { return false; }

private:
    // A source that stopped by itself has ended: rewind it.
    void pollLocked() {
        if (!playing_) return;
        ALint state = stateLocked();
        if (state == AL_STOPPED || state == AL_INITIAL) {
            playing_ = false;
            alSourceRewind(source_);
            pending_ = 0;
            startOverLocked(0);
        }
    }

    void startOverLocked(int64_t frame) {
        restartSmoothingAt(frame);
        wrapped_ = false;
        lastMixed_ = frame;
    }

    ALuint buffer_ = 0;
    int64_t length_ = 0;
    int64_t pending_ = 0;  // where the next play starts when the source is not paused
    int64_t lastMixed_ = 0;
    bool wrapped_ = false;  // a looping sound has been round once (for the latency)
};

// Decoded as it plays: a short queue of buffers refilled by the device's feeder thread
// (and by every call on the stream).
class StreamedStream final : public StreamBase {
public:
    StreamedStream(const RefPtr<Device>& device, int rate, int channels) : StreamBase(device, rate, channels) {}
    ~StreamedStream() override {
        {
            std::lock_guard<std::mutex> g(d_->listLock);
            auto& v = d_->streamed;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
        d_->bind();
        if (source_) {
            alSourceStop(source_);
            alSourcei(source_, AL_BUFFER, 0);
        }
        if (buffersMade_) alDeleteBuffers(kStreamBuffers, buffers_);
    }

    bool init(RefPtr<SampleSource> decoder) {
        decoder_ = std::move(decoder);
        length_ = decoder_->getLength();
        inChannels_ = decoder_->getChannelCount();
        outChannels_ = OutputChannels(inChannels_);
        bufferFrames_ = std::max(2048, rate_ / 10);
        floats_.resize(static_cast<size_t>(bufferFrames_ * inChannels_));
        ints_.resize(static_cast<size_t>(bufferFrames_ * outChannels_));
        if (!createSource()) return false;
        alGetError();
        alGenBuffers(kStreamBuffers, buffers_);
        if (alGetError() != AL_NO_ERROR) return false;
        buffersMade_ = true;
        free_.assign(buffers_, buffers_ + kStreamBuffers);
        // Decode the first block now: a stream that opens has sound to give.
        {
            std::lock_guard<std::mutex> g(lock_);
            fillLocked(1);
            if (queue_.empty()) return false;
        }
        std::lock_guard<std::mutex> g(d_->listLock);
        d_->streamed.push_back(this);
        return true;
    }

    void play() override {
        std::lock_guard<std::mutex> g(lock_);
        d_->bind();
        serviceLocked();
        if (playing_) return;
        if (stateLocked() == AL_PAUSED) {
            alSourcePlay(source_);
            playing_ = true;
            return;
        }
        fillLocked(kStreamBuffers);
        if (queue_.empty() && headPos_ != 0) {  // at the very end: play from the start
            flushLocked(0);
            fillLocked(kStreamBuffers);
        }
        if (queue_.empty()) return;
        alSourcePlay(source_);
        playing_ = true;
    }
    void stop() override {
        std::lock_guard<std::mutex> g(lock_);
        d_->bind();
        serviceLocked();
        if (!playing_) return;
        alSourcePause(source_);
        playing_ = false;
    }
    bool isPlaying() override {
        std::lock_guard<std::mutex> g(lock_);
        d_->bind();
        serviceLocked();
        return playing_;
    }
    void setRepeat(bool repeat) override {
        std::lock_guard<std::mutex> g(lock_);
        repeat_ = repeat;
    }
    bool getRepeat() const override {
        std::lock_guard<std::mutex> g(lock_);
        return repeat_;
    }
    int64_t getLength() override {
        std::lock_guard<std::mutex> g(lock_);
        return length_;
    }
    int64_t getPosition() override {
        std::lock_guard<std::mutex> g(lock_);
        d_->bind();
        serviceLocked();
        if (queue_.empty()) return headPos_;
        ALint state = stateLocked();
        if (state != AL_PLAYING && state != AL_PAUSED) return queue_.front().start;
        const bool running = state == AL_PLAYING;
        Offset o = alOffsetLocked();
        int64_t heard = o.mixed - (running ? o.latency : 0);
        int64_t raw;
        if (heard >= 0) {
            raw = queue_.back().start + queue_.back().frames;
            for (size_t i = 0; i < queue_.size(); ++i) {
                const Queued& q = queue_[i];
                if (heard < q.frames) {
                    raw = q.start + heard;
                    break;
                }
                heard -= q.frames;
            }
        } else {
            // Still hearing buffers that were already taken back from the source.
            int64_t back = -heard;
            raw = history_.empty() ? queue_.front().start : history_.front().start;
            for (size_t i = history_.size(); i-- > 0;) {
                const Queued& h = history_[i];
                if (back <= h.frames) {
                    raw = h.start + h.frames - back;
                    break;
                }
                back -= h.frames;
            }
        }
        return smoothLocked(raw, running, length_, repeat_, o.latency);
    }
    void setPosition(int64_t frame) override {
        std::lock_guard<std::mutex> g(lock_);
        d_->bind();
        serviceLocked();
        frame = std::max<int64_t>(0, std::min(frame, length_));
        flushLocked(frame);
        if (playing_) {
            fillLocked(kStreamBuffers);
            if (queue_.empty()) {
                endLocked();
                return;
            }
            alSourcePlay(source_);
        }
    }
    bool isStreaming() const override { return true; }

    // The feeder's work: refill, recover from an underrun, notice the end.
    void feed() {
        std::lock_guard<std::mutex> g(lock_);
        if (playing_) serviceLocked();
    }

private:
    struct Queued {
        ALuint id;
        int64_t start;  // source frame of the buffer's first frame
        int64_t frames;
    };

    void serviceLocked() {
        if (!playing_) return;
        ALint state = stateLocked();
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed && !queue_.empty(); ++i) {
            ALuint id = 0;
            alSourceUnqueueBuffers(source_, 1, &id);
            const Queued q = queue_.front();
            headPos_ = q.start + q.frames;
            history_.push_back(q);
            queue_.pop_front();
            free_.push_back(id);
        }
        fillLocked(kStreamBuffers);
        if (state == AL_STOPPED) {
            if (!queue_.empty()) alSourcePlay(source_);  // the feeder fell behind: carry on
            else endLocked();
        }
    }

    // Natural end: halted and rewound.
    void endLocked() {
        playing_ = false;
        flushLocked(0);
    }

    // Empties the queue and puts the decoder at frame.
    void flushLocked(int64_t frame) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        for (size_t i = 0; i < queue_.size(); ++i) free_.push_back(queue_[i].id);
        queue_.clear();
        history_.clear();
        seekDecoderLocked(frame);
        headPos_ = decodePos_;
        restartSmoothingAt(headPos_);
    }

    void seekDecoderLocked(int64_t frame) {
        if (!decoder_->setPosition(frame)) {
            RefPtr<SampleSource> fresh = decoder_->reopen();
            if (fresh) decoder_ = fresh;
            frame = decoder_->getPosition();
        }
        decodePos_ = frame;
        drained_ = false;
    }

    // Decodes into at most `count` free buffers. A buffer never spans the loop point,
    // so each one maps to one run of source frames.
    void fillLocked(int count) {
        bool restarted = false;
        while (count > 0 && !free_.empty()) {
            if (drained_) {
                if (!repeat_ || restarted || decodePos_ == 0) break;
                seekDecoderLocked(0);
                restarted = true;
            }
            int64_t n = decoder_->read(floats_.data(), bufferFrames_);
            if (n <= 0) {
                // The true end; a damaged file may end before its header says.
                if (decodePos_ > 0) length_ = decodePos_;
                drained_ = true;
                continue;
            }
            restarted = false;
            ConvertFrames(floats_.data(), n, inChannels_, ints_.data());
            ALuint id = free_.back();
            free_.pop_back();
            alBufferData(id, AlFormat(outChannels_), ints_.data(),
                         static_cast<ALsizei>(n * outChannels_ * sizeof(int16_t)), rate_);
            alSourceQueueBuffers(source_, 1, &id);
            queue_.push_back(Queued{id, decodePos_, n});
            decodePos_ += n;
            if (decodePos_ > length_) length_ = decodePos_;
            --count;
        }
    }

    RefPtr<SampleSource> decoder_;
    int inChannels_ = 1, outChannels_ = 1;
    int bufferFrames_ = 4096;
    int64_t length_ = 0;
    int64_t decodePos_ = 0;  // next frame the decoder gives
    int64_t headPos_ = 0;    // position when nothing is queued
    bool drained_ = false;
    ALuint buffers_[kStreamBuffers] = {};
    bool buffersMade_ = false;
    std::vector<ALuint> free_;
    Ring<Queued, kStreamBuffers> queue_;
    Ring<Queued, kStreamBuffers> history_;  // the last buffers played, newest last
    std::vector<float> floats_;
    std::vector<int16_t> ints_;
};

void Device::Impl::feederLoop() {
    if (setThreadContext) setThreadContext(context);
    std::unique_lock<std::mutex> wait(feederLock);
    while (!quit) {
        feederWake.wait_for(wait, std::chrono::milliseconds(15));
        if (quit) break;
        wait.unlock();
        {
            std::lock_guard<std::mutex> g(listLock);
            for (StreamBase* s : streamed) static_cast<StreamedStream*>(s)->feed();
        }
        wait.lock();
    }
    if (setThreadContext) setThreadContext(nullptr);
}

Device::Device(Impl* impl) : impl_(impl) {}

Device::~Device() {
    std::lock_guard<std::mutex> g(g_deviceLock);
    {
        std::lock_guard<std::mutex> f(impl_->feederLock);
        impl_->quit = true;
    }
    impl_->feederWake.notify_all();
    if (impl_->feeder.joinable()) impl_->feeder.join();
    if (alcGetCurrentContext() == impl_->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
    delete impl_;
    if (g_device == this) g_device = nullptr;
    g_deviceGone.notify_all();
}

RefPtr<Device> Device::Open(const std::string& name, const std::string& parameters) {
    // Parameters only tune; none of the known ones changes anything here.
    (void)parameters;
    std::unique_lock<std::mutex> g(g_deviceLock);
    // A device whose last reference is going away is closed before a new one opens:
    // two devices would fight over the same output.
    while (g_device) {
        if (g_device->tryRef()) return RefPtr<Device>::adopt(g_device);
        g_deviceGone.wait(g);
    }

    const char* wanted = (name.empty() || name == "default" || name == "autodetect") ? nullptr : name.c_str();
    ALCdevice* dev = alcOpenDevice(wanted);
    if (!dev) return nullptr;
    // Every loaded sound keeps a source, and a game loads hundreds: ask for more than
    // the default 256.
    const ALCint attributes[] = {ALC_MONO_SOURCES, kSources / 2, ALC_STEREO_SOURCES, kSources / 2, 0};
    ALCcontext* ctx = alcCreateContext(dev, attributes);
    if (!ctx) {
        alcCloseDevice(dev);
        return nullptr;
    }
    alcMakeContextCurrent(ctx);

    auto* impl = new Impl;
    impl->device = dev;
    impl->context = ctx;
    const ALCchar* spec = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    impl->name = spec ? spec : "";
    ALCint v = 0;
    alcGetIntegerv(dev, ALC_FREQUENCY, 1, &v);
    if (v > 0) impl->rate = v;
    v = 0;
    alcGetIntegerv(dev, ALC_REFRESH, 1, &v);
    if (v > 0) impl->refresh = v;
    impl->directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    if (alIsExtensionPresent("AL_SOFT_source_latency") == AL_TRUE)
        impl->getSourcei64v = reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
    if (alcIsExtensionPresent(dev, "ALC_EXT_thread_local_context") == ALC_TRUE)
        impl->setThreadContext =
            reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(dev, "alcSetThreadContext"));

    Device* d = new Device(impl);
    g_device = d;
    impl->feeder = std::thread([impl] { impl->feederLoop(); });
    return RefPtr<Device>(d);
}

RefPtr<OutputStream> Device::openStream(const RefPtr<SampleSource>& source, bool streaming) {
    if (!source) return nullptr;
    RefPtr<SampleSource> own = source->reopen();
    RefPtr<Device> self(this);
    if (streaming) {
        if (!own) return nullptr;
        RefPtr<StreamedStream> s(new StreamedStream(self, own->getSampleRate(), own->getChannelCount()));
        if (!s->init(own)) return nullptr;
        return s;
    }
    // Without a private decoder, decode the caller's source and put it back where it was.
    SampleSource& src = own ? *own : *source;
    int64_t keep = src.getPosition();
    if (!own) src.reset();
    RefPtr<BufferedStream> s(new BufferedStream(self, src.getSampleRate(), src.getChannelCount()));
    bool ok = s->load(src);
    if (!own) src.setPosition(keep);
    if (!ok) return nullptr;
    return s;
}

RefPtr<OutputStream> Device::openFile(const std::string& path, bool streaming, std::string* error) {
    RefPtr<SampleSource> src = SampleSource::OpenFile(path, error);
    if (!src) return nullptr;
    RefPtr<OutputStream> s = openStream(src, streaming);
    if (!s && error) *error = "the device could not make a stream of it";
    return s;
}

std::string Device::getName() const { return impl_->name; }
int Device::getOutputRate() const { return impl_->rate; }
int Device::getStreamCount() const { return impl_->streamCount.load(); }

}  // namespace qfal
