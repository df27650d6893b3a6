/*
 * Plays an Ogg Theora clip onto a RawImage. Play opens the stream and puts up the first frame;
 * after that Update advances a clock and calls ShowFrame for each frame that has fallen due.
 * ShowFrame asks the stream for a picture, which means pulling packets out of the Ogg pages,
 * decoding them and converting the planes to RGBA, and then uploads it to a texture. ReadHeaders
 * has to succeed before NextFrame is called, because it creates the decoder.
 */
#include "engine/ui/VideoPlayer.h"

#include <theora/theoradec.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Image.h"

#ifndef GAME_GENERATED_DATA_DIR
#define GAME_GENERATED_DATA_DIR ""
#endif

namespace engine {

// The decoder's state for one opened clip: the whole file is read at once (clips are short),
// then fed page by page to the Ogg layer as frames are asked for.
struct TheoraStream {
    std::vector<uint8_t> bytes;
    // Offset of the first byte not yet handed to the Ogg layer.
    size_t fed = 0;
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool streamReady = false;
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    th_dec_ctx* dec = nullptr;
    double frameSeconds = 1.0 / 24;
    bool ended = false;

    TheoraStream() {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    // The decoder, the setup data and the stream state come into being at different points while
    // headers are read, so each has its own check; a clip that failed halfway is released
    // correctly too.
    ~TheoraStream() {
        if (dec) th_decode_free(dec);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        if (streamReady) ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }

    // The next packet of the video's stream; false at the end of the file.
    bool NextPacket(ogg_packet& packet) {
        constexpr size_t kChunk = 4096;
        for (;;) {
            // Queued packets come first, because one page can carry several. Only when none is
            // complete are more pages, and then more file bytes, pulled in.
            if (streamReady && ogg_stream_packetout(&stream, &packet) == 1) return true;
            ogg_page page;
            while (ogg_sync_pageout(&sync, &page) == 1) {
                if (!streamReady) {
                    // The first stream seen is taken as the video; the clips we play hold one.
                    ogg_stream_init(&stream, ogg_page_serialno(&page));
                    streamReady = true;
                }
                if (ogg_page_serialno(&page) == stream.serialno) ogg_stream_pagein(&stream, &page);
                if (ogg_stream_packetout(&stream, &packet) == 1) return true;
            }
            if (fed >= bytes.size()) return false;
            // A 10000-byte file goes in as 4096, 4096 and 1808 bytes. The buffer may move between
            // calls, so its pointer is fetched anew for each chunk.
            size_t n = std::min(kChunk, bytes.size() - fed);
            char* buffer = ogg_sync_buffer(&sync, static_cast<long>(n));
            std::memcpy(buffer, bytes.data() + fed, n);
            ogg_sync_wrote(&sync, static_cast<long>(n));
            fed += n;
        }
    }

    bool ReadHeaders(std::string& error) {
        ogg_packet packet;
        int remaining = 1;
        while (remaining > 0) {
            if (!NextPacket(packet)) {
                error = "the file ends before its video headers";
                return false;
            }
            // Positive means a header was consumed, zero that the packet is already video data,
            // negative an error.
            remaining = th_decode_headerin(&info, &comment, &setup, &packet);
            if (remaining < 0) {
                error = "it holds no Theora video";
                return false;
            }
            if (remaining == 0) {
                // That was the first frame's packet, not a header: keep it for decoding.
                dec = th_decode_alloc(&info, setup);
                if (!dec) break;
                th_decode_packetin(dec, &packet, nullptr);
                pendingFirst = true;
            }
        }
        if (!dec) dec = th_decode_alloc(&info, setup);
        if (!dec || info.frame_width == 0 || info.frame_height == 0) {
            error = "its video headers are damaged";
            return false;
        }
        // Without a usable rate the default of 24 frames a second stays. A rate of 30000/1001
        // gives about 0.0334 seconds a frame.
        if (info.fps_numerator > 0 && info.fps_denominator > 0)
            frameSeconds = static_cast<double>(info.fps_denominator) / info.fps_numerator;
        return true;
    }

    // Decodes the next frame into rgba (bottom row first); false at the end.
    bool NextFrame(std::vector<uint8_t>& rgba) {
        // ReadHeaders has already given the first frame's packet to the decoder, so only its
        // picture is left to fetch; reading another packet here would skip it.
        if (pendingFirst) {
            pendingFirst = false;
        } else {
            ogg_packet packet;
            for (;;) {
                if (!NextPacket(packet)) {
                    ended = true;
                    return false;
                }
                int r = th_decode_packetin(dec, &packet, nullptr);
                // A duplicate packet repeats the previous picture but still fills a frame's time,
                // so it counts. Packets the decoder rejects are passed over.
                if (r == 0 || r == TH_DUPFRAME) break;
            }
        }
        th_ycbcr_buffer planes;
        if (th_decode_ycbcr_out(dec, planes) != 0) return false;
        // The visible picture can be a smaller region inside the coded frame, hence its own size
        // and offset.
        const int w = static_cast<int>(info.pic_width), h = static_cast<int>(info.pic_height);
        const int x0 = static_cast<int>(info.pic_x), y0 = static_cast<int>(info.pic_y);
        // Shifts from luma to chroma coordinates: 4:4:4 halves neither axis, 4:2:2 the width,
        // 4:2:0 both. In 4:2:0, column 5, row 3 reads chroma column 2, row 1.
        const int xs = info.pixel_fmt == TH_PF_444 ? 0 : 1, ys = info.pixel_fmt == TH_PF_420 ? 1 : 0;
        rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        for (int row = 0; row < h; ++row) {
            const int sy = y0 + row;
            uint8_t* out = &rgba[static_cast<size_t>((h - 1 - row) * w) * 4];
            for (int col = 0; col < w; ++col) {
                const int sx = x0 + col;
                const float Y = planes[0].data[sy * planes[0].stride + sx];
                const float Cb = planes[1].data[(sy >> ys) * planes[1].stride + (sx >> xs)] - 128.0f;
                const float Cr = planes[2].data[(sy >> ys) * planes[2].stride + (sx >> xs)] - 128.0f;
                // Studio-range BT.601, the Theora default.
                const float yy = 1.164f * (Y - 16);
                // Y = 16 gives 0 and Y = 235 gives 254.9, stored as 254. Strong chroma can
                // overshoot either end, so the value is clamped before the cast.
                auto clamp = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
                out[col * 4 + 0] = clamp(yy + 1.596f * Cr);
                out[col * 4 + 1] = clamp(yy - 0.392f * Cb - 0.813f * Cr);
                out[col * 4 + 2] = clamp(yy + 2.017f * Cb);
                out[col * 4 + 3] = 255;
            }
        }
        return true;
    }

    bool pendingFirst = false;
};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

// The data directory wins over the generated one, which is tried only if the build defines it.
// When neither has the file, the data path is returned, so the error names that one.
std::string VideoPlayer::Resolve(const std::string& url) {
    std::error_code ec;
    std::string inData = Paths::DataDir() + "/" + url;
    if (std::filesystem::exists(inData, ec)) return inData;
    std::string generated = std::string(GAME_GENERATED_DATA_DIR) + "/" + url;
    if (*GAME_GENERATED_DATA_DIR && std::filesystem::exists(generated, ec)) return generated;
    return inData;
}

bool VideoPlayer::Open() {
    stream_ = std::make_unique<TheoraStream>();
    std::string path = Resolve(url), error;
    if (!Files::ReadBytes(path, stream_->bytes, &error) || !stream_->ReadHeaders(error)) {
        // Only the first failure is logged, so repeated attempts do not fill the log.
        if (!failed_) Log::Write(LogLevel::Error, "video \"" + path + "\" cannot be played: " + error, LogAudience::Developer);
        failed_ = true;
        stream_.reset();
        return false;
    }
    return true;
}

void VideoPlayer::Start() {
    if (playOnAwake) Play();
}

// A paused clip resumes where it stood and a running one is left alone; only a stopped player
// opens the file and starts from the first frame.
bool VideoPlayer::Play() {
    if (playing_ && paused_) {
        paused_ = false;
        return true;
    }
    if (playing_) return true;
    if (!Open()) return false;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    framesShown_ = 0;
    ShowFrame();
    return playing_;
}

void VideoPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    stream_.reset();
    time_ = 0;
}

void VideoPlayer::Update() {
    if (!playing_ || paused_ || !stream_) return;
    // Unscaled time keeps the clip at its own speed whatever the game's time scale.
    time_ += Time::unscaledDeltaTime;
    // Catch up frame by frame, so every frame of a short clip reaches the screen in order.
    while (playing_ && !paused_ && time_ >= framesShown_ * stream_->frameSeconds) ShowFrame();
}

void VideoPlayer::ShowFrame() {
    std::vector<uint8_t> rgba;
    if (!stream_->NextFrame(rgba)) {
        // Looping reopens the clip, and Play shows its first frame itself. The framesShown_ test
        // stops a clip that yields no frames from sending Play and ShowFrame into endless
        // recursion.
        if (isLooping && framesShown_ > 0) {
            Stop();
            Play();
            return;
        }
        // At the end the last frame stays up and the player reports paused.
        paused_ = true;
        return;
    }
    const int w = static_cast<int>(stream_->info.pic_width), h = static_cast<int>(stream_->info.pic_height);
    // The texture is reused until the picture size changes.
    if (!texture_ || texture_->width() != w || texture_->height() != h) texture_ = Texture2D::FromPixels(w, h, rgba.data());
    else texture_->SetPixels(rgba.data());
    texture_->Apply();
    ++framesShown_;
    RawImage* screen = target ? target.get() : GetComponent<RawImage>();
    if (screen) screen->texture = texture_;
}

void VideoPlayer::OnDestroy() { stream_.reset(); }

void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
    if (track < 0) return;
    // Tracks skipped over start at full volume: setting track 2 first also creates tracks 0 and 1
    // at 1.0, matching what the getter returns for unknown tracks.
    if (trackVolumes_.size() <= static_cast<size_t>(track)) trackVolumes_.resize(static_cast<size_t>(track) + 1, 1.0f);
    trackVolumes_[static_cast<size_t>(track)] = volume;
}

float VideoPlayer::GetDirectAudioVolume(int track) const {
    return track >= 0 && static_cast<size_t>(track) < trackVolumes_.size() ? trackVolumes_[static_cast<size_t>(track)] : 1.0f;
}

void VideoPlayer::Describe(Schema<VideoPlayer>& s) {
    s.field("url", &VideoPlayer::url).field("playOnAwake", &VideoPlayer::playOnAwake).field("isLooping", &VideoPlayer::isLooping)
        .field("target", &VideoPlayer::target);
}

ENGINE_REGISTER(VideoPlayer);

}  // namespace engine
