// Tarn_LevelSelection: one button per level, open or locked from the saved progress, paged with
// Left and Right; a chosen level is written into the game state and the gameplay scene loads
// behind a loading bar.
//
// Level buttons are found in the LevelsPanel hierarchies (active ones), numbered by their object
// names ("1", "2", "10"...), and play levels by their sorted position. A button whose name is not
// a number stops the set-up with an error before any button is wired.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/frontend/SceneLoadBar.h"
#include "game/state/Scenes.h"

namespace game {

class Tarn_LevelSelection : public engine::Behaviour {
public:
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::GamePlay;
    bool Locked = true;  // levels open only as far as the saved Level
    int PlayableLevels = 6;
    engine::Ref<engine::GameObject> LoadingScreen;
    std::vector<engine::Ref<engine::GameObject>> LevelsPanel;
    engine::Ref<engine::Image> FillBar;
    engine::Ref<engine::Button> Right, Left;
    int current = 0;  // the panel of LevelsPanel that paging moves
    engine::Ref<engine::AudioSource> ButtonClick;
    engine::AudioClipPtr ClickClip;  // played on ButtonClick at each level button
    int SequenceID = 0;
    bool LoadingSequence = false;  // not used by this screen
    int LoadingSequenceID = 0;
    std::vector<engine::Ref<engine::Button>> LevelButtons;
    std::vector<engine::Ref<engine::Button>> levelButtonsCache;
    std::shared_ptr<engine::Sprite> LockedSprite, UnlockedSprite;
    int index = 0;  // the highlighted button
    // When set, the screen opens on the newest open level instead of the first, so a player
    // deep into the game does not page through every level won.
    bool OpenAtNewest = false;

    static constexpr float kPageSeconds = 0.1f;
    static constexpr float kPageStep = 288.0f;  // canvas units a page moves the panel

    void PlayLevel(int level);
    void BackBtn();
    void ShowNext();
    void ShowPrevious();
    // Highlights button `at` and moves the paged panel there at once (no tween), with Left and
    // Right as paging would leave them.
    void PageTo(int at);
    // Open/locked marks from the saved progress (also after the progress changes).
    void MarkLevels();
    bool IsOpen(int position) const;

    const SceneLoadBar& Load() const { return load_; }

    void OnStart() override;
    void OnUpdate() override;

private:
    bool CollectButtons();
    void Mark(engine::Button& button, bool open) const;
    void Highlight(int at, float scale);
    SceneLoadBar load_;
};

}  // namespace game
