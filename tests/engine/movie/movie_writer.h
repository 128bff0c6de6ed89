// Ogg Theora movies written on the spot with libtheora's encoder (solid or patterned
// frames, any picture offset and pixel format, optional extra streams), read back with
// libtheora's decoder, and sound files written with libsndfile.
#pragma once

#include <ogg/ogg.h>
#include <sndfile.h>
#include <theora/theoradec.h>
#include <theora/theoraenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace movietest {

struct YCbCr {
    unsigned char y, cb, cr;
};

// A movie to write. Frames are solid colours (colours[i % size]) unless fill is set.
struct MovieSpec {
    int width = 64;  // the picture
    int height = 48;
    int picX = 0;  // the picture's place in the (padded) frame
    int picY = 0;
    int fpsNumerator = 10;
    int fpsDenominator = 1;
    int frames = 5;
    th_pixel_fmt format = TH_PF_420;
    int quality = 63;
    std::vector<YCbCr> colours{{81, 90, 240}};
    YCbCr padding{41, 240, 110};  // the frame outside the picture (blue)
    // Fills the frame's planes (frame-sized, top row first) for frame i.
    std::function<void(int, th_ycbcr_buffer)> fill;
    // Stops after the first header packet: the decoder can never be set up.
    bool headersOnlyFirst = false;
    // After the first video page, a stream that begins late (a page of its own serial).
    bool lateStream = false;
};

inline void WritePage(std::FILE* out, const ogg_page& page) {
    std::fwrite(page.header, 1, size_t(page.header_len), out);
    std::fwrite(page.body, 1, size_t(page.body_len), out);
}

// A packet of bytes as its own one-page logical stream, beginning (bos) or not.
inline void WriteLoosePage(std::FILE* out, int serial, bool bos, const std::string& bytes) {
    ogg_stream_state s;
    ogg_stream_init(&s, serial);
    ogg_packet p;
    std::memset(&p, 0, sizeof p);
    std::string data = bytes;
    p.packet = reinterpret_cast<unsigned char*>(data.data());
    p.bytes = long(data.size());
    p.b_o_s = bos ? 1 : 0;
    p.granulepos = 0;
    ogg_stream_packetin(&s, &p);
    ogg_page page;
    while (ogg_stream_flush(&s, &page)) WritePage(out, page);
    ogg_stream_clear(&s);
}

