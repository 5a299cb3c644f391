// The settings panel: the graphics quality slider (LOW / MEDIUM / HIGH: the engine's quality
// levels 0, 2 and 4) with a line saying what the chosen position draws, the post-processing
// toggle, SOUND on/off and the music and effects volumes, and CLOSE. It is built hidden; showing
// it reads the saved settings into its widgets, and every change is applied and saved at once
// (GraphicsSettings, AudioSettings).
// Names: "SettingsPanel", "QualitySlider", "QualityName", "PostProcessing", "SoundToggle",
// "MusicVolume", "EffectsVolume", "CloseSettings".
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// Builds the panel, hidden, over the whole of `canvas` (a 1280 x 720 reference canvas).
engine::GameObject* BuildSettingsPanel(engine::Transform* canvas);

}  // namespace game
