// Writes the game's cue clips as 16-bit mono 44.1 kHz WAV files, and its music loop at 22.05 kHz (it is
// long, and soft enough not to need more), into the folder given on the command line:
//   gen_sounds content/sounds
// Every clip is synthesised from a fixed seed, so running it again writes the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Random.h"

#include "platform/WavFile.h"

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.f * kPi;
constexpr std::uint64_t kSeed = 0xDEE9A1B5ull;

using Samples = std::vector<float>;

int Frames(float seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}
float TimeOf(int i) {
    return static_cast<float>(i) / kRate;
}

float Noise(dn::Random& random) {
    return random.Range(-1.f, 1.f);
}

// One-pole low-pass; its coefficient for a cutoff in Hz.
struct LowPass {
    float state = 0.f;
    float Run(float x, float cutoff) {
        const float a = 1.f - std::exp(-kTwoPi * cutoff / kRate);
        state += a * (x - state);
        return state;
    }
};

// Band-pass biquad (constant peak gain), retuned per sample for sweeps.
struct BandPass {
    float x1 = 0.f, x2 = 0.f, y1 = 0.f, y2 = 0.f;
    float Run(float x, float centre, float q) {
        const float w = kTwoPi * centre / kRate;
        const float alpha = std::sin(w) / (2.f * q);
        const float a0 = 1.f + alpha;
        const float b0 = alpha / a0, b2 = -alpha / a0;
        const float a1 = -2.f * std::cos(w) / a0, a2 = (1.f - alpha) / a0;
        const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

float Attack(float t, float seconds) {
    return t < seconds ? t / seconds : 1.f;
}

// Short fades at both ends so a one-shot never clicks.
void FadeEdges(Samples& s, float inSeconds, float outSeconds) {
    const int in = std::min<int>(Frames(inSeconds), static_cast<int>(s.size()));
    const int out = std::min<int>(Frames(outSeconds), static_cast<int>(s.size()));
    for (int i = 0; i < in; ++i) s[static_cast<std::size_t>(i)] *= static_cast<float>(i) / in;
    for (int i = 0; i < out; ++i)
        s[s.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(i) / out;
}

void Normalise(Samples& s, float peak) {
    float highest = 0.f;
    for (const float v : s) highest = std::max(highest, std::fabs(v));
    if (highest > 0.f) {
        for (float& v : s) v *= peak / highest;
    }
}

// A low thump falling in pitch, noise closing down through a low-pass, and held-sample crackle, driven into a
// soft clip for the crunch.
Samples Crash(dn::Random& random) {
    Samples s(static_cast<std::size_t>(Frames(0.6f)));
    LowPass body1, body2, crackleTone;
    float phase = 0.f, held = 0.f;
    int holdLeft = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = TimeOf(static_cast<int>(i));
        const float pitch = 35.f + 80.f * std::exp(-t / 0.09f);
        phase += kTwoPi * pitch / kRate;
        const float thump = std::sin(phase) * std::exp(-t / 0.2f) * Attack(t, 0.004f);

        const float cutoff = 250.f + 2800.f * std::exp(-t / 0.07f);
        const float rumble = body2.Run(body1.Run(Noise(random), cutoff), cutoff) * 2.2f *
                             (0.15f + std::exp(-t / 0.12f)) * std::exp(-t / 0.35f) * Attack(t, 0.002f);

        if (--holdLeft <= 0) {
            held = Noise(random);
            holdLeft = 12 + random.Range(0, 50);
        }
        const float crackle = crackleTone.Run(held, 1800.f) * std::exp(-t / 0.1f) * 1.4f;

        const float mix = 0.9f * thump + rumble + crackle;
        s[i] = std::tanh(2.4f * mix);
    }
    FadeEdges(s, 0.001f, 0.04f);
    Normalise(s, 0.9f);
    return s;
}

// Band-passed noise sweeping down, chopped into random grains so it grinds rather than hisses, and dulled
// above the band so it stays a scrape.
Samples Dig(dn::Random& random) {
    Samples s(static_cast<std::size_t>(Frames(0.15f)));
    BandPass band;
    LowPass body, grainSmooth, dull;
    float grain = 1.f;
    int grainLeft = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = TimeOf(static_cast<int>(i));
        if (--grainLeft <= 0) {
            grain = random.Range(0.25f, 1.f);
            grainLeft = Frames(random.Range(0.004f, 0.011f));
        }
        const float g = grainSmooth.Run(grain, 400.f);
        const float n = Noise(random);
        const float scrape = band.Run(n, 3200.f - 1600.f * (t / 0.15f), 1.3f) * 2.2f;
        const float low = body.Run(n, 700.f) * 1.3f;
        const float envelope = Attack(t, 0.004f) * std::exp(-t / 0.06f);
        s[i] = dull.Run(std::tanh(1.6f * (scrape + low) * g * envelope), 6000.f);
    }
    FadeEdges(s, 0.001f, 0.02f);
    Normalise(s, 0.75f);
    return s;
}

// One struck bell-like note: a few partials, the higher ones dying faster.
void AddBell(Samples& s, float start, float frequency, float gain, float decay) {
    const float partials[][2] = {{1.f, 1.f}, {2.f, 0.35f}, {3.f, 0.15f}, {4.17f, 0.08f}};
    const int first = Frames(start);
    for (std::size_t i = static_cast<std::size_t>(first); i < s.size(); ++i) {
        const float t = TimeOf(static_cast<int>(i) - first);
        float v = 0.f;
        for (const auto& p : partials)
            v += p[1] * std::sin(kTwoPi * frequency * p[0] * t) * std::exp(-t * p[0] / decay);
        s[i] += gain * v * Attack(t, 0.004f);
    }
}

// A quick rising major triad of bells with a little shimmer on top.
Samples Treasure(dn::Random& random) {
    Samples s(static_cast<std::size_t>(Frames(0.5f)));
    AddBell(s, 0.f, 1318.51f, 0.8f, 0.18f);    // E6
    AddBell(s, 0.06f, 1661.22f, 0.8f, 0.18f);  // G#6
    AddBell(s, 0.12f, 1975.53f, 1.f, 0.25f);   // B6
    AddBell(s, 0.18f, 2637.02f, 0.6f, 0.22f);  // E7
    BandPass sparkle;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = TimeOf(static_cast<int>(i));
        s[i] += sparkle.Run(Noise(random), 7000.f, 4.f) * 0.5f * std::exp(-std::fabs(t - 0.14f) / 0.05f);
    }
    FadeEdges(s, 0.001f, 0.08f);
    Normalise(s, 0.8f);
    return s;
}

