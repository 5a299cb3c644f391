// AudioClip: a named block of PCM samples (mono or interleaved stereo, floats in -1..1) that
// sources play. Clips are shared, immutable once made, and registered by name process-wide so that
// templates and data files can name their sounds; the registry survives Engine::Reset, like
// templates. The game's clips are synthesised at start-up (Synth.h); there are no sound files.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    // A clip of `samples` (interleaved when channels == 2). Refuses (logs an error, returns
    // nullptr) channels other than 1 or 2, a frequency outside 8000..192000 Hz, or no samples.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples,
                                             int channels = 1, int frequency = 22050);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel).
    int samples() const { return static_cast<int>(data_.size()) / channels_; }
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
    const std::vector<float>& data() const { return data_; }

    // --- registry by name ---
    // Registers (or replaces) the clip under its name.
    static void Register(std::shared_ptr<AudioClip> clip);
    // The clip of that name; nullptr with one warning per unknown name.
    static std::shared_ptr<AudioClip> Find(std::string_view name);
    static bool Exists(std::string_view name);

    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
        : name_(std::move(name)),
          data_(std::move(samples)),
          channels_(channels),
          frequency_(frequency) {}

private:
    std::string name_;
    std::vector<float> data_;
    int channels_;
    int frequency_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
