// AudioListener: the player's ears. Pausing the listener pauses every playing sound (the pause
// menu, the frozen result screen); sounds started while it is paused start paused, except on
// sources marked ignoreListenerPause. Un-pausing resumes them where they stopped. The volume scales
// everything. The listener stands where the transform it follows stands (the camera, usually):
// 3-D sources pan and fade relative to it. Process-wide state kept by the audio service.
#pragma once

namespace engine {

class Transform;

class AudioListener {
public:
    static bool pause();
    static void SetPause(bool paused);
    static float volume();
    static void SetVolume(float v);  // linear, clamped to 0..1
    // The ears move with `t` (nullptr: no position; every source sounds as 2-D). Kept as a
    // reference that reads empty once the transform is destroyed.
    static void Follow(Transform* t);
    static Transform* following();
};

}  // namespace engine