// A soft blip: a sine gliding up an octave with a fast decay.
Samples Flow(dn::Random&) {
    Samples s(static_cast<std::size_t>(Frames(0.08f)));
    float phase = 0.f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = TimeOf(static_cast<int>(i));
        const float pitch = 520.f + 520.f * (1.f - std::exp(-t / 0.012f));
        phase += kTwoPi * pitch / kRate;
        const float envelope = Attack(t, 0.003f) * std::exp(-t / 0.022f);
        s[i] = (std::sin(phase) + 0.2f * std::sin(2.f * phase)) * envelope;
    }
    FadeEdges(s, 0.001f, 0.01f);
    Normalise(s, 0.7f);
    return s;
}

// C major up the octave, each note a mellow square-ish tone (odd harmonics) ringing under the next.
Samples Unlock(dn::Random&) {
    Samples s(static_cast<std::size_t>(Frames(0.7f)));
    const float notes[] = {523.25f, 659.26f, 783.99f, 1046.5f};
    for (int n = 0; n < 4; ++n) {
        const int first = Frames(0.09f * static_cast<float>(n));
        const float decay = n == 3 ? 0.3f : 0.16f;
        LowPass soften;
        for (std::size_t i = static_cast<std::size_t>(first); i < s.size(); ++i) {
            const float t = TimeOf(static_cast<int>(i) - first);
            const float w = kTwoPi * notes[n] * t;
            const float tone = std::sin(w) + std::sin(3.f * w) / 3.f + std::sin(5.f * w) / 5.f;
            s[i] +=
                soften.Run(tone, 3500.f) * Attack(t, 0.005f) * std::exp(-t / decay) * (n == 3 ? 1.f : 0.8f);
        }
    }
    FadeEdges(s, 0.001f, 0.06f);
    Normalise(s, 0.8f);
    return s;
}

// Exactly one second in which every tone and modulation has a whole number of cycles, over noise filtered
// around the loop twice so it joins itself; the file loops without a seam.
Samples CarEngine(dn::Random& random) {
    const int n = kRate;
    Samples noise(static_cast<std::size_t>(n));
    for (float& v : noise) v = Noise(random);
    Samples rumble(static_cast<std::size_t>(n));
    LowPass a, b;
    for (int lap = 0; lap < 2; ++lap) {
        for (std::size_t i = 0; i < noise.size(); ++i) rumble[i] = b.Run(a.Run(noise[i], 320.f), 320.f);
    }
    Samples s(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = TimeOf(static_cast<int>(i));
        const float f = 55.f;
        const float hum = std::sin(kTwoPi * f * t) + 0.6f * std::sin(kTwoPi * 2.f * f * t + 0.5f) +
                          0.35f * std::sin(kTwoPi * 3.f * f * t + 1.1f) +
                          0.2f * std::sin(kTwoPi * 4.f * f * t + 2.f);
        const float firing = 0.7f + 0.3f * std::sin(kTwoPi * 22.f * t);
        const float wobble = 0.9f + 0.1f * std::sin(kTwoPi * 2.f * t);
        s[i] = std::tanh(1.3f * (0.5f * hum + 2.5f * rumble[i]) * firing * wobble);
    }
    Normalise(s, 0.6f);
    return s;
}

