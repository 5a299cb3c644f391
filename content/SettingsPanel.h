// The settings panel: the graphics quality slider (LOW / MEDIUM / HIGH: the engine's quality
// levels 0, 2 and 4) with a line saying what the chosen level draws, the post-processing toggle,
// and CLOSE. It is built hidden; showing it reads the saved settings into the slider and the
// toggle, and every change is applied and saved at once (GraphicsSettings).
// Names: "SettingsPanel", "QualitySlider", "QualityName", "PostProcessing", "CloseSettings".
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// Builds the panel, hidden, over the whole of `canvas` (a 1280 x 720 reference canvas).
engine::GameObject* BuildSettingsPanel(engine::Transform* canvas);

}  // namespace game
