// Makes the content-warning clip the first run plays: a short Theora video in an Ogg file,
// drawn here from nothing (a dark screen with a red band sweeping across, brighter each
// second), so the game ships no video of outside origin. The build runs it:
//
//   build/debug/clipgen OUT.ogv [frames]
#include <theora/theoraenc.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int kWidth = 160, kHeight = 96;  // Theora codes whole 16-pixel blocks
constexpr int kFps = 24;
constexpr int kDefaultFrames = 48;  // two seconds

bool WritePage(FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) == static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) == static_cast<size_t>(page.body_len);
}

// Luma and chroma of frame n: the band's column moves right, its brightness rises per second.
void Draw(int n, std::vector<unsigned char>& y, std::vector<unsigned char>& cb, std::vector<unsigned char>& cr) {
    const int band = (n * 7) % kWidth;
    const int level = 60 + 40 * (n / kFps);
    for (int row = 0; row < kHeight; ++row)
        for (int col = 0; col < kWidth; ++col) {
            const bool inBand = col >= band && col < band + 24;
            y[static_cast<size_t>(row * kWidth + col)] = static_cast<unsigned char>(inBand ? level : 16);
        }
    for (int row = 0; row < kHeight / 2; ++row)
        for (int col = 0; col < kWidth / 2; ++col) {
            const bool inBand = col * 2 >= band && col * 2 < band + 24;
            cb[static_cast<size_t>(row * kWidth / 2 + col)] = static_cast<unsigned char>(inBand ? 90 : 128);
            cr[static_cast<size_t>(row * kWidth / 2 + col)] = static_cast<unsigned char>(inBand ? 240 : 128);
        }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: clipgen OUT.ogv [frames]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : kDefaultFrames;
    if (frames <= 0) {
        std::fprintf(stderr, "clipgen: the frame count must be above 0\n");
        return 2;
    }
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::fprintf(stderr, "clipgen: cannot write %s\n", argv[1]);
        return 1;
    }
    th_info info;
    th_info_init(&info);
    info.frame_width = info.pic_width = kWidth;
    info.frame_height = info.pic_height = kHeight;
    info.fps_numerator = kFps;
    info.fps_denominator = 1;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.pixel_fmt = TH_PF_420;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.quality = 48;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* enc = th_encode_alloc(&info);
    th_info_clear(&info);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);  // a fixed serial, so the same run gives the same bytes
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    ogg_page page;
    bool ok = enc != nullptr;
    // The first header packet goes alone on the first page; the rest follow on their own.
    for (int first = 1; ok && th_encode_flushheader(enc, &comment, &packet) > 0; first = 0) {
        ogg_stream_packetin(&os, &packet);
        if (first)
            while (ogg_stream_flush(&os, &page)) ok = ok && WritePage(f, page);
    }
    while (ok && ogg_stream_flush(&os, &page)) ok = WritePage(f, page);

    std::vector<unsigned char> y(kWidth * kHeight), cb(kWidth * kHeight / 4), cr(kWidth * kHeight / 4);
    th_ycbcr_buffer planes;
    planes[0] = {kWidth, kHeight, kWidth, y.data()};
    planes[1] = {kWidth / 2, kHeight / 2, kWidth / 2, cb.data()};
    planes[2] = {kWidth / 2, kHeight / 2, kWidth / 2, cr.data()};
    for (int n = 0; ok && n < frames; ++n) {
        Draw(n, y, cb, cr);
        ok = th_encode_ycbcr_in(enc, planes) == 0;
        const int last = n == frames - 1;
        while (ok && th_encode_packetout(enc, last, &packet) > 0) ogg_stream_packetin(&os, &packet);
        while (ok && ogg_stream_pageout(&os, &page)) ok = WritePage(f, page);
    }
    while (ok && ogg_stream_flush(&os, &page)) ok = WritePage(f, page);
    th_comment_clear(&comment);
    if (enc) th_encode_free(enc);
    ogg_stream_clear(&os);
    if (std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "clipgen: encoding %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
