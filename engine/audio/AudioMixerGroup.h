// AudioMixerGroup: a named output bus with a volume that sources route into (music, effects,
// interface). Groups may nest; a source's loudness is its own volume times the volumes of its group
// and every parent group, times the listener volume. Groups are registered by name process-wide
// (like clips) and shared by the sources that use them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioMixerGroup {
public:
    // Creates and registers a group (replacing one of the same name).
    static std::shared_ptr<AudioMixerGroup> Create(
        std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr);
    // The group of that name, or nullptr (with one warning per unknown name).
    static std::shared_ptr<AudioMixerGroup> Find(std::string_view name);
    // The group of every source that names none (the game's sound effects), or nullptr.
    static void SetFallback(std::shared_ptr<AudioMixerGroup> group);
    static const std::shared_ptr<AudioMixerGroup>& Fallback();

    const std::string& name() const { return name_; }
    float volume() const { return volume_; }
    void SetVolume(float v);  // linear, clamped to 0..1; playing sounds follow within a frame
    bool mute = false;
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }

    // Volume of this group and all its parents (0 when any is muted).
    float EffectiveVolume() const;

    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
        : name_(std::move(name)), parent_(std::move(parent)) {}

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float volume_ = 1.0f;
};

}  // namespace engine
