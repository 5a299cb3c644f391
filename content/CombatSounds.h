// The sounds of a battle on the units: each class of weapon has its own voice, vehicles hum, and
// every unit sound is 3-D (it pans and fades with the unit's place around the camera). Clips come
// from the synthesised set (engine::Synth); where it is not made (the headless battle command,
// tests) the lookups give no clip and the units stay silent.
#pragma once

#include <memory>

#include "content/CharacterTemplates.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

// The clip named `name` when the game's sounds are made, else nullptr.
std::shared_ptr<engine::AudioClip> ClipIfMade(const char* name);
// What a strike with `held` sounds like: "ShotPistol", "ShotRifle", "Slash", "Punch", ...
const char* StrikeSoundName(HeldItem held);
// Makes a unit's own source 3-D, with the distances a battlefield needs.
void MakeUnitSourceSpatial(engine::AudioSource& source);
// A looping engine on its own 3-D source under `model`: quiet, and it stops with the model (a
// wreck or a crash takes the model away). `pitch` lifts it for rotors and small engines.
void AddEngineHum(engine::GameObject& model, float pitch = 1.0f);

}  // namespace game
