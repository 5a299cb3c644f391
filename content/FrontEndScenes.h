// The front end's scenes, named after the members of Scenes:
//   SplashScreen    the title while the saved progress loads; then the main menu
//   MainMenu        gems, a small battle in the background, play, sandbox, epic units, help,
//                   settings, more games, reset (confirmed), exit (confirmed), the leaderboard and
//                   offer wall, and the one-time faction choice
//   LevelSelection  a button per level ("1", "2", ...), open or locked, paged with Left / Right
// Objects are named after the fields that refer to them and buttons after the operation they call
// (PlayBtn, SandboxMode, EpicSelection, ResetSaveData, BackBtn, ShowNext, SetTeamMob...), so that
// scripts and tests find them by name.
#pragma once

namespace game {

class Tarn_MainMenu;
class Tarn_LevelSelection;

void BuildSplashScene();
Tarn_MainMenu* BuildMainMenuScene();
Tarn_LevelSelection* BuildLevelSelectionScene();

// Registers the three scenes under their names and build indices (idempotent).
void RegisterFrontEndScenes();

}  // namespace game
