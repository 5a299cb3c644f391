// Tarn_MainMenu: the hub. It shows the saved gems over a small background battle and leads to
// level selection (play), straight into the gameplay scene in sandbox mode, or to the epic
// character selection; it also opens the help screen, the exit dialog, the reset of the saved
// progress (behind a confirmation the scene provides) and the maker's other games.
//
// The back key (Escape on the desktop, Android's back button) opens the exit dialog; only the
// dialog's own button leaves the game.
//
// A reset is a new game: the faction is asked again at once (TeamChoice), and PLAY, SANDBOX and
// EPIC UNITS ask it first while no side is chosen. The graphics and sound settings are the
// player's, not progress: they survive the reset. Where the browser cannot be opened for MORE
// GAMES, the Notice says so and gives the address.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "game/frontend/SceneLoadBar.h"
#include "game/state/Scenes.h"

namespace game {

class Tarn_MainMenu : public engine::Behaviour {
public:
    Scenes NextScene = Scenes::LevelSelection;  // the play button's scene
    engine::Ref<engine::GameObject> HelpScreen, ExitDialogue, LoadingScreen;
    engine::Ref<engine::Image> FillBar;
    engine::Ref<engine::Text> Gems;
    int SequenceID = 0;
    bool LoadingSequence = false;  // the overlay stays 3 s before a load begins
    int LoadingSequenceID = 0;
    // The maker's page of other games, opened in the system's browser (configuration).
    std::string MoreGamesAddress;
    engine::Ref<engine::GameObject> TeamChoice;  // the faction panel
    engine::Ref<engine::GameObject> Notice;      // a message box with NoticeText
    engine::Ref<engine::Text> NoticeText;

    static constexpr float kLoadingSequenceSeconds = 3.0f;

    void PlayBtn();
    void SandboxMode();
    void EpicSelection();
    void Exit();
    void ResetSaveData();
    void MoreFunBtn();
    void ShowRateUs() {}
    void ShowBanner();
    void RemoveBanner();
    void UpdateGemsMainMenu();

    const SceneLoadBar& Load() const { return load_; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Routine LoadScene(Scenes scene);
    // Shows the faction panel when no side is chosen yet; true when it did.
    bool AskForSide();
    void Tell(const std::string& message);
    SceneLoadBar load_;
};

}  // namespace game
