/*
 * Finds a unit's audio source and plays one-shot clips on it; a volume given for one clip stays on
 * the source afterwards.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/units/UnitLinks.h"

namespace game {

AudioSourceLink FindAudioSource(engine::GameObject& unit) {
    return unit.GetComponent<engine::AudioSource>();
}

void PlayClipOnce(const AudioSourceLink& source, const AudioClipRef& clip, float volume) {
    engine::AudioSource* s = source.Get();
    if (!s || !clip) return;
    if (volume >= 0.0f) s->volume = volume;
    s->PlayOneShot(clip);
}

}  // namespace game
