// GraphicsSettings: the settings panel's quality slider and post-processing toggle. The slider
// has three positions that select the engine's quality levels 0, 2 and 4 (shadows, anti-aliasing
// and particle budget; see engine/render/QualitySettings.h); the toggle switches the renderer's
// post-processing pass (tone curve and vignette). Both are saved at once in the saved progress,
// outside its hash, and applied again when the next process reads the progress
// (ApplySavedGraphics, SavedGraphics.h).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace game {

class GraphicsSettings : public engine::Behaviour {
public:
    // The slider shows the saved position (its change event then applies it).
    void SetSliderValueToLastTime(engine::Slider& slider);
    // The slider's position, truncated, as a quality level: 0 -> 0, 1 -> 2, 2 -> 4; other
    // positions change nothing.
    void value(const engine::Slider& slider);
    void value(int level);
    // Sets the engine's quality level directly.
    void ChangeQuality(int level);
    // Saves the slider's position, truncated.
    void SaveQuality(const engine::Slider& slider);
    // The toggle shows the saved post-processing state.
    void Toggle(engine::Toggle& toggle);
    // Saves the toggle's state.
    void ToggleChange(const engine::Toggle& toggle);
};

}  // namespace game
