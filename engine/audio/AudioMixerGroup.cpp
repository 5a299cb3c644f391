/*
 * Keeps named volume groups in one process-wide registry and works out the gain each ends up with.
 * Groups link upwards to their parents, and the gain is computed afresh on each call, so a change
 * to a parent needs no push to its children.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <map>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/Math.h"

namespace engine {

namespace {

struct Groups {
    // std::less<> lets Find search with a string_view without building a string.
    std::map<std::string, std::shared_ptr<AudioMixerGroup>, std::less<>> byName;
    std::set<std::string, std::less<>> warned;
    std::shared_ptr<AudioMixerGroup> fallback;
};

Groups& Registry() {
    static Groups g;
    return g;
}

}  // namespace

// Ancestors are compared by name, so re-creating "A" below a child of the old "A" also loses its
// parent.
std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Create(std::string name,
                                                         std::shared_ptr<AudioMixerGroup> parent) {
    // A group cannot feed itself, directly or through its parents.
    for (auto p = parent; p; p = p->parent())
        if (p->name() == name) {
            Debug::LogError("AudioMixerGroup \"" + name +
                            "\" cannot be its own parent; created without one.");
            parent.reset();
            break;
        }
    auto g = std::make_shared<AudioMixerGroup>(name, std::move(parent));
    // Replaces an earlier group of this name; existing holders keep the old one.
    Registry().byName[name] = g;
    return g;
}

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Find(std::string_view name) {
    Groups& r = Registry();
    auto it = r.byName.find(name);
    if (it != r.byName.end()) return it->second;
    if (!r.warned.contains(name)) {
        r.warned.emplace(name);
        Debug::LogWarning("No audio mixer group named \"" + std::string(name) +
                          "\"; create it with AudioMixerGroup::Create first.");
    }
    return nullptr;
}

void AudioMixerGroup::SetFallback(std::shared_ptr<AudioMixerGroup> group) {
    Registry().fallback = std::move(group);
}

// Null until SetFallback supplies a group.
const std::shared_ptr<AudioMixerGroup>& AudioMixerGroup::Fallback() {
    return Registry().fallback;
}

void AudioMixerGroup::SetVolume(float v) {
    volume_ = Mathf::Clamp01(v);
}

float AudioMixerGroup::EffectiveVolume() const {
    float v = 1.0f;
    int depth = 0;
    // Volumes multiply: 0.5 under a parent at 0.5 gives 0.25. Groups beyond the 32nd are ignored,
    // mute included.
    for (const AudioMixerGroup* g = this; g && depth < 32; g = g->parent_.get(), ++depth) {
        if (g->mute) return 0.0f;
        v *= g->volume_;
    }
    return v;
}

}  // namespace engine
