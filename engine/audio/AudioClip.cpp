/*
 * Checks raw samples before they become a clip and keeps clips in a process-wide map by name.
 * Create only builds the clip; Find and Exists see it once Register has been called. Of those two,
 * only Find warns about a missing name.
 */
#include "engine/audio/AudioClip.h"

#include <map>
#include <set>

#include "engine/core/Debug.h"

namespace engine {

namespace {

struct Registry {
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    // Names already reported by Find, so a missing sound requested again and again logs one line.
    std::set<std::string, std::less<>> warned;
};

Registry& Clips() {
    static Registry r;
    return r;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples,
                                             int channels, int frequency) {
    if (channels != 1 && channels != 2) {
        Debug::LogError("AudioClip \"" + name + "\": " + std::to_string(channels) +
                        " channels; only mono (1) or stereo (2) clips can be played.");
        return nullptr;
    }
    if (frequency < 8000 || frequency > 192000) {
        Debug::LogError("AudioClip \"" + name + "\": frequency " + std::to_string(frequency) +
                        " Hz is outside 8000..192000 Hz.");
        return nullptr;
    }
    // Five samples in stereo leave a remainder of 1 and are refused. The channel check has to come
    // earlier, since 0 channels would divide by zero here.
    if (samples.size() < static_cast<size_t>(channels) ||
        samples.size() % static_cast<size_t>(channels) != 0) {
        Debug::LogError("AudioClip \"" + name +
                        "\" has no whole sample frames; give at least one "
                        "sample per channel.");
        return nullptr;
    }
    // NaN fails every comparison, so the negated test catches it and it falls through to 0; 1.7
    // becomes 1 and -3 becomes -1.
    for (float& s : samples)
        if (!(s >= -1.0f && s <= 1.0f))
            s = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : 0.0f);  // NaN -> 0
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

void AudioClip::Register(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    std::string n = clip->name();
    // Replacing drops only the registry's reference; sources that hold the old clip keep it alive.
    Clips().clips[n] = std::move(clip);
}

std::shared_ptr<AudioClip> AudioClip::Find(std::string_view name) {
    Registry& r = Clips();
    auto it = r.clips.find(name);
    if (it != r.clips.end()) return it->second;
    if (!r.warned.contains(name)) {
        r.warned.emplace(name);
        Debug::LogWarning(
            "No audio clip named \"" + std::string(name) +
            "\"; register it (AudioClip::Register) before it is played. It stays silent.");
    }
    return nullptr;
}

bool AudioClip::Exists(std::string_view name) {
    return Clips().clips.contains(name);
}

}  // namespace engine
