// Synth: the game's sounds, made from oscillators, noise and envelopes at start-up instead of being
// shipped as files. Every sound is deterministic (own noise generator, never the game's Random, so
// making sounds does not shift a seeded battle). Cost: the whole set takes about 20 ms and 2 MB.
//
// RegisterGameSounds() makes and registers (AudioClip::Register) these clips, once per process:
//   "Click", "Blip"                      interface buttons
//   "Shot", "Hit", "Punch", "Explosion"  combat
//   "ShotPistol", "ShotRifle", "ShotShotgun", "ShotSmg"  one voice per gun class
//   "Slash"                              a blade or club through the air and into a body
//   "EngineHum"                          a vehicle's engine (seamless loop)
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
// A gun's voice: the crack of the muzzle blast and the thump under it, fired `rounds` times
// `gap` seconds apart (a burst).
struct GunVoice {
    float Seconds = 0.35f;     // length of one report
    float CrackDecay = 38.0f;  // 1/s: higher is a shorter, sharper crack
    float Brightness = 0.35f;  // low-pass factor of the crack [0..1]: higher is brighter
    float ThumpHz = 160.0f;    // start pitch of the thump
    float ThumpDecay = 14.0f;  // 1/s
    float CrackGain = 0.9f, ThumpGain = 0.8f;
    int Rounds = 1;    // [>= 1]
    float Gap = 0.0f;  // s between rounds
};
AudioClipPtr Gun(std::string name, const GunVoice& voice, uint32_t seed = 1);
// Whoosh then knock: a melee strike.
AudioClipPtr Slash(std::string name, uint32_t seed = 8);
// A running engine at `hz` firing frequency, `seconds` long, joining end to start.
AudioClipPtr EngineHum(std::string name, float hz = 38.0f, float seconds = 2.0f);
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
