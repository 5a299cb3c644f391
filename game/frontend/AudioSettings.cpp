/*
 * Keeps the music and effects volumes in a small JSON file and puts them into effect. Load falls
 * back to the defaults value by value, Save writes clamped percentages, and Apply turns them into
 * mixer group gains. The two groups are made on first use and then shared by every call, so a
 * source routed early follows later volume changes.
 */
#include "game/frontend/AudioSettings.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "game/state/SaveData.h"

namespace game {

namespace {

constexpr const char* kMusicGroup = "Music";
constexpr const char* kEffectsGroup = "Effects";

std::shared_ptr<engine::AudioMixerGroup> Group(const char* name) {
    // Looked up without Find's warning: the first use makes the group.
    static std::shared_ptr<engine::AudioMixerGroup> music, effects;
    // Compares the pointers, not the text, so callers must pass the constants above; any other
    // pointer selects the effects group.
    std::shared_ptr<engine::AudioMixerGroup>& g = name == kMusicGroup ? music : effects;
    if (!g) g = engine::AudioMixerGroup::Create(name);
    return g;
}

int Percent(const engine::Json& json, const char* key, int fallback) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number()) return fallback;
    // The fraction is cut and the result limited: 79.6 gives 79, 130 gives 100.
    return std::clamp(static_cast<int>(it->get<double>()), 0, 100);
}

}  // namespace

AudioVolumes AudioSettings::Load() {
    AudioVolumes v;
    const auto path = engine::DataFolder::Path() / kFileName;
    if (!engine::Files::Exists(path)) return v;  // never changed: the defaults
    const std::optional<std::string> text = engine::Files::ReadAllText(path);
    if (!text) return v;
    const std::optional<engine::Json> json = engine::ParseJson(*text, kFileName);
    if (!json || !json->is_object()) return v;
    // The default goes in as the fallback, so a file that holds only "Effects" leaves the music at
    // 80.
    v.Music = Percent(*json, "Music", v.Music);
    v.Effects = Percent(*json, "Effects", v.Effects);
    return v;
}

bool AudioSettings::Save(const AudioVolumes& volumes) {
    engine::Json json = engine::Json::object();
    json["Music"] = std::clamp(volumes.Music, 0, 100);
    json["Effects"] = std::clamp(volumes.Effects, 0, 100);
    return engine::Files::WriteAllText(engine::DataFolder::Path() / kFileName, json.dump(2));
}

void AudioSettings::Apply(const AudioVolumes& v) {
    const bool sound = !SaveData::Instance || SaveData::Instance->Sound;
    // SOUND acts on the listener alone; the group volumes keep their values for when it is turned
    // on again.
    engine::AudioListener::SetVolume(sound ? 1.0f : 0.0f);
    Group(kMusicGroup)->SetVolume(static_cast<float>(std::clamp(v.Music, 0, 100)) / 100.0f);
    const std::shared_ptr<engine::AudioMixerGroup> effects = Group(kEffectsGroup);
    effects->SetVolume(static_cast<float>(std::clamp(v.Effects, 0, 100)) / 100.0f);
    // Sources without a group of their own follow the effects volume only once this has run.
    engine::AudioMixerGroup::SetFallback(effects);
}

std::shared_ptr<engine::AudioMixerGroup> AudioSettings::MusicGroup() {
    return Group(kMusicGroup);
}

void AudioSettings::RouteAsMusic(engine::AudioSource& source) {
    source.outputAudioMixerGroup = MusicGroup();
}

}  // namespace game
