/*
 * Plays an Ogg Theora movie as an entity: it decodes frames into a texture and draws that texture
 * as a sprite. PlayMovie opens the file, reads the headers, picks one video stream and sets up the
 * texture and an optional separate sound. Update then compares the time of the decoded frame with
 * the sound's position, or with its own clock, and feeds packets to the decoder until the picture
 * has caught up. ConvertPicture writes the result into the texture, with colour key and soft edges
 * if they are on. ReleaseAll clears up and leaves the object ready for another PlayMovie.
 */
#include "engine/Movie/MovieEntity.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Entities/DrawHelpers.h"
#include "hgesprite.h"
#include "qf_files.h"

namespace QuorFramework {

// One logical stream of the Ogg file.
struct CMovieEntity::SStream {
    explicit SStream(int32_t serialNo) : serial(serialNo) {
        ogg_stream_init(&state, serialNo);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~SStream() {
        if (decoder) th_decode_free(decoder);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        ogg_stream_clear(&state);
    }
    // The libogg and libtheora handles are freed by the destructor, so a copy would free them
    // twice.
    SStream(const SStream&) = delete;
    SStream& operator=(const SStream&) = delete;

    int32_t serial;
    ogg_stream_state state;
    int kind = 2;  // 2 not (yet) known to be Theora, 1 Theora
    bool active = true;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
};

namespace {
constexpr int kReadChunk = 4096;
// The most pixels a texture holds: a larger frame could never be shown, and its decoder
// alone would take gigabytes.
constexpr uint64_t kMaxFramePixels = 4096u * 4096u;

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

HGE* PlatformOf(const CEngine* engine) { return engine ? engine->GetHGE() : nullptr; }
}  // namespace

CMovieEntity::CMovieEntity() { ogg_sync_init(&m_sync); }

CMovieEntity::~CMovieEntity() {
    // StopMovie goes first because ReleaseAll still resets m_sync.
    StopMovie();
    ogg_sync_clear(&m_sync);
}

// ---------------------------------------------------------------- settings

void CMovieEntity::SetAlpha(bool enabled, int channel) {
    m_keyEnabled = enabled;
    // ApplyColorKey uses the channel as an index into red, green and blue (0, 1, 2), so it must
    // stay in that range.
    m_keyChannel = std::clamp(channel, 0, 2);
}

void CMovieEntity::SetAlphaSettings(int threshold, int boost, int saturation) {
    m_keyThreshold = uint8_t(std::clamp(threshold, 0, 255));
    m_keyBoost = uint8_t(std::clamp(boost, 0, 255));
    m_keySaturation = uint8_t(std::clamp(saturation, 0, 255));
}

void CMovieEntity::SetSoftSizeXY(int x, int y) {
    // The widths in pixels of the faded borders; 0 turns the fade of that direction off, since no
    // pixel then counts as border in ConvertPicture.
    m_softSizeX = x;
    m_softSizeY = y;
}

void CMovieEntity::SetUseSfxVolume(bool useSfxVolume) {
    m_useSfxVolume = useSfxVolume;
    ApplyVolume();
}

void CMovieEntity::ApplyVolume() {
    // Update calls this again and again while a sound exists, so a changed volume setting is
    // followed during playback.
    if (!m_sound || !m_pEngine) return;
    AudioManager* audio = m_pEngine->GetAudioManager();
    if (!audio) return;
    m_sound->setVolume(m_useSfxVolume ? audio->GetSoundVolume() : audio->GetMusicVolume());
}

// ---------------------------------------------------------------- playing

int CMovieEntity::PlayMovie(const std::string& movieFile, const std::string& soundFile) {
    // Returns -1 and changes nothing while a movie plays, 0 when the file or a usable video stream
    // is missing, and 1 once playback has begun.
    if (m_playing) return -1;
    // An ended movie whose last picture is still held goes first.
    ReleaseAll();

    m_movieFile = movieFile;
    m_soundFile = soundFile;
    if (!OpenMovieFile()) {
        CHtmlLog::Instance().Warning("Can't open movie file: " + movieFile);
        return 0;
    }
    ogg_sync_reset(&m_sync);
    ReadHeaders();
    if (!ChooseVideoStream()) {
        CHtmlLog::Instance().Warning("Can't find theora stream in file: " + movieFile);
        ReleaseAll();
        return 0;
    }
    CreateFrameTexture();
    // A sound that cannot be opened does not stop the movie; Update then runs on its own clock.
    OpenSound();
    m_playing = true;
    m_clock = 0.0;
    m_lastGranule = 0;
    return 1;
}

void CMovieEntity::StopMovie() {
    m_playing = false;
    ReleaseAll();
}

bool CMovieEntity::OpenMovieFile() {
    if (m_file.is_open()) m_file.close();
    m_file.clear();
    const std::string path = qf::ResolvePath(m_movieFile);
    // A folder opens as a stream on Linux but has nothing to read.
    if (m_movieFile.empty() || !qf::FileExists(path)) return false;
    m_file.open(path, std::ios::in | std::ios::binary);
    if (!m_file.is_open()) return false;
    m_file.seekg(0, std::ios::beg);
    return true;
}

void CMovieEntity::OpenSound() {
    m_sound.reset();
    if (m_soundFile.empty() || !m_pEngine || !m_pEngine->GetAudioManager()) return;
    // The default device is only probed: the sound plays on the engine's.
    if (!qfal::OpenDevice()) return;
    qfal::DevicePtr device = m_pEngine->GetAudioManager()->GetDevice();
    qfal::SampleSourcePtr source = qfal::OpenSampleSource(m_soundFile);
    if (!device || !source) return;
    source->getFormat(m_soundChannels, m_soundSampleRate);
    // Streamed: a long soundtrack is decoded as it plays, not all at once here.
    qfal::OutputStreamPtr sound = qfal::OpenSound(device, source, true);
    if (!sound) return;
    m_sound = sound;
    m_sound->setRepeat(false);
    m_sound->play();
    ApplyVolume();
}

// Fetches the next whole page from the sync buffer and refills that buffer from the file in chunks
// as needed. The page points into m_sync's memory, so callers must hand it to ogg_stream_pagein
// before they ask for another one.
bool CMovieEntity::ReadPage(ogg_page* page) {
    for (;;) {
        const int got = ogg_sync_pageout(&m_sync, page);
        if (got == 1) return true;
        if (got < 0) continue;  // bytes skipped to find the next page
        char* buffer = m_file.is_open() ? ogg_sync_buffer(&m_sync, kReadChunk) : nullptr;
        std::streamsize count = 0;
        if (buffer) {
            m_file.read(buffer, kReadChunk);
            count = m_file.gcount();
            ogg_sync_wrote(&m_sync, long(count));
        }
        if (count <= 0) {
            // The end of the file: one last request decides.
            int last;
            // Pages may still lie in the buffer after the last read; damaged bytes before them
            // give negative results and are stepped over until 1 or 0 comes.
            while ((last = ogg_sync_pageout(&m_sync, page)) < 0) {}
            return last == 1;
        }
    }
}

void CMovieEntity::ReadHeaders() {
    ogg_page page;
    while (ReadPage(&page)) {
        const int32_t serial = ogg_page_serialno(&page);
        auto it = m_streams.find(serial);
        if (it == m_streams.end()) {
            // A page of a stream that never began is dropped.
            if (!ogg_page_bos(&page)) continue;
            it = m_streams.emplace(serial, std::make_unique<SStream>(serial)).first;
        }
        SStream& stream = *it->second;
        ogg_stream_pagein(&stream.state, &page);
        ogg_packet packet;
        for (;;) {
            // Packets are peeked at first and taken out after the check, because the first video
            // packet must still be in the stream when Update asks for it.
            const int peeked = ogg_stream_packetpeek(&stream.state, &packet);
            if (peeked == 0) break;
            if (peeked < 0) {
                ogg_stream_packetout(&stream.state, &packet);  // steps over the gap
                continue;
            }
            const int result = th_decode_headerin(&stream.info, &stream.comment, &stream.setup, &packet);
            if (result == TH_ENOTFORMAT) {
                ogg_stream_packetout(&stream.state, &packet);
            } else if (result > 0) {
                stream.kind = 1;
                ogg_stream_packetout(&stream.state, &packet);
            } else {
                return;  // the first video packet (or a broken header) stays for playback
            }
        }
    }
}

// Takes the first Theora stream whose size fits and that yields a decoder, and marks the others
// inactive so that their pages are not collected during playback.
bool CMovieEntity::ChooseVideoStream() {
    m_pVideoStream = nullptr;
    for (auto& entry : m_streams) {
        SStream& stream = *entry.second;
        // Multiplied in 64 bits, as two large 32-bit sizes could wrap round to a small product and
        // pass. A 1920 by 1088 frame has 2088960 pixels and stays under the limit of 16777216.
        const bool fits = uint64_t(stream.info.frame_width) * stream.info.frame_height <= kMaxFramePixels;
        if (!m_pVideoStream && stream.kind == 1 && fits) {
            // Headers that stopped short give no decoder: not a usable Theora stream.
            stream.decoder = th_decode_alloc(&stream.info, stream.setup);
            if (stream.decoder) {
                int level = 0;
                th_decode_ctl(stream.decoder, TH_DECCTL_SET_PPLEVEL, &level, sizeof level);
                m_pVideoStream = &stream;
                continue;
            }
        }
        stream.active = false;
    }
    return m_pVideoStream != nullptr;
}

bool CMovieEntity::CreateFrameTexture() {
    HGE* hge = PlatformOf(m_pEngine);
    delete m_pSprite;
    m_pSprite = nullptr;
    if (m_texture && hge) hge->Texture_Free(m_texture);
    m_texture = 0;
    if (!hge || !m_pVideoStream) return false;
    // The visible picture, not the padded frame around it.
    const int width = int(m_pVideoStream->info.pic_width);
    // Theora pads frames to multiples of 16, so a picture 1080 high sits in a frame 1088 high; the
    // texture gets the 1080.
    const int height = int(m_pVideoStream->info.pic_height);
    m_texture = hge->Texture_Create(width, height);
    if (!m_texture) return false;
    m_pSprite = new hgeSprite(m_texture, 0.0f, 0.0f, float(width), float(height));
    m_pSprite->SetHotSpot(float(width / 2), float(height / 2));
    return true;
}

// Gives the next packet of the chosen stream and reads further pages when its state runs dry. The
// first call after ReadHeaders finds the packet that was left there. False means the end of the
// file.
bool CMovieEntity::NextVideoPacket(ogg_packet* packet) {
    for (;;) {
        const int got = ogg_stream_packetout(&m_pVideoStream->state, packet);
        if (got > 0) return true;
        if (got < 0) continue;  // a gap in the stream
        ogg_page page;
        if (!ReadPage(&page)) return false;
        auto it = m_streams.find(ogg_page_serialno(&page));
        // Other streams, and streams that began after the headers, are dropped.
        if (it == m_streams.end() || !it->second->active) continue;
        ogg_stream_pagein(&it->second->state, &page);
    }
}

void CMovieEntity::Update(float dt) {
    if (!m_playing || !m_pVideoStream) return;
    m_clock += double(dt);
    double target = m_clock;
    bool soundEnded = false;
    if (m_sound) {
        const double rate = m_soundSampleRate > 0 ? double(m_soundSampleRate) : double(m_sound->getSampleRate());
        if (rate > 0.0) {
            // The sound leads: position 88200 at 44100 per second makes the target 2.0 seconds,
            // which keeps the picture in step with what is heard.
            target = double(m_sound->getPosition()) / rate;
            if (!m_sound->isPlaying()) {
                target = double(m_sound->getLength()) / rate;
                // Makes the loop below run past the target until the packets are used up, so the
                // movie ends with its sound.
                soundEnded = true;
            }
        }
        ApplyVolume();
    }

    th_dec_ctx* decoder = m_pVideoStream->decoder;
    const th_info& info = m_pVideoStream->info;
    double frameEnd = th_granule_time(decoder, m_lastGranule);
    if (frameEnd >= target && !soundEnded) return;

    int lastResult = -1;
    // At 25 frames a second and a target of 0.10, frame 1 ends at 0.08 and is too old; frame 2
    // ends at (2 + 1) / 25 = 0.12 and stops the loop. Skipped frames are decoded as well, since
    // later ones build on them, but they are not converted.
    while (frameEnd < target || soundEnded) {
        ogg_packet packet;
        if (!NextVideoPacket(&packet)) {
            // A held last picture is the movie's last one, not the one before a skip.
            if (lastResult == 0 && !m_repeat && !m_destroyOnEnd) ConvertPicture();
            // decoder and info may be gone after this call, because Restart and StopMovie release
            // the streams; nothing may use them behind it.
            OnEndOfData();
            return;
        }
        lastResult = th_decode_packetin(decoder, &packet, &m_lastGranule);
        // A negative granule position gives no time; -1.0 then lets the loop go on to the next
        // packet.
        if (m_lastGranule >= 0)
            frameEnd = double(th_granule_frame(decoder, m_lastGranule) + 1) * double(uint32_t(info.fps_denominator)) /
                       double(uint32_t(info.fps_numerator));
        else frameEnd = -1.0;
    }
    if (lastResult == 0) ConvertPicture();
}

void CMovieEntity::OnEndOfData() {
    // Repeating wins over destroying. In the last case the texture and sprite stay, so Render goes
    // on showing the final picture until StopMovie or another PlayMovie.
    if (m_repeat) {
        Restart();
    } else if (m_destroyOnEnd) {
        StopMovie();
    } else {
        m_playing = false;
        HaltSound();
    }
}

void CMovieEntity::Restart() {
    // The old streams must go before the headers are read again: the same serial numbers would
    // otherwise be found in m_streams with their used-up state. Texture, sprite and sound are
    // kept.
    ReleaseStreams();
    if (m_sound) {
        m_sound->reset();
        m_sound->play();
    }
    m_clock = 0.0;
    m_lastGranule = 0;
    if (!OpenMovieFile()) {
        CHtmlLog::Instance().Warning("Can't open movie file: " + m_movieFile);
        StopMovie();
        return;
    }
    ogg_sync_reset(&m_sync);
    ReadHeaders();
    if (!ChooseVideoStream()) {
        CHtmlLog::Instance().Warning("Can't find theora stream in file: " + m_movieFile);
        StopMovie();
    }
}

// ---------------------------------------------------------------- the picture

DWORD CMovieEntity::ConvertYCbCr(uint32_t packed) {
    // packed holds Y, Cb and Cr from the high byte down. The sums are fixed-point with 8 fraction
    // bits, and + 128 rounds: with neutral chroma of 128, Y 16 gives 0 and Y 235 gives (298 * 219
    // + 128) >> 8 = 255. Results outside 0 to 255 are clamped.
    const int c = int((packed >> 16) & 0xFF) - 16;
    const int d = int((packed >> 8) & 0xFF) - 128;
    const int e = int(packed & 0xFF) - 128;
    const int r = Clamp255((298 * c + 409 * e + 128) >> 8);
    const int g = Clamp255((298 * c - 100 * d - 208 * e + 128) >> 8);
    const int b = Clamp255((298 * c + 516 * d + 128) >> 8);
    return 0xFF000000u | DWORD(r) << 16 | DWORD(g) << 8 | DWORD(b);
}

DWORD CMovieEntity::ApplyColorKey(DWORD color) const {
    int channel[3] = {int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF)};
    const int k = channel[m_keyChannel];
    const int p = channel[(m_keyChannel + 1) % 3];
    const int q = channel[(m_keyChannel + 2) % 3];
    if (k <= p || k <= q) return color;
    const int average = (p + q) / 2;
    int excess = k - average;
    DWORD alpha = color >> 24;
    // Example with the green key, threshold 50, boost 20 and saturation 200: 0xFF20C020 has k 192
    // and average 32, so excess is 160, becomes 180 with the boost and leaves alpha 75; the result
    // is 0x4B202020. An excess above the saturation makes the pixel fully transparent.
    if (excess > m_keyThreshold) {
        excess = excess > m_keySaturation ? 255 : std::min(excess + m_keyBoost, 255);
        alpha = DWORD(255 - excess);
    }
    channel[m_keyChannel] = average;  // spill removal, keyed or not
    return alpha << 24 | DWORD(channel[0]) << 16 | DWORD(channel[1]) << 8 | DWORD(channel[2]);
}

namespace {
inline DWORD PackClamped(int luma, int redTerm, int greenTerm, int blueTerm) {
    const int r = std::min(std::max((luma + redTerm) >> 8, 0), 255);
    const int g = std::min(std::max((luma + greenTerm) >> 8, 0), 255);
    const int b = std::min(std::max((luma + blueTerm) >> 8, 0), 255);
    return 0xFF000000u | DWORD(r) << 16 | DWORD(g) << 8 | DWORD(b);
}

inline DWORD ConvertOne(unsigned char y, unsigned char cb, unsigned char cr) {
    const int d = int(cb) - 128, e = int(cr) - 128;
    return PackClamped(298 * (int(y) - 16), 409 * e + 128, -100 * d - 208 * e + 128, 516 * d + 128);
}

#if defined(__SSE2__)
// Eight pixels from eight luma and eight chroma values (16-bit lanes), exactly as
// ConvertYCbCr: the products and sums are 32-bit, the shifts arithmetic, and the
// saturating packs clamp to 0..255.
inline void ConvertEight(__m128i y16, __m128i cb16, __m128i cr16, DWORD* out) {
    const __m128i c = _mm_sub_epi16(y16, _mm_set1_epi16(16));
    const __m128i d = _mm_sub_epi16(cb16, _mm_set1_epi16(128));
    const __m128i e = _mm_sub_epi16(cr16, _mm_set1_epi16(128));
    const __m128i round = _mm_set1_epi32(128);
    const __m128i kR = _mm_setr_epi16(298, 409, 298, 409, 298, 409, 298, 409);
    const __m128i kB = _mm_setr_epi16(298, 516, 298, 516, 298, 516, 298, 516);
    const __m128i kG1 = _mm_setr_epi16(298, -100, 298, -100, 298, -100, 298, -100);
    // Green needs three products, so e is paired with the constant 1: multiply-add then gives -208
    // * e + 128, which brings in the rounding as well.
    const __m128i kG2 = _mm_setr_epi16(-208, 128, -208, 128, -208, 128, -208, 128);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i ceLo = _mm_unpacklo_epi16(c, e), ceHi = _mm_unpackhi_epi16(c, e);
    const __m128i cdLo = _mm_unpacklo_epi16(c, d), cdHi = _mm_unpackhi_epi16(c, d);
    const __m128i e1Lo = _mm_unpacklo_epi16(e, one), e1Hi = _mm_unpackhi_epi16(e, one);
    const __m128i r = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ceLo, kR), round), 8),
                                      _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ceHi, kR), round), 8));
    const __m128i b = _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(cdLo, kB), round), 8),
                                      _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(cdHi, kB), round), 8));
    const __m128i g =
        _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(cdLo, kG1), _mm_madd_epi16(e1Lo, kG2)), 8),
                        _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(cdHi, kG1), _mm_madd_epi16(e1Hi, kG2)), 8));
    const __m128i r8 = _mm_packus_epi16(r, r), g8 = _mm_packus_epi16(g, g), b8 = _mm_packus_epi16(b, b);
    // Interleaved to the bytes B, G, R, A, which a little-endian DWORD reads as 0xAARRGGBB.
    const __m128i bg = _mm_unpacklo_epi8(b8, g8);
    const __m128i ra = _mm_unpacklo_epi8(r8, _mm_set1_epi8(char(0xFF)));
    // The texture is only read again by the upload: stores past the cache leave it to
    // the decoder's pictures.
    if ((reinterpret_cast<uintptr_t>(out) & 15) == 0) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bg, ra));
    } else {
        // Streaming stores demand an address that is a multiple of 16. A call writes 32 bytes, so
        // the next call in the same row meets the same alignment again.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bg, ra));
    }
}

