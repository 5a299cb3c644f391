// "Units": a small skirmish of the demo unit templates on a flat field: police brawlers,
// handgunners and riders against the same in mob colours, lined up on their sides. The battle
// starts one second after the scene opens, so the first frames show both armies at rest.
#pragma once

namespace game {

inline constexpr const char* kUnitsDemoSceneName = "Units";

// Builds the skirmish into the current scene.
void BuildUnitsDemoScene();
// Registers "Units" with the scene manager (build index 101) and the demo unit templates.
void RegisterUnitsDemoScene();

}  // namespace game
