/*
 * Maps a held weapon to a clip name, looks clips up in a way that tolerates missing ones, and sets
 * up 3-D audio sources on units. AddEngineHum draws on both the lookup and the spatial setup;
 * StrikeSoundName only picks a name, which the caller still has to look up.
 */
#include "content/CombatSounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace game {

std::shared_ptr<engine::AudioClip> ClipIfMade(const char* name) {
    // Exists is asked first, so Find runs only for a name that has a clip.
    return engine::AudioClip::Exists(name) ? engine::AudioClip::Find(name) : nullptr;
}

const char* StrikeSoundName(HeldItem held) {
    switch (held) {
        case HeldItem::Fists:
            return "Punch";
        case HeldItem::Bat:
        case HeldItem::Knife:
        case HeldItem::Baton:
        case HeldItem::Hammer:
        case HeldItem::Lance:
            return "Slash";
        case HeldItem::Handgun:
            return "ShotPistol";
        case HeldItem::Rifle:
            return "ShotRifle";
        case HeldItem::Shotgun:
            return "ShotShotgun";
        case HeldItem::Smg:
            return "ShotSmg";
        case HeldItem::Taser:
            return "Blip";
        case HeldItem::Launcher:
        case HeldItem::Dynamite:
            return "Shot";
    }
    // Catches a value with no case above, so the caller never gets a null name.
    return "Shot";
}

void MakeUnitSourceSpatial(engine::AudioSource& source) {
    source.spatialBlend = 1.0f;
    source.minDistance = 8.0f;    // a rank of units sounds at full strength
    source.maxDistance = 120.0f;  // the far end of a battlefield from the camera
}

void AddEngineHum(engine::GameObject& model, float pitch) {
    engine::GameObject* engineObj = engine::GameObject::Create("Engine", model.transform());
    auto* hum = engineObj->AddComponent<engine::AudioSource>();
    hum->clip = ClipIfMade("EngineHum");
    hum->loop = true;
    hum->volume = 0.3f;
    hum->pitch = pitch;
    hum->priority = 200;  // shots and blasts come first when voices run short
    // Without a clip the source is still added, but it is not told to play.
    hum->playOnAwake = hum->clip != nullptr;
    MakeUnitSourceSpatial(*hum);
}

}  // namespace game