inline __m128i Load8(const unsigned char* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

// Four chroma values, each for two neighbouring pixels.
inline __m128i Load4Doubled(const unsigned char* p) {
    int32_t four;
    std::memcpy(&four, p, 4);
    const __m128i v = _mm_cvtsi32_si128(four);
    return _mm_unpacklo_epi8(_mm_unpacklo_epi8(v, v), _mm_setzero_si128());
}
#endif
}  // namespace

// Without key and edges there is no per-pixel work besides the conversion, which runs
// eight pixels at a time; the colours are those of ConvertYCbCr. (On grainy pictures
// the previous-value check would cost more than the conversion it saves.)
void CMovieEntity::ConvertPlain(const th_ycbcr_buffer planes, DWORD* row, int pitch, int width, int height, int xShift,
                                int yShift) {
    const th_info& info = m_pVideoStream->info;
    const int picX = int(info.pic_x), picY = int(info.pic_y);
    for (int y = 0; y < height; ++y, row += pitch) {
        const unsigned char* luma = planes[0].data + ptrdiff_t(picY + y) * planes[0].stride + picX;
        // The offset is added before the shift: with yShift 1 and picY 0, rows 4 and 5 share
        // chroma row 2.
        const ptrdiff_t chromaRow = ptrdiff_t((picY + y) >> yShift);
        const unsigned char* cb = planes[1].data + chromaRow * planes[1].stride;
        const unsigned char* cr = planes[2].data + chromaRow * planes[2].stride;
        int x = 0;
        if (xShift == 0) {
            cb += picX;
            cr += picX;
#if defined(__SSE2__)
            for (; x + 8 <= width; x += 8) ConvertEight(Load8(luma + x), Load8(cb + x), Load8(cr + x), row + x);
#endif
            for (; x < width; ++x) row[x] = ConvertOne(luma[x], cb[x], cr[x]);
            continue;
        }
        // Two pixels a chroma value; a picture starting at an odd column begins with a
        // lone pixel.
        if ((picX & 1) && width > 0) {
            row[0] = ConvertOne(luma[0], cb[picX >> 1], cr[picX >> 1]);
            x = 1;
        }
        // With picX 3 the lone pixel used chroma column 1, and the pairs go on from (3 + 1) >> 1 =
        // 2.
        const unsigned char* cbPair = cb + ((picX + x) >> 1);
        const unsigned char* crPair = cr + ((picX + x) >> 1);
#if defined(__SSE2__)
        for (; x + 8 <= width; x += 8, cbPair += 4, crPair += 4)
            ConvertEight(Load8(luma + x), Load4Doubled(cbPair), Load4Doubled(crPair), row + x);
#endif
        for (; x + 1 < width; x += 2, ++cbPair, ++crPair) {
            row[x] = ConvertOne(luma[x], *cbPair, *crPair);
            row[x + 1] = ConvertOne(luma[x + 1], *cbPair, *crPair);
        }
        if (x < width) row[x] = ConvertOne(luma[x], *cbPair, *crPair);
    }
#if defined(__SSE2__)
    // Streaming stores are weakly ordered; the fence completes them before the caller unlocks the
    // texture.
    _mm_sfence();
#endif
}