// Writes the movie; false when the encoder refuses the settings.
inline bool WriteMovie(const std::string& path, const MovieSpec& spec) {
    th_info info;
    th_info_init(&info);
    info.pic_width = uint32_t(spec.width);
    info.pic_height = uint32_t(spec.height);
    info.pic_x = uint32_t(spec.picX);
    info.pic_y = uint32_t(spec.picY);
    info.frame_width = uint32_t((spec.picX + spec.width + 15) & ~15);
    info.frame_height = uint32_t((spec.picY + spec.height + 15) & ~15);
    info.fps_numerator = uint32_t(spec.fpsNumerator);
    info.fps_denominator = uint32_t(spec.fpsDenominator);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = spec.format;
    info.quality = spec.quality;
    info.target_bitrate = 0;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* enc = th_encode_alloc(&info);
    if (!enc) {
        th_info_clear(&info);
        return false;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        th_encode_free(enc);
        th_info_clear(&info);
        return false;
    }
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x7E0);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    ogg_page page;
    int headers = 0;
    while (th_encode_flushheader(enc, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (++headers == 1 || spec.headersOnlyFirst) {
            // The first header alone on the first page, as the format requires.
            while (ogg_stream_flush(&stream, &page)) WritePage(out, page);
            if (spec.headersOnlyFirst) break;
        }
    }
    while (ogg_stream_flush(&stream, &page)) WritePage(out, page);

    if (!spec.headersOnlyFirst) {
        const int xShift = (spec.format & 1) ? 0 : 1, yShift = (spec.format & 2) ? 0 : 1;
        const int fw = int(info.frame_width), fh = int(info.frame_height);
        std::vector<unsigned char> planes[3];
        th_ycbcr_buffer buffer;
        for (int p = 0; p < 3; ++p) {
            buffer[p].width = p ? fw >> xShift : fw;
            buffer[p].height = p ? fh >> yShift : fh;
            buffer[p].stride = buffer[p].width;
            planes[p].assign(size_t(buffer[p].width) * size_t(buffer[p].height), 0);
            buffer[p].data = planes[p].data();
        }
        bool lateWritten = false;
        for (int i = 0; i < spec.frames; ++i) {
            if (spec.fill) {
                spec.fill(i, buffer);
            } else {
                const YCbCr c = spec.colours[size_t(i) % spec.colours.size()];
                for (int p = 0; p < 3; ++p) {
                    const int xs = p ? xShift : 0, ys = p ? yShift : 0;
                    for (int y = 0; y < buffer[p].height; ++y)
                        for (int x = 0; x < buffer[p].width; ++x) {
                            const bool inside = (x << xs) >= spec.picX && (x << xs) < spec.picX + spec.width &&
                                                (y << ys) >= spec.picY && (y << ys) < spec.picY + spec.height;
                            const YCbCr v = inside ? c : spec.padding;
                            buffer[p].data[y * buffer[p].stride + x] = p == 0 ? v.y : (p == 1 ? v.cb : v.cr);
                        }
                }
            }
            th_encode_ycbcr_in(enc, buffer);
            while (th_encode_packetout(enc, i == spec.frames - 1, &packet) > 0) ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_flush(&stream, &page)) {
                WritePage(out, page);
                if (spec.lateStream && !lateWritten) {
                    WriteLoosePage(out, 0x1A7E, true, "late stream, not a header of anything");
                    WriteLoosePage(out, 0x1A7F, false, "a page of a stream that never began");
                    lateWritten = true;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(enc);
    th_info_clear(&info);
    return std::fclose(out) == 0;
}

// A mono 16-bit WAV (quiet tone) or Ogg Vorbis file of the length.
inline bool WriteSound(const std::string& path, double seconds, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                       int rate = 22050) {
    SF_INFO sf;
    std::memset(&sf, 0, sizeof sf);
    sf.samplerate = rate;
    sf.channels = 1;
    sf.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &sf);
    if (!file) return false;
    std::vector<float> samples(size_t(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * float(std::sin(double(i) * 0.05));
    sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
    return sf_close(file) == 0;
}

// Decodes the pictures of a movie's first stream in order, the file read in 4096-byte
// pieces, handing each to picture until it returns false. info is the stream's, set up
// here (the caller's to keep). False when the file cannot be opened.
inline bool DecodePictures(const std::string& path, th_info& info,
                           const std::function<bool(th_ycbcr_buffer)>& picture) {
    th_info_init(&info);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    bool haveStream = false;
    th_comment comment;
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    ogg_page page;
    ogg_packet packet;
    bool more = true;
    while (more) {
        if (ogg_sync_pageout(&sync, &page) != 1) {
            char* buffer = ogg_sync_buffer(&sync, 4096);
            const size_t n = std::fread(buffer, 1, 4096, in);
            ogg_sync_wrote(&sync, long(n));
            if (n == 0) break;
            continue;
        }
        if (!haveStream) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            haveStream = true;
        }
        if (ogg_page_serialno(&page) != stream.serialno) continue;
        ogg_stream_pagein(&stream, &page);
        while (more && ogg_stream_packetout(&stream, &packet) > 0) {
            if (!decoder) {
                if (th_decode_headerin(&info, &comment, &setup, &packet) > 0) continue;
                decoder = th_decode_alloc(&info, setup);
                if (!decoder) break;
            }
            ogg_int64_t granule = 0;
            if (th_decode_packetin(decoder, &packet, &granule) != 0) continue;
            th_ycbcr_buffer planes;
            th_decode_ycbcr_out(decoder, planes);
            more = picture(planes);
        }
    }
    if (decoder) th_decode_free(decoder);
    if (setup) th_setup_free(setup);
    th_comment_clear(&comment);
    if (haveStream) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    std::fclose(in);
    return true;
}

// The first picture of a movie's first stream as libtheora decodes it: the info and
// copies of the three planes (frame-sized, top row first).
struct DecodedPicture {
    th_info info;
    std::vector<unsigned char> planes[3];
    int strides[3] = {0, 0, 0};
    bool ok = false;
};

inline DecodedPicture DecodeFirstPicture(const std::string& path) {
    DecodedPicture out;
    DecodePictures(path, out.info, [&](th_ycbcr_buffer planes) {
        for (int p = 0; p < 3; ++p) {
            out.strides[p] = planes[p].width;
            out.planes[p].resize(size_t(planes[p].width) * size_t(planes[p].height));
            for (int y = 0; y < planes[p].height; ++y)
                std::memcpy(&out.planes[p][size_t(y) * size_t(planes[p].width)], planes[p].data + y * planes[p].stride,
                            size_t(planes[p].width));
        }
        out.ok = true;
        return false;
    });
    return out;
}

}  // namespace movietest
