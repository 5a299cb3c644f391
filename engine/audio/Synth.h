// Synth: the game's sounds, made from oscillators, noise and envelopes at start-up instead of being
// shipped as files. Every sound is deterministic (own noise generator, never the game's Random, so
// making sounds does not shift a seeded battle). Cost: the whole set takes about 20 ms and 2 MB.
//
// RegisterGameSounds() makes and registers (AudioClip::Register) these clips, once per process:
//   "Click", "Blip"                      interface buttons
//   "Shot", "Hit", "Punch", "Explosion"  combat
//   "Upgrade", "Max"                     upgrade screen
//   "LevelComplete", "LevelFailed"       result stings
//   "MusicCalm", "MusicBattle"           placement and battle music (seamless loops)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace Synth {

inline constexpr int kRate = 22050;  // Hz, mono

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One tone with an attack/decay envelope.
AudioClipPtr Blip(std::string name, float frequency, float seconds, Wave wave = Wave::Sine,
                  float volume = 0.6f);
// Gunshot: a noise crack over a falling thump.
AudioClipPtr Shot(std::string name, uint32_t seed = 1);
// Body hit: a short damped knock.
AudioClipPtr Hit(std::string name, uint32_t seed = 2);
// Explosion: low-passed noise whose cutoff falls, over a sub rumble.
AudioClipPtr Explosion(std::string name, float seconds = 1.4f, uint32_t seed = 3);
// Notes (semitones from A4, one per step) played in order, each `step` seconds long.
AudioClipPtr Melody(std::string name, const std::vector<int>& notes, float step, Wave wave,
                    float volume = 0.5f);
// A loop of `bars` bars of four beats at `bpm`: bass and arpeggio over a chord progression, and
// drums when `intense`. The end joins the start without a click.
AudioClipPtr MusicLoop(std::string name, float bpm, int bars, bool intense, uint32_t seed = 4);

// Makes and registers the game's set (see above); later calls do nothing.
void RegisterGameSounds();

}  // namespace Synth
}  // namespace engine
