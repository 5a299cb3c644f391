/*
 * Computes the game's sound effects and music as mono sample buffers instead of loading them. Each
 * maker walks over its samples, turns the index into a time t, and mixes oscillators or filtered
 * noise under decaying envelopes. The buffer then passes through Finish, which bounds it, and
 * one-shot sounds pass through Declick first, while loops skip it. Noise comes from a seeded
 * generator, so the same arguments give the same samples. RegisterGameSounds builds the named set
 * and registers it with AudioClip.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace Synth {

namespace {

constexpr float kTwoPi = 6.28318530718f;

struct Noise {
    uint32_t s;
    // Xorshift started at zero yields zero forever, so a zero seed is replaced.
    explicit Noise(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    float Next() {  // xorshift32 -> -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // s runs from 1 to 2^32 - 1, so dividing by 2^31 gives just above 0 up to 2, and
        // subtracting 1 centres it.
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

float Osc(Wave w, float phase, Noise& n) {  // phase in cycles
    // Keeps the fraction of a cycle, so callers can pass frequency times time without wrapping it
    // themselves.
    float p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(kTwoPi * p);
        case Wave::Square:
            // Square and saw are scaled to 0.7, below the full swing of sine and triangle.
            return p < 0.5f ? 0.7f : -0.7f;
        case Wave::Triangle:
            // Falls from 1 at p = 0 to -1 at p = 0.5 and climbs back, passing 0 at p = 0.25.
            return 4.0f * std::fabs(p - 0.5f) - 1.0f;
        case Wave::Saw:
            return (2.0f * p - 1.0f) * 0.7f;
        case Wave::Noise:
            return n.Next();
    }
    return 0.0f;
}

// Twelve semitones double the frequency: 0 gives 440 Hz, 3 about 523 Hz and -12 gives 220 Hz.
float NoteHz(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

size_t Frames(float seconds) {
    // At least one frame, so buffers sized with it are not empty even for zero seconds.
    return static_cast<size_t>(std::max(1.0f, seconds * kRate));
}

// Soft limiter so summed voices never clip harshly.
void Finish(std::vector<float>& s) {
    // Small values pass almost unchanged, while 1 becomes about 0.76 and 2 about 0.96. The result
    // stays within -1..1, as the 16-bit conversion for OpenAL needs.
    for (float& v : s) v = std::tanh(v);
}

// Short fades at both ends stop clicks.
void Declick(std::vector<float>& s, float seconds = 0.003f) {
    // At most half the buffer, so the two fades do not overlap in a very short sound.
    size_t n = std::min(s.size() / 2, Frames(seconds));
    for (size_t i = 0; i < n; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
}

}  // namespace

AudioClipPtr Blip(std::string name, float frequency, float seconds, Wave wave, float volume) {
    std::vector<float> s(Frames(seconds));
    Noise n(7);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Rises over 5 ms, then decays to e^-5, under 1 % at the end, whatever the length. It
        // divides by seconds, which must therefore be above zero.
        float env = std::min(1.0f, t / 0.005f) * std::exp(-5.0f * t / seconds);
        s[i] = volume * env * Osc(wave, frequency * t, n);
    }
    Declick(s);
    Finish(s);
    return AudioClip::Create(std::move(name), std::move(s), 1, kRate);
}

AudioClipPtr Shot(std::string name, uint32_t seed) {
    const float len = 0.35f;
    std::vector<float> s(Frames(len));
    Noise n(seed);
    float lp = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float crack = n.Next() * std::exp(-t * 38.0f);
        // One-pole low-pass: lp moves 35 % of the way to the input per sample. A smaller factor
        // sounds duller.
        lp += (crack - lp) * 0.35f;
        // Falls from 205 Hz towards 45 Hz.
        float thumpHz = 160.0f * std::exp(-t * 9.0f) + 45.0f;
        float thump = std::sin(kTwoPi * thumpHz * t) * std::exp(-t * 14.0f);
        s[i] = 0.9f * lp + 0.8f * thump;
    }
    Declick(s);
    Finish(s);
    return AudioClip::Create(std::move(name), std::move(s), 1, kRate);
}

// Mixes one or more rounds into a single clip, each a low-passed noise crack over a falling thump.
// Three rounds of 0.14 s with a gap of 0.075 s take 0.14 + 2 * 0.075 = 0.29 s.
AudioClipPtr Gun(std::string name, const GunVoice& g, uint32_t seed) {
    const int rounds = std::max(1, g.Rounds);
    const float one = std::max(0.05f, g.Seconds);
    const float gap = std::max(0.0f, g.Gap);
    std::vector<float> s(Frames(one + gap * static_cast<float>(rounds - 1)), 0.0f);
    Noise n(seed);
    for (int r = 0; r < rounds; ++r) {
        // Frames returns at least 1 even for zero seconds, so the first round takes 1 off to start
        // at sample 0.
        const size_t start = Frames(gap * static_cast<float>(r)) - (r == 0 ? 1 : 0);
        float lp = 0.0f;
        // Length and start are truncated to frames separately, so the second test keeps the last
        // round inside the buffer.
        for (size_t i = 0; i < Frames(one) && start + i < s.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            float crack = n.Next() * std::exp(-t * g.CrackDecay);
            // At a factor of 0 the filter would not move and the crack would be silent, hence the
            // lower bound.
            lp += (crack - lp) * std::clamp(g.Brightness, 0.01f, 1.0f);
            float hz = g.ThumpHz * std::exp(-t * 9.0f) + 0.28f * g.ThumpHz;
            float thump = std::sin(kTwoPi * hz * t) * std::exp(-t * g.ThumpDecay);
            // Adds instead of assigning, because a round may still be ringing when the next
            // begins.
            s[start + i] += g.CrackGain * lp + g.ThumpGain * thump;
        }
    }
    Declick(s);
    Finish(s);
    return AudioClip::Create(std::move(name), std::move(s), 1, kRate);
}

AudioClipPtr Slash(std::string name, uint32_t seed) {
    const float len = 0.28f;
    std::vector<float> s(Frames(len));
    Noise n(seed);
    float lp = 0.0f, bp = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The swing: band-limited noise swelling and passing in the first 0.15 s.
        lp += (n.Next() - lp) * 0.25f;
        // A second, slower low-pass; lp - bp keeps the band between the two.
        bp += (lp - bp) * 0.08f;
        // Half a sine: zero at the start, loudest at 0.075 s, back to about zero at 0.15 s, where
        // min holds it.
        float swing = (lp - bp) * std::sin(std::min(t / 0.15f, 1.0f) * 3.14159f);
        // The blow lands at 0.14 s.
        float u = t - 0.14f;
        float knock =
            u > 0.0f ? std::sin(kTwoPi * (180.0f - 300.0f * u) * u) * std::exp(-u * 35.0f) : 0.0f;
        s[i] = 1.6f * swing + 0.8f * knock;
    }
    Declick(s);
    Finish(s);
    return AudioClip::Create(std::move(name), std::move(s), 1, kRate);
}

AudioClipPtr EngineHum(std::string name, float hz, float seconds) {
    // Whole cycles only, so the loop joins without a click.
    const float base = std::max(10.0f, hz);
    // For example, 55 Hz for 0.5 s is 27.5 cycles, rounded to 28, so the clip lasts about 0.509 s
    // instead.
    const float cycles = std::max(1.0f, std::round(base * seconds));
    const size_t total = Frames(cycles / base);
    std::vector<float> s(total);
    // Derived from the truncated frame count, not from base, so exactly `cycles` periods fill the
    // buffer.
    const float period = static_cast<float>(total) / cycles;
    for (size_t i = 0; i < total; ++i) {
        float phase = std::fmod(static_cast<float>(i), period) / period;  // 0..1 per firing
        float t = static_cast<float>(i) / kRate;
        float saw = 2.0f * phase - 1.0f;
        float pulse = std::exp(-phase * 6.0f);  // each firing's knock
        float sub = std::sin(kTwoPi * base * 0.5f * t);
        s[i] = 0.25f * saw + 0.35f * pulse + 0.3f * sub;
    }
    // No Declick here: fading the ends to zero would put a dip at every repeat.
    Finish(s);
    return AudioClip::Create(std::move(name), std::move(s), 1, kRate);
}

AudioClipPtr Hit(std::string name, uint32_t seed) {
    const float len = 0.16f;
    std::vector<float> s(Frames(len));
    Noise n(seed);
    float lp = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        lp += (n.Next() - lp) * 0.15f;
        float knock = std::sin(kTwoPi * (210.0f - 500.0f * t) * t);
        // One envelope shapes both parts; by 0.16 s it is down to e^-4.8, under 1 %.
        s[i] = (0.9f * lp + 0.7f * knock) * std::exp(-t * 30.0f);
    }
    Declick(s);
    Finish(s);
    return AudioClip::Create(std::move(name), std::move(s), 1, kRate);
}

AudioClipPtr Explosion(std::string name, float seconds, uint32_t seed) {
    std::vector<float> s(Frames(seconds));
    Noise n(seed);
    float lp1 = 0.0f, lp2 = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Runs from 0.47 down towards 0.02, so the blast starts bright and turns dull. Both
        // filters below use it, which cuts the highs more steeply than one would.
        float cutoff = 0.02f + 0.45f * std::exp(-t * 5.0f);  // one-pole factor, falls with time
        lp1 += (n.Next() - lp1) * cutoff;
        lp2 += (lp1 - lp2) * cutoff;
        float rumble = std::sin(kTwoPi * (55.0f - 20.0f * t / seconds) * t);
        // At t = seconds the exponent is -4.48, about 1 %, so the fade fits the chosen length.
        float env = std::min(1.0f, t / 0.004f) * std::exp(-t * 3.2f / seconds * 1.4f);
        s[i] = env * (2.2f * lp2 + 0.6f * rumble);
    }
    Declick(s, 0.01f);
    Finish(s);
    return AudioClip::Create(std::move(name), std::move(s), 1, kRate);
}

AudioClipPtr Melody(std::string name, const std::vector<int>& notes, float step, Wave wave,
                    float volume) {
    size_t per = Frames(step);
    // The two extra steps hold the tail of the last note: four notes of 0.08 s make 0.48 s.
    // Without notes the clip is silence.
    std::vector<float> s(per * std::max<size_t>(1, notes.size()) + Frames(step * 2.0f), 0.0f);
    Noise n(11);
    for (size_t k = 0; k < notes.size(); ++k) {
        float hz = NoteHz(notes[k]);
        size_t start = k * per;
        size_t len = std::min(s.size() - start, per * 3);  // each note rings into the next two
        for (size_t i = 0; i < len; ++i) {
            float t = static_cast<float>(i) / kRate;
            // Loses a factor of e^-1.5 per step, so a note is at about 22 % when the next starts
            // and near 1 % when it is cut.
            float env = std::min(1.0f, t / 0.01f) * std::exp(-t * 3.0f / step * 0.5f);
            s[start + i] += volume * env * Osc(wave, hz * t, n);
        }
    }
    Declick(s);
    Finish(s);
    return AudioClip::Create(std::move(name), std::move(s), 1, kRate);
}

AudioClipPtr MusicLoop(std::string name, float bpm, int bars, bool intense, uint32_t seed) {
    bars = std::max(1, bars);
    bpm = std::clamp(bpm, 40.0f, 240.0f);
    const float beat = 60.0f / bpm;
    // Four beats to a bar: 4 bars at 90 bpm last about 10.7 s, and a sixteenth step about 0.167 s.
    const size_t total = Frames(beat * 4.0f * static_cast<float>(bars));
    std::vector<float> s(total, 0.0f);
    Noise n(seed);
    // i - VI - iv - v in A minor, semitones from A4 for the chord roots.
    const int roots[4] = {0, -4, -7, -5};
    const int minorTriad[3] = {0, 3, 7};
    const float sixteenth = beat / 4.0f;
    const size_t stepFrames = Frames(sixteenth);
    const size_t steps = total / stepFrames;
    for (size_t st = 0; st < steps; ++st) {
        int bar = static_cast<int>(st / 16);
        int inBar = static_cast<int>(st % 16);
        // The chord changes with each bar and repeats after four, so 8 bars go through it twice.
        int root = roots[bar % 4];
        size_t start = st * stepFrames;
        // Bass on every eighth (intense) or every beat (calm).
        bool bassHit = intense ? (inBar % 2 == 0) : (inBar % 4 == 0);
        // Arpeggio on every sixteenth (intense) or eighth (calm).
        bool arpHit = intense || inBar % 2 == 0;
        // Two octaves below the chord root; root 0 gives 110 Hz.
        float bassHz = NoteHz(root - 24);
        // Steps through the three chord notes in turn. The calm version sounds on even steps, so
        // st is halved to keep that order; its notes are an octave higher.
        float arpHz = NoteHz(root + minorTriad[(st / (intense ? 1 : 2)) % 3] + (intense ? 0 : 12));
        // Twice the step length, so every sound overlaps the following step.
        const size_t len = stepFrames * 2;
        for (size_t i = 0; i < len; ++i) {
            float t = static_cast<float>(i) / kRate;
            float v = 0.0f;
            if (bassHit)
                v += 0.35f * std::exp(-t * 6.0f) *
                     Osc(intense ? Wave::Square : Wave::Triangle, bassHz * t, n);
            if (arpHit) v += 0.16f * std::exp(-t * 14.0f) * Osc(Wave::Triangle, arpHz * t, n);
            // A thump on each beat, dropping from 160 Hz towards 40 Hz.
            if (intense && inBar % 4 == 0)
                v += 0.7f * std::sin(kTwoPi * (120.0f * std::exp(-t * 30.0f) + 40.0f) * t) *
                     std::exp(-t * 18.0f);
            if (intense && inBar % 2 == 1) v += 0.10f * n.Next() * std::exp(-t * 60.0f);
            // Steps 4 and 12 are the second and fourth beats of the bar.
            if (intense && (inBar == 4 || inBar == 12))
                v += 0.35f * n.Next() * std::exp(-t * 22.0f);
            // Tails that would run past the end wrap around, so the loop joins seamlessly.
            s[(start + i) % total] += v;
        }
    }
    // Declick is left out, since its fades would break the wrapped join.
    Finish(s);
    return AudioClip::Create(std::move(name), std::move(s), 1, kRate);
}

// Synthesises every clip in full on the first call; later calls return at once.
void RegisterGameSounds() {
    static bool done = false;
    if (done) return;
    done = true;
    AudioClip::Register(Blip("Click", 1400.0f, 0.06f, Wave::Sine, 0.5f));
    AudioClip::Register(Blip("Blip", 880.0f, 0.12f, Wave::Square, 0.35f));
    AudioClip::Register(Shot("Shot"));
    AudioClip::Register(Gun("ShotPistol", {0.25f, 55.0f, 0.45f, 220.0f, 20.0f, 0.9f, 0.6f}, 11));
    AudioClip::Register(Gun("ShotRifle", {0.55f, 30.0f, 0.55f, 120.0f, 9.0f, 1.0f, 0.9f}, 12));
    AudioClip::Register(Gun("ShotShotgun", {0.6f, 14.0f, 0.22f, 90.0f, 8.0f, 1.2f, 1.0f}, 13));
    AudioClip::Register(
        Gun("ShotSmg", {0.14f, 70.0f, 0.5f, 260.0f, 30.0f, 0.8f, 0.5f, 3, 0.075f}, 14));
    AudioClip::Register(Slash("Slash"));
    AudioClip::Register(EngineHum("EngineHum"));
    AudioClip::Register(Hit("Hit"));
    AudioClip::Register(Hit("Punch", 9));
    AudioClip::Register(Explosion("Explosion"));
    AudioClip::Register(Melody("Upgrade", {3, 7, 10, 15}, 0.08f, Wave::Square, 0.3f));
    AudioClip::Register(Melody("Max", {15, 22}, 0.15f, Wave::Sine, 0.5f));
    AudioClip::Register(
        Melody("LevelComplete", {3, 7, 10, 15, 10, 15, 19}, 0.14f, Wave::Square, 0.3f));
    AudioClip::Register(Melody("LevelFailed", {7, 6, 5, 0}, 0.3f, Wave::Triangle, 0.5f));
    // The calm loop goes through the four chords once, the battle loop twice in about 13.7 s.
    AudioClip::Register(MusicLoop("MusicCalm", 90.0f, 4, false));
    AudioClip::Register(MusicLoop("MusicBattle", 140.0f, 8, true));
}

}  // namespace Synth
}  // namespace engine
