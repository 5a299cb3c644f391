/*
 * Connects the settings controls with the engine and the saved progress. Applying and saving are
 * separate steps: value() sets the engine's level, while SaveQuality() stores the slider position,
 * not the level it maps to. Without a loaded record nothing is saved, but the quality can still be
 * changed.
 */
#include "game/frontend/GraphicsSettings.h"

#include "engine/render/QualitySettings.h"
#include "game/state/SaveData.h"
#include "game/state/SavedGraphics.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

namespace {
int Position(const engine::Slider& slider) {
    // A slider at 1.9 counts as position 1.
    return static_cast<int>(slider.value());  // truncated toward zero
}
}  // namespace

void GraphicsSettings::SetSliderValueToLastTime(engine::Slider& slider) {
    if (SaveData::Instance) slider.SetValue(static_cast<float>(SaveData::Instance->qualitysetting));
}

void GraphicsSettings::value(const engine::Slider& slider) {
    value(Position(slider));
}

void GraphicsSettings::value(int level) {
    if (std::optional<int> quality = QualityLevelForPosition(level)) ChangeQuality(*quality);
}

void GraphicsSettings::ChangeQuality(int level) {
    engine::QualitySettings::SetQualityLevel(level);
}

void GraphicsSettings::SaveQuality(const engine::Slider& slider) {
    if (!SaveData::Instance) return;
    SaveData::Instance->qualitysetting = Position(slider);
    Tarn_SaveLoad::SaveProgress();
}

void GraphicsSettings::Toggle(engine::Toggle& toggle) {
    if (SaveData::Instance) toggle.SetIsOn(SaveData::Instance->Postprocessing);
}

void GraphicsSettings::ToggleChange(const engine::Toggle& toggle) {
    if (!SaveData::Instance) return;
    // Only the record changes here; this method does not touch the renderer itself.
    SaveData::Instance->Postprocessing = toggle.isOn();
    Tarn_SaveLoad::SaveProgress();
}

}  // namespace game
