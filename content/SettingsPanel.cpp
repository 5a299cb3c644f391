/*
 * Builds the settings dialog and ties its controls to the saved graphics and sound settings.
 * BuildSettingsPanel creates the widgets, stores them in a bindings component and only then
 * attaches the change handlers. From there data runs both ways: enabling the panel loads saved
 * values into the controls, and a change by the player is applied and saved at once, so there is
 * no confirm step. Graphics changes pass through GraphicsSettings, while sound goes to SaveData
 * and AudioSettings directly.
 */
#include "content/SettingsPanel.h"

#include <string>

#include "content/MenuWidgets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/QualitySettings.h"
#include "game/units/LimpRagdolls.h"
#include "game/frontend/AudioSettings.h"
#include "game/frontend/GraphicsSettings.h"
#include "game/state/SaveData.h"
#include "game/state/SavedGraphics.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

namespace {

using engine::Color;
using ui::Label;
using ui::OpButton;

// Indexed by slider position, both for the marks and for the description, so it needs an entry for
// each of the kQualityPositions.
const char* const kPositionNames[] = {"LOW", "MEDIUM", "HIGH"};

// What the engine draws at `level`, in a player's words, under the slider position's own name
// (the engine names its levels differently from the slider's marks). The ragdoll cap closes every
// level's text although no level changes it: fallen bodies are part of the battle, which plays
// the same on every setting.
std::string DescribeQualityLevel(int position, int level) {
    const std::vector<engine::QualityLevel>& levels = engine::QualitySettings::levels();
    // A level the engine does not have gives an empty text rather than a read outside the list.
    if (level < 0 || level >= static_cast<int>(levels.size())) return "";
    const engine::QualityLevel& q = levels[static_cast<size_t>(level)];
    // A position outside the slider's range, such as the -1 passed when there is no slider, falls
    // back to the engine's own name. Position 1 with hard shadows, anti-aliasing 4 and a budget of
    // 500 gives "MEDIUM: shadows, 4x smooth edges, up to 500 particles" and then the ragdoll line.
    std::string text =
        position >= 0 && position < kQualityPositions ? kPositionNames[position] : q.name;
    text += ": ";
    text += q.shadows == engine::ShadowQuality::Off    ? "no shadows"
            : q.shadows == engine::ShadowQuality::Hard ? "shadows"
                                                       : "soft shadows";
    text += q.antiAliasing > 0 ? ", " + std::to_string(q.antiAliasing) + "x smooth edges"
                               : ", no edge smoothing";
    text += ", up to " + std::to_string(q.particleBudget) + " particles";
    text += "\nat most " + std::to_string(LimpRagdolls::kMaxLimpRagdolls) +
            " ragdolls at once, on every level";
    return text;
}

// The panel's bindings: opening it shows the saved settings; the slider's and the toggle's
// changes go to GraphicsSettings, which applies and saves them.
class SettingsPanelBindings : public engine::Behaviour {
public:
    engine::Ref<GraphicsSettings> Settings;
    engine::Ref<engine::Slider> Quality;
    engine::Ref<engine::Text> QualityName;
    engine::Ref<engine::Toggle> PostProcessing;
    engine::Ref<engine::Toggle> Sound;
    engine::Ref<engine::Slider> Music, Effects;

    void OnEnable() override {
        GraphicsSettings* settings = Settings.Get();
        // The Refs are filled after AddComponent, so an enable that comes before that finds no
        // settings and leaves the controls alone.
        if (!settings) return;
        if (engine::Slider* slider = Quality.Get()) settings->SetSliderValueToLastTime(*slider);
        if (engine::Toggle* toggle = PostProcessing.Get()) settings->Toggle(*toggle);
        // Comes after the slider has been set, because the text takes its name from the slider's
        // position.
        ShowQualityName();
        // The sound settings as saved, without the change events (nothing changed yet).
        const AudioVolumes v = AudioSettings::Load();
        // Without save data the toggle shows sound as on.
        if (engine::Toggle* sound = Sound.Get())
            sound->SetIsOnWithoutNotify(!SaveData::Instance || SaveData::Instance->Sound);
        // With a change event, this would run VolumesChanged while the effects slider still held
        // its old position, and that stale value would be saved.
        if (engine::Slider* music = Music.Get())
            music->SetValueWithoutNotify(static_cast<float>(v.Music));
        if (engine::Slider* effects = Effects.Get())
            effects->SetValueWithoutNotify(static_cast<float>(v.Effects));
    }

    void SoundChanged() {
        engine::Toggle* sound = Sound.Get();
        if (!sound || !SaveData::Instance) return;
        // The flag has to be stored before the two calls below: neither takes an argument, so they
        // can only work from saved state.
        SaveData::Instance->Sound = sound->isOn();
        Tarn_SaveLoad::SaveProgress();
        AudioSettings::ApplySaved();
    }

    void VolumesChanged() {
        // Starting from the saved volumes keeps the value of a slider that is absent. Both sliders
        // share this handler, and the cast drops any fraction, so 40.9 becomes 40.
        AudioVolumes v = AudioSettings::Load();
        if (engine::Slider* music = Music.Get()) v.Music = static_cast<int>(music->value());
        if (engine::Slider* effects = Effects.Get()) v.Effects = static_cast<int>(effects->value());
        AudioSettings::Save(v);
        AudioSettings::Apply(v);
    }

    void QualityChanged() {
        GraphicsSettings* settings = Settings.Get();
        engine::Slider* slider = Quality.Get();
        if (!settings || !slider) return;
        // The level is applied before the text is refreshed, since ShowQualityName asks the engine
        // for its current level and would otherwise describe the previous one.
        settings->value(*slider);
        settings->SaveQuality(*slider);
        ShowQualityName();
    }

