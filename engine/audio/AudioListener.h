// AudioListener: the player's ears. Pausing the listener pauses every playing sound (the pause
// menu, the frozen result screen); sounds started while it is paused start paused, except on
// sources marked ignoreListenerPause. Un-pausing resumes them where they stopped. The volume scales
// everything. Process-wide state kept by the audio service.
#pragma once

namespace engine {

class AudioListener {
public:
    static bool pause();
    static void SetPause(bool paused);
    static float volume();
    static void SetVolume(float v);  // linear, clamped to 0..1
};

}  // namespace engine