// The music: a light loop of 16 beats at 96 a minute (C, A minor, F, G, a bar each), a soft pad, a round
// bass on the first and third beats, a plucked arpeggio in eighths and a quiet shaker on the off-beats.
// Every note is written round the end of the buffer, so the loop's seam cannot be heard.
constexpr int kMusicRate = 22050;

Samples Music(dn::Random& random) {
    constexpr float kBeat = 60.f / 96.f;
    constexpr int kBeats = 16;
    const int n = static_cast<int>(std::lround(kBeats * kBeat * kMusicRate));
    Samples s(static_cast<std::size_t>(n), 0.f);
    auto midi = [](int note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); };
    // Adds one note at `start` seconds: sine partials under an attack-and-decay envelope.
    auto note = [&](float start, float length, float frequency, float gain, float attack, float decay,
                    std::initializer_list<float> partials) {
        const int first = static_cast<int>(start * kMusicRate);
        const int count = static_cast<int>((length + 4.f * decay) * kMusicRate);
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / kMusicRate;
            const float rise = std::min(1.f, t / attack);
            const float fall = t < length ? 1.f : std::exp(-(t - length) / decay);
            float v = 0.f, k = 1.f;
            for (float p : partials) v += p * std::sin(kTwoPi * frequency * k++ * t);
            s[static_cast<std::size_t>((first + i) % n)] += gain * rise * fall * v;
        }
    };
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int arpeggio[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < 4; ++bar) {
        const float at = bar * 4 * kBeat;
        for (int tone : chords[bar]) note(at, 4 * kBeat - 0.2f, midi(tone), 0.07f, 0.35f, 0.5f, {1.f, 0.25f});
        const int root = chords[bar][0] - 24;
        note(at, 0.3f, midi(root), 0.35f, 0.01f, 0.25f, {1.f, 0.3f});
        note(at + 2 * kBeat, 0.3f, midi(root), 0.3f, 0.01f, 0.25f, {1.f, 0.3f});
        for (int eighth = 0; eighth < 8; ++eighth) {
            const int tone = chords[bar][arpeggio[eighth]] + 12;
            note(at + eighth * kBeat / 2, 0.02f, midi(tone), 0.09f, 0.004f, 0.18f, {1.f, 0.4f, 0.15f});
        }
    }
    LowPass shaker;
    for (int beat = 0; beat < kBeats; ++beat) {
        const int first = static_cast<int>((beat + 0.5f) * kBeat * kMusicRate);
        for (int i = 0; i < kMusicRate / 20; ++i) {
            const float x = Noise(random);
            const float hiss = x - shaker.Run(x, 3000.f);
            s[static_cast<std::size_t>((first + i) % n)] +=
                0.03f * hiss * std::exp(-static_cast<float>(i) / (kMusicRate / 60.f));
        }
    }
    Normalise(s, 0.5f);
    return s;
}

bool WriteWav(const std::filesystem::path& path, const Samples& samples, int rate) {
    std::vector<std::int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.f, 1.f) * 32767.f));
    return dn::WriteWav(path.string(), rate, pcm);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER (for example content/sounds)\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "gen_sounds: cannot create folder %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    struct Cue {
        const char* file;
        Samples (*make)(dn::Random&);
        int rate = kRate;
    };
    const Cue cues[] = {{"CrashSound.wav", Crash},       {"DigSound.wav", Dig},
                        {"TreasureSound.wav", Treasure}, {"FlowSound.wav", Flow},
                        {"UnlockSound.wav", Unlock},     {"CarEngine.wav", CarEngine},
                        {"Music.wav", Music, kMusicRate}};
    dn::Random random(kSeed);
    for (const Cue& cue : cues) {
        random.Seed(kSeed);  // each clip from the same seed, so changing one leaves the others' bytes alone
        const Samples samples = cue.make(random);
        const std::filesystem::path path = folder / cue.file;
        if (!WriteWav(path, samples, cue.rate)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s: %.3f s, %zu bytes\n", path.c_str(), static_cast<double>(samples.size()) / cue.rate,
                    44 + samples.size() * 2);
    }
    return 0;
}
