// The graphics part of the saved progress put into effect: the quality slider's position as the
// engine's quality level and the post-processing switch. Kept apart from the settings panel's
// component so that reading the progress (Tarn_SaveLoad) needs no interface code.
#pragma once

#include <optional>

namespace game {

inline constexpr int kQualityPositions = 3;  // slider positions 0..2

// The engine quality level of slider position `position` (0 -> 0, 1 -> 2, 2 -> 4), or nothing
// outside 0..2.
std::optional<int> QualityLevelForPosition(int position);
// Switches the renderer's post-processing pass.
void ApplyPostProcessing(bool on);
// The saved quality and post-processing into effect; a position outside 0..2 leaves the quality
// as it is. Nothing without a live record.
void ApplySavedGraphics();

}  // namespace game
