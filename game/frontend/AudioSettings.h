// AudioSettings: the player's sound settings. SOUND on or off is the saved progress's `Sound`;
// the music and effects volumes (0-100 %) are kept beside the progress in "AudioSettings.json" in
// the data folder, so the progress file's layout and hash stay as they are, and a missing or
// unreadable file simply means the defaults. Every change is saved at once, like the graphics.
//
// In effect: the listener is silent while SOUND is off; music sources route into the mixer group
// "Music", every other source falls into "Effects" (the fallback group), each at its volume.
#pragma once

#include <memory>

namespace engine {
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace game {

struct AudioVolumes {
    int Music = 80;     // % [0, 100]
    int Effects = 100;  // % [0, 100]
};

class AudioSettings {
public:
    static constexpr const char* kFileName = "AudioSettings.json";

    // The saved volumes (defaults when there is no readable file; values clamped to 0-100).
    static AudioVolumes Load();
    // Writes the volumes; false (logged by the file layer) when the folder cannot be written.
    static bool Save(const AudioVolumes& volumes);
    // SOUND and the volumes into effect: the saved `Sound` (on without a live record) and `v`.
    static void Apply(const AudioVolumes& v);
    static void ApplySaved() { Apply(Load()); }
    // The music group; music sources route into it.
    static std::shared_ptr<engine::AudioMixerGroup> MusicGroup();
    static void RouteAsMusic(engine::AudioSource& source);
};

}  // namespace game
