#include "game/vehicles/ExploisonSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace game {

void ExploisonSound::OnCreate() {
    Source = gameObject()->GetComponent<engine::AudioSource>();
}

void ExploisonSound::OnSpawned() {
    // Play() restarts a clip that is still sounding from the previous use.
    if (engine::AudioSource* source = Source.Get()) source->Play();
}

}  // namespace game
