// AudioSource: a component that plays clips. Play() starts its clip from the beginning (stopping
// what the source played before); PlayOneShot() plays a clip once on top without disturbing it, as
// many at a time as voices allow. A source stops when its object is deactivated, it is disabled or
// destroyed. With `spatialBlend` 0 (the default) a source sounds the same wherever it stands; at 1
// it pans by its direction from the listener and fades with distance: full volume within
// `minDistance`, then minDistance / distance, silent beyond `maxDistance`. Values between blend
// the two. Without a listener to follow (AudioListener::Follow) every source sounds as 2-D.
//
// Voices are few (32 with OpenAL); when all are busy a new sound takes the voice of the least
// important one (priority: 0 most important .. 256 least, 128 by default) if that one is not more
// important, and is dropped otherwise. Dropped sounds are still recorded in the play log.
#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioClipPtr clip;
    float volume = 1.0f;  // linear [0..1]
    float pitch = 1.0f;   // playback rate [0.05..4]
    int priority = 128;   // [0 most important .. 256 least]
    bool loop = false;
    bool playOnAwake = true;  // Play() when the source becomes active and enabled
    bool mute = false;
    bool ignoreListenerPause = false;
    float spatialBlend = 0.0f;  // 0 = 2-D, 1 = 3-D [0..1]
    float minDistance = 6.0f;   // world units [> 0]
    float maxDistance = 90.0f;  // world units [> minDistance]
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    void Play();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Stops the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    // True while the clip or a one-shot of this source sounds (also while the listener pause holds
    // it; false after Pause()).
    bool isPlaying() const;
    // Seconds into the clip started by Play() (0 when it is not playing).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool CanPlay(const char* what);
    bool warnedInactive_ = false;
};

}  // namespace engine