void CMovieEntity::ConvertPicture() {
    HGE* hge = PlatformOf(m_pEngine);
    if (!m_pVideoStream || !m_pVideoStream->decoder || !hge) return;
    th_ycbcr_buffer planes;
    // The planes point into the decoder's own buffers and must be read before the next packet is
    // decoded.
    if (th_decode_ycbcr_out(m_pVideoStream->decoder, planes) != 0) return;
    DWORD* row = m_texture ? hge->Texture_Lock(m_texture, false) : nullptr;
    if (!row) {
        CHtmlLog::Instance().Warning("Theora: Can't lock texture");
        return;
    }

    const th_info& info = m_pVideoStream->info;
    const int pitch = hge->Texture_GetWidth(m_texture);
    const int width = std::min(int(info.pic_width), pitch);
    const int height = std::min(int(info.pic_height), hge->Texture_GetHeight(m_texture));
    const int picX = int(info.pic_x), picY = int(info.pic_y);
    // Chroma subsampling of the stream's pixel format.
    const int xShift = (info.pixel_fmt & 1) ? 0 : 1;
    // pixel_fmt 0 (4:2:0) halves both directions, 2 (4:2:2) just the width, and 3 (4:4:4) neither.
    const int yShift = (info.pixel_fmt & 2) ? 0 : 1;
    const int sx = m_softSizeX, sy = m_softSizeY;

    if (!m_keyEnabled && !m_softEdges) {
        ConvertPlain(planes, row, pitch, width, height, xShift, yShift);
        hge->Texture_Unlock(m_texture);
        return;
    }

    // Neighbouring pixels with the same packed value reuse the last colour, which saves the key's
    // work on flat areas. The first flag is needed because 0 is a possible packed value.
    uint32_t previous = 0;
    DWORD previousColor = 0;
    bool first = true;
    for (int y = 0; y < height; ++y, row += pitch) {
        const unsigned char* lumaRow = planes[0].data + ptrdiff_t(picY + y) * planes[0].stride + picX;
        const ptrdiff_t chromaRow = ptrdiff_t((picY + y) >> yShift);
        const unsigned char* cbRow = planes[1].data + chromaRow * planes[1].stride;
        const unsigned char* crRow = planes[2].data + chromaRow * planes[2].stride;
        const bool topOrBottom = y < sy || y > int(info.pic_height) - sy;
        const int vy = y < sy ? y : int(info.pic_height) - y;
        for (int x = 0; x < width; ++x) {
            const int chromaX = (picX + x) >> xShift;
            const uint32_t packed = uint32_t(lumaRow[x]) << 16 | uint32_t(cbRow[chromaX]) << 8 | crRow[chromaX];
            if (first || packed != previous) {
                previousColor = ConvertYCbCr(packed);
                if (m_keyEnabled) previousColor = ApplyColorKey(previousColor);
                previous = packed;
                first = false;
            }
            // A copy, so that the fade does not get into the colour kept for the next pixel.
            DWORD color = previousColor;
            if (m_softEdges) {
                const bool side = x < sx || x > int(info.pic_width) - sx;
                const int64_t hx = x < sx ? x : int(info.pic_width) - x;
                int64_t edge = 255;
                if (side && topOrBottom) {
                    // In a corner both fades multiply: 5 pixels in from each side with sizes of 10
                    // gives 5 * 5 * 255 / 100 = 63, while a plain side at the same distance gives
                    // 127.
                    edge = hx * vy * 255 / (int64_t(sx) * sy);
                } else {
                    if (side) edge = hx * 255 / sx;
                    else if (topOrBottom) edge = int64_t(vy) * 255 / sy;
                    if (edge > 240) edge = 255;
                }
                // A keyed pixel stays at least as transparent as its key made it.
                const DWORD alpha = std::min<DWORD>(color >> 24, DWORD(std::clamp<int64_t>(edge, 0, 255)));
                color = (color & 0x00FFFFFFu) | alpha << 24;
            }
            row[x] = color;
        }
    }
    hge->Texture_Unlock(m_texture);
}