    void PostProcessingChanged() {
        GraphicsSettings* settings = Settings.Get();
        engine::Toggle* toggle = PostProcessing.Get();
        if (!settings || !toggle) return;
        settings->ToggleChange(*toggle);
        // The toggle's state is passed on directly, after GraphicsSettings has dealt with the
        // change.
        ApplyPostProcessing(toggle->isOn());
    }

private:
    void ShowQualityName() {
        engine::Slider* slider = Quality.Get();
        // Position and level are separate inputs: the first picks the word the player sees on the
        // slider, the second the details listed after it.
        if (engine::Text* name = QualityName.Get())
            name->text = DescribeQualityLevel(slider ? static_cast<int>(slider->value()) : -1,
                                              engine::QualitySettings::GetQualityLevel());
    }
};

}  // namespace

engine::GameObject* BuildSettingsPanel(engine::Transform* canvas) {
    engine::GameObject* shade =
        ui::Box(canvas, "SettingsPanel", {0, 0}, {1280, 720}, {0.02f, 0.03f, 0.05f, 0.7f});
    engine::GameObject* box =
        ui::Box(shade->transform(), "SettingsBox", {0, 0}, {760, 640}, ui::kDialog, false);
    engine::Transform* p = box->transform();
    // Both components sit on the shade, the object that is switched on and off, so each reopening
    // runs OnEnable and reloads the controls.
    auto* settings = shade->AddComponent<GraphicsSettings>();
    auto* bindings = shade->AddComponent<SettingsPanelBindings>();
    bindings->Settings = settings;

    Label(p, "SettingsTitle", "SETTINGS", 40, {{0, 275}, {600, 56}}, ui::kGold);
    Label(p, "QualityCaption", "GRAPHICS QUALITY", 24, {{0, 215}, {600, 34}});
    engine::Slider* slider = engine::UiFactory::CreateSlider(
        p, "QualitySlider", 0.0f, static_cast<float>(kQualityPositions - 1), 0.0f, true,
        {{0, 172}, {480, 30}});
    // The marks land at -240, 0 and 240, under the start, middle and end of the 480 wide slider.
    // The step of 240 fits three positions only; another count needs a new step and more names.
    for (int i = 0; i < kQualityPositions; ++i)
        Label(p, (std::string("QualityMark") + kPositionNames[i]).c_str(), kPositionNames[i], 18,
              {{-240.0f + 240.0f * static_cast<float>(i), 138}, {160, 26}},
              Color{0.75f, 0.8f, 0.9f, 1.0f});
    bindings->Quality = slider;
    // Left empty here; ShowQualityName writes it when the panel is enabled or the quality changes.
    bindings->QualityName = Label(p, "QualityName", "", 18, {{0, 92}, {700, 52}}, ui::kGold);

    engine::Toggle* toggle = engine::UiFactory::CreateToggle(p, "PostProcessing", "POST-PROCESSING",
                                                             false, {{-60, 50}, {300, 44}});
    bindings->PostProcessing = toggle;
    Label(p, "PostProcessingNote", "Filmic colour and darker screen edges; costs a little speed.",
          18, {{0, 12}, {700, 28}}, Color{0.75f, 0.8f, 0.9f, 1.0f});

    // Sound: on or off, and the music's and the effects' volumes in percent.
    engine::Toggle* sound =
        engine::UiFactory::CreateToggle(p, "SoundToggle", "SOUND", true, {{-60, -45}, {300, 44}});
    bindings->Sound = sound;
    // Makes one caption and slider pair for a volume from 0 to 100, starting at 100 until OnEnable
    // loads the saved value. The caption's object name is the slider's with "Caption" added, as in
    // "MusicVolumeCaption".
    auto volume = [p](const char* name, const char* caption, float y) {
        Label(p, (std::string(name) + "Caption").c_str(), caption, 20, {{-250, y}, {180, 30}},
              Color{0.9f, 0.9f, 0.95f, 1.0f}, engine::TextAnchor::MiddleLeft);
        return engine::UiFactory::CreateSlider(p, name, 0.0f, 100.0f, 100.0f, true,
                                               {{60, y}, {420, 26}});
    };
    bindings->Music = volume("MusicVolume", "MUSIC", -105);
    bindings->Effects = volume("EffectsVolume", "EFFECTS", -155);

    // Handlers are attached only now, with the widgets built and the Refs stored, so no value set
    // during construction is taken for a player's change and saved.
    engine::Ref<SettingsPanelBindings> b = bindings;
    slider->onValueChanged.AddListener([b](float) {
        if (b) b->QualityChanged();
    });
    toggle->onValueChanged.AddListener([b](bool) {
        if (b) b->PostProcessingChanged();
    });
    sound->onValueChanged.AddListener([b](bool) {
        if (b) b->SoundChanged();
    });
    // Both Refs were filled just above, so the sliders are used here without a test.
    for (engine::Slider* s : {bindings->Music.Get(), bindings->Effects.Get()})
        s->onValueChanged.AddListener([b](float) {
            if (b) b->VolumesChanged();
        });
    // Closing only deactivates the shade. Nothing has to be saved at this point, because each
    // change was stored as it was made.
    OpButton(p, "CloseSettings", "CLOSE", {{0, -245}, {220, 60}},
             [s = engine::Ref<engine::GameObject>(shade)] {
                 if (s) s->SetActive(false);
             });
    return shade;
}

}  // namespace game
