/*
 * Decodes WAV and Ogg Vorbis data into clips of interleaved float samples. Load reads a whole file
 * into memory and picks FromOgg or FromWav from its first four bytes; both check the header,
 * decode into a vector and pass it to Create, which makes the last checks and builds the clip. Bad
 * input ends in a null pointer, with the reason going through Report. vorbisfile reads the Ogg
 * data from memory through the OggRead, OggSeek and OggTell callbacks.
 */
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include "engine/core/Log.h"
#include "engine/data/Assets.h"

#include <vorbis/vorbisfile.h>

namespace engine {

namespace {

// Anything longer is almost surely a damaged header rather than a real sound: one hour of
// 8-channel audio at 192 kHz.
constexpr int64_t kMaxFrames = int64_t{192000} * 3600;
constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

// Builds the value from little-endian bytes, whatever the host's byte order. The top byte is
// widened to unsigned before its shift, since 0x80 or more moved up 24 bits does not fit a signed
// int.
uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Tells the caller why, or the log when the caller did not ask.
void Report(std::string* error, const std::string& why) {
    if (error) *error = why;
    else Log::Error(why);
}

// The file held in memory, read through vorbisfile's callbacks.
struct OggMemory {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};
// Follows fread: the result counts whole items, not bytes, and 0 marks the end of the data. pos
// stays within 0..size, here and in OggSeek, so the subtraction cannot wrap.
size_t OggRead(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<OggMemory*>(source);
    if (size == 0) return 0;
    size_t n = std::min(count, (m->bytes.size() - m->pos) / size);
    std::memcpy(out, m->bytes.data() + m->pos, n * size);
    m->pos += n * size;
    return n;
}
int OggSeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<OggMemory*>(source);
    const int64_t size = static_cast<int64_t>(m->bytes.size());
    int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(m->pos) : whence == SEEK_END ? size : 0;
    // Tests the offset against the room on either side instead of adding first, so a huge offset
    // cannot overflow. With 100 bytes and pos at 40, SEEK_CUR takes -40 to 60; anything else
    // returns -1 and leaves pos alone.
    if (offset < -base || offset > size - base) return -1;
    m->pos = static_cast<size_t>(base + offset);
    return 0;
}
// long is 32 bits on some platforms; FromOgg's size limit keeps the position within it.
long OggTell(void* source) { return static_cast<long>(static_cast<OggMemory*>(source)->pos); }

// Strips the folders and the last extension: "sfx/door.open.wav" gives "door.open". A leading dot
// is no extension, so ".wav" stays ".wav".
std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    std::string n = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = n.rfind('.');
    return dot == std::string::npos || dot == 0 ? n : n.substr(0, dot);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved, std::string* error) {
    if (channels < 1 || channels > kMaxChannels) {
        Report(error, "audio clip \"" + name + "\": " + std::to_string(channels) + " channels (1 to 8 allowed)");
        return nullptr;
    }
    if (frequency < 1 || frequency > kMaxFrequency) {
        Report(error, "audio clip \"" + name + "\": sample rate " + std::to_string(frequency) + " Hz is not playable");
        return nullptr;
    }
    // The remainder is defined because zero channels were refused above. An empty vector passes
    // and makes a clip of zero frames.
    if (interleaved.size() % static_cast<size_t>(channels) != 0) {
        Report(error, "audio clip \"" + name + "\": sample count is not a multiple of the channel count");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->assetName = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Must come before the move below, which takes the samples away. 88200 floats in stereo give
    // 44100 frames.
    clip->frames_ = static_cast<int>(interleaved.size() / static_cast<size_t>(channels));
    clip->data_ = std::move(interleaved);
    return clip;
}

// Reads RIFF/WAVE: the fmt chunk, then the data chunk; other chunks are skipped. Every
// length is checked against what the file holds.
std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, const std::string& where,
                                              std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Report(error, "audio file \"" + where + "\": " + why);
        return nullptr;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");

    int format = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0;
    bool haveFmt = false;
    const uint8_t* pcm = nullptr;
    size_t pcmBytes = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        size_t size = ReadU32(chunk + 4);
        size_t avail = bytes.size() - (pos + 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > avail) return fail("fmt chunk is truncated");
            format = ReadU16(chunk + 8);
            channels = ReadU16(chunk + 10);
            // Capped before the cast so a huge rate does not turn negative; the cap is above
            // kMaxFrequency and is refused later.
            rate = static_cast<int>(std::min<uint32_t>(ReadU32(chunk + 12), 0x7fffffff));
            blockAlign = ReadU16(chunk + 20);
            bits = ReadU16(chunk + 22);
            if (format == 0xFFFE) {  // extensible: the real format is the sub-format's first word
                // The sub-format starts 24 bytes into the body (chunk + 32), so its first word
                // needs a body of at least 26 bytes.
                if (size < 26) return fail("extensible fmt chunk is truncated");
                format = ReadU16(chunk + 32);
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (size > avail) {
                Log::Warning("audio file \"" + where + "\": data chunk is cut short; playing what is there");
                size = avail;
            }
            pcm = chunk + 8;
            pcmBytes = size;
            // Without a fmt chunk yet the scan goes on: data that comes first is remembered and
            // converted once the layout is known.
            if (haveFmt) break;
        }
        if (size > avail) break;
        pos += 8 + size + (size & 1);  // chunks are padded to even lengths
    }
    if (!haveFmt) return fail("no fmt chunk");
    if (!pcm) return fail("no data chunk");
    if (channels < 1 || channels > kMaxChannels) return fail(std::to_string(channels) + " channels (1 to 8 allowed)");
    if (rate < 1 || rate > kMaxFrequency) return fail("sample rate " + std::to_string(rate) + " Hz is not playable");
    const bool isFloat = format == 3;
    if (!(format == 1 || isFloat)) return fail("sample format " + std::to_string(format) + " is not PCM or float");
    if (isFloat ? (bits != 32 && bits != 64) : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return fail(std::to_string(bits) + "-bit samples are not supported");
    const int bytesPerSample = bits / 8;
    // This also makes blockAlign at least 1, so the division below cannot be by zero. 16-bit
    // stereo needs 2 * 2 = 4.
    if (blockAlign != bytesPerSample * channels) return fail("block size does not match the channel count and sample size");

    // Rounds down, so a partial last frame is dropped: 10 bytes at 4 per frame give 2 frames. This
    // keeps p inside the data throughout the loop.
    const size_t frames = pcmBytes / static_cast<size_t>(blockAlign);
    if (static_cast<int64_t>(frames) > kMaxFrames) return fail("longer than one hour");
    std::vector<float> out(frames * static_cast<size_t>(channels));
    const uint8_t* p = pcm;
    for (size_t i = 0; i < out.size(); ++i, p += bytesPerSample) {
        float v = 0;
        if (isFloat) {
            if (bits == 32) {
                float f;
                std::memcpy(&f, p, 4);
                v = f;
            } else {
                double d;
                std::memcpy(&d, p, 8);
                v = static_cast<float>(d);
            }
            if (!(v == v)) v = 0;  // NaN would poison the whole mix
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
            // about 0.992.
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<int16_t>(ReadU16(p)) / 32768.0f;
        } else if (bits == 24) {
            // Puts the three bytes at the top of the word so the sample's sign bit lands in bit
            // 31; dividing by 256 returns it to 24-bit range with its sign. Bytes 00 00 80 give
            // -8388608, hence -1.
            int32_t s = (p[0] << 8) | (p[1] << 16) | (static_cast<int32_t>(p[2]) << 24);
            v = static_cast<float>(s / 256) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<int32_t>(ReadU32(p)) / 2147483648.0);
        }
        out[i] = v;
    }
    return Create(BaseName(where), channels, rate, std::move(out), error);
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::span<const uint8_t> bytes, const std::string& where,
                                              std::string* error) {
    if (bytes.size() > 0x7fffffff) {
        Report(error, "audio file \"" + where + "\": too large");
        return nullptr;
    }
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Report(error, "audio file \"" + where + "\": " + why);
        return nullptr;
    };
    OggMemory source{bytes};
    OggVorbis_File vf;
    // No close callback: the bytes belong to the caller and source is a local, so ov_clear has
    // nothing to release there.
    const ov_callbacks callbacks{OggRead, OggSeek, nullptr, OggTell};
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) < 0) return fail("not a readable Ogg Vorbis stream");
    // Declared once the open has succeeded, so every later return calls ov_clear, while vf and
    // source still exist because locals are destroyed in reverse order.
    struct Close {
        OggVorbis_File* f;
        ~Close() { ov_clear(f); }
    } close{&vf};
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info) return fail("not a readable Ogg Vorbis stream");
    const int channels = info->channels;
    const long rate = info->rate;
    if (channels < 1 || channels > kMaxChannels) return fail(std::to_string(channels) + " channels (1 to 8 allowed)");
    if (rate < 1 || rate > kMaxFrequency) return fail("sample rate " + std::to_string(rate) + " Hz is not playable");
    // The length the stream claims comes from the file; decoding checks the limit again.
    const ogg_int64_t claimed = ov_pcm_total(&vf, -1);
    // A negative result, meaning the length is not known, passes here and is left to the count in
    // the loop.
    if (claimed > kMaxFrames) return fail("longer than one hour");
    // Not reserved from the claim: a short file may claim an hour.
    std::vector<float> out;
    int64_t frames = 0;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        constexpr int kFramesPerRead = 4096;
        // Returns frames per channel, not floats, and points pcm at one array per channel in
        // vorbisfile's own buffers, which hold only until the next call.
        long got = ov_read_float(&vf, &pcm, kFramesPerRead, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the stream: play on from after it
        if (got < 0) return fail("the Ogg Vorbis stream is damaged");
        // A chained stream may change its layout; one clip has one.
        const vorbis_info* now = ov_info(&vf, section);
        if (!now || now->channels != channels || now->rate != rate)
            return fail("the stream changes its channel count or sample rate part way");
        frames += got;
        if (frames > kMaxFrames) return fail("longer than one hour");
        // Frames outside and channels inside turn the separate arrays into interleaved order: left
        // 0, right 0, left 1, right 1 for stereo.
        for (long f = 0; f < got; ++f)
            for (int c = 0; c < channels; ++c) {
                float v = pcm[c][f];
                out.push_back(v == v ? v : 0.0f);  // NaN would poison the whole mix
            }
    }
    return Create(BaseName(where), channels, static_cast<int>(rate), std::move(out), error);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& filePath, std::string* error) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        Report(error, "audio file \"" + filePath + "\" cannot be opened");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<AudioClip> clip;
    // Anything without the "OggS" mark goes to FromWav, whose header check refuses unknown and
    // empty files with a reason.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) clip = FromOgg(bytes, filePath, error);
    else clip = FromWav(bytes, filePath, error);
    return clip;
}

// Level data names clips by path under data/.
static const bool kClipLoader = Assets::RegisterLoader<AudioClip>(
    [](const AssetSource& src, std::string& error) { return AudioClip::Load(src.fullPath, &error); });

}  // namespace engine