void CMovieEntity::Render() {
    // Does not ask for m_playing, so a held last picture is still drawn.
    if (m_pSprite) drawing::DrawEntitySprite(*this, *m_pSprite, 0xFFFFFFFFu, 0xFFFFFFFFu);
}

// ---------------------------------------------------------------- pause and release

void CMovieEntity::Stop() {
    CEntity::Stop();
    // Remembers that the sound was halted here, so that Go resumes it.
    if (m_playing && m_sound && m_sound->isPlaying()) {
        m_sound->stop();
        m_soundHalted = true;
    }
}

void CMovieEntity::Go() {
    CEntity::Go();
    // Only a sound Stop halted: one that ended by itself would start again from 0.
    if (m_playing && m_sound && m_soundHalted) m_sound->play();
    m_soundHalted = false;
}

void CMovieEntity::HaltSound() {
    // Clearing the flag keeps a later Go from starting a sound that was halted for good.
    if (m_sound) m_sound->stop();
    m_soundHalted = false;
}

void CMovieEntity::ReleaseStreams() {
    // The pointer leads into m_streams and is cleared before the entries, whose destructors free
    // the decoder.
    m_pVideoStream = nullptr;
    m_streams.clear();
}

void CMovieEntity::ReleaseAll() {
    // Handles are set to null or 0 as they go, so a second call finds nothing left to free.
    // m_playing is left to the callers.
    ReleaseStreams();
    HaltSound();
    m_sound.reset();
    delete m_pSprite;
    m_pSprite = nullptr;
    if (m_texture)
        if (HGE* hge = PlatformOf(m_pEngine)) hge->Texture_Free(m_texture);
    m_texture = 0;
    ogg_sync_reset(&m_sync);
    if (m_file.is_open()) m_file.close();
    m_file.clear();
    m_clock = 0.0;
    m_lastGranule = 0;
}

}  // namespace QuorFramework
