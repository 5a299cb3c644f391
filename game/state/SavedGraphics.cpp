/*
 * Maps the three slider positions onto every second engine quality level and pushes the saved
 * choices into the engine.
 */
#include "game/state/SavedGraphics.h"

#include "engine/render/PostProcessing.h"
#include "engine/render/QualitySettings.h"
#include "game/state/SaveData.h"

namespace game {

std::optional<int> QualityLevelForPosition(int position) {
    if (position < 0 || position >= kQualityPositions) return std::nullopt;
    return position * 2;
}

void ApplyPostProcessing(bool on) {
    engine::PostProcessing::SetEnabled(on);
}

void ApplySavedGraphics() {
    if (!SaveData::Instance) return;
    // The two settings are independent: a position such as 3 skips the quality call, yet
    // post-processing is still applied.
    if (std::optional<int> quality = QualityLevelForPosition(SaveData::Instance->qualitysetting))
        engine::QualitySettings::SetQualityLevel(*quality);
    ApplyPostProcessing(SaveData::Instance->Postprocessing);
}

}  // namespace game
