// Makes the sample content's sound clips: three synchronised versions of one music loop
// (calm, fighting, boss) and the short effects, written as small 8-bit mono WAV files.
// Everything is synthesised from a fixed seed, so running it again gives the same bytes.
//
//   build/debug/soundgen data/audio
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMusicRate = 11025;  // Hz: the loops are long, so they are kept lo-fi
constexpr int kEffectRate = 22050;
constexpr double kBeat = 0.5;      // seconds: 120 beats per minute
constexpr int kLoopBeats = 8;      // two bars of four

uint32_t seed = 0x5EED1234u;
double Noise() {  // -1..1
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1 << 23) - 1.0;
}

bool WriteWav(const std::string& path, int rate, const std::vector<double>& samples) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        return false;
    }
    auto u32 = [&](uint32_t v) { std::fputc(v & 255, f), std::fputc((v >> 8) & 255, f), std::fputc((v >> 16) & 255, f), std::fputc(v >> 24, f); };
    auto u16 = [&](uint16_t v) { std::fputc(v & 255, f), std::fputc(v >> 8, f); };
    const uint32_t n = static_cast<uint32_t>(samples.size());
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + n + (n & 1));
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate));
    u16(1);
    u16(8);
    std::fwrite("data", 1, 4, f);
    u32(n);
    for (double s : samples) {
        double c = std::fmax(-1.0, std::fmin(1.0, s));
        std::fputc(static_cast<int>(std::lround(c * 127.0 + 128.0)), f);
    }
    if (n & 1) std::fputc(128, f);
    std::fclose(f);
    return true;
}

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }
double Square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0; }
double Saw(double phase) { return 2.0 * std::fmod(phase, 1.0) - 1.0; }

// Renders seconds of sound by calling fn(t) per sample, with a short fade at both ends so
// nothing clicks (loops skip the fade: they must join seamlessly).
std::vector<double> Render(int rate, double seconds, const std::function<double(double)>& fn, bool loop = false) {
    const int n = static_cast<int>(std::lround(seconds * rate));
    std::vector<double> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double t = double(i) / rate;
        double v = fn(t);
        if (!loop) {
            double edge = std::fmin(1.0, std::fmin(t, seconds - t) / 0.004);
            v *= edge;
        }
        out[static_cast<size_t>(i)] = v;
    }
    return out;
}

// One music loop; intensity 0 calm, 1 fighting, 2 boss. All three share the chords and the
// bass line, so a cross-fade keeps the tune.
std::vector<double> Music(int intensity) {
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}};  // Am F G E
    const int bass[4] = {45, 41, 43, 40};
    const double length = kBeat * kLoopBeats;
    std::vector<double> noise(4096);
    for (auto& v : noise) v = Noise();
    return Render(kMusicRate, length, [&](double t) {
        const int chord = static_cast<int>(t / (kBeat * 2)) % 4;
        const double beatPos = std::fmod(t, kBeat);
        double v = 0;
        for (int k = 0; k < 3; ++k) v += 0.09 * std::sin(2 * kPi * Midi(chords[chord][k]) * t);
        double b = Midi(bass[chord]) * t;
        v += (intensity == 2 ? 0.22 * Square(b) : 0.25 * std::sin(2 * kPi * b)) * std::exp(-beatPos * 3);
        if (intensity >= 1) {
            // Kick on every beat, noise hat off the beat, a square lead arpeggio.
            v += 0.45 * std::sin(2 * kPi * (50 + 90 * std::exp(-beatPos * 30)) * beatPos) * std::exp(-beatPos * 9);
            const double off = std::fmod(t + kBeat / 2, kBeat);
            v += 0.12 * noise[static_cast<size_t>(t * kMusicRate) % noise.size()] * std::exp(-off * 40);
            const int step = static_cast<int>(t / (kBeat / 2)) % 3;
            v += 0.07 * Square(Midi(chords[chord][step] + 12) * t);
        }
        if (intensity == 2) {
            const double sixteenth = std::fmod(t, kBeat / 4);
            v += 0.08 * noise[static_cast<size_t>(t * kMusicRate * 3) % noise.size()] * std::exp(-sixteenth * 80);
            v += 0.06 * Saw(Midi(chords[chord][0] - 12) * t);
        }
        return v;
    }, true);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "data/audio";
    bool ok = true;
    ok &= WriteWav(dir + "/MusicClean.wav", kMusicRate, Music(0));
    ok &= WriteWav(dir + "/MusicBattle.wav", kMusicRate, Music(1));
    ok &= WriteWav(dir + "/MusicBoss.wav", kMusicRate, Music(2));

    auto fx = [&](const char* name, double seconds, const std::function<double(double)>& fn, bool loop = false) {
        ok &= WriteWav(dir + "/" + name + ".wav", kEffectRate, Render(kEffectRate, seconds, fn, loop));
    };
    fx("Shot", 0.3, [](double t) { return (0.8 * Noise() + 0.5 * std::sin(2 * kPi * 90 * t)) * std::exp(-t * 14); });
    fx("Explosion", 0.9, [](double t) {
        static double low = 0;
        low += (Noise() - low) * 0.08;  // rumbling low-passed noise
        return 2.5 * low * std::exp(-t * 3.5);
    });
    fx("Punch", 0.15, [](double t) { return (0.6 * Noise() * std::exp(-t * 60) + 0.7 * std::sin(2 * kPi * 120 * t)) * std::exp(-t * 25); });
    fx("Parry", 0.5, [](double t) { return 0.5 * (std::sin(2 * kPi * 1760 * t) + 0.5 * std::sin(2 * kPi * 2637 * t)) * std::exp(-t * 7); });
    fx("Hurt", 0.25, [](double t) { return 0.6 * Square((220 - 300 * t) * t) * std::exp(-t * 9); });
    fx("Pickup", 0.2, [](double t) {
        const int notes[] = {72, 76, 79, 84};
        return 0.35 * Square(Midi(notes[std::min(3, static_cast<int>(t / 0.05))]) * t);
    });
    fx("Message", 0.12, [](double t) { return 0.4 * Square(988 * t) * std::exp(-t * 20); });
    fx("Click", 0.05, [](double t) { return 0.5 * std::sin(2 * kPi * 1200 * t) * std::exp(-t * 90); });
    fx("Cheer", 1.2, [](double t) {
        static double band = 0;
        band += (Noise() - band) * 0.35;
        return 0.9 * band * std::sin(kPi * t / 1.2) * (0.8 + 0.2 * std::sin(2 * kPi * 7 * t));
    });
    fx("Wind", 2.0, [](double) {
        static double low = 0;
        low += (Noise() - low) * 0.03;
        return 1.8 * low;
    }, true);
    return ok ? 0 : 1;
}
