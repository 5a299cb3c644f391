// Tarn_PlayerSelection: the epic characters, one at a time. The screen shows the selected entry's
// model in the player's faction, three stat bars, the level it requires, its name and its unlock
// price in gems; the price button opens a confirmation whose button unlocks the character with
// gems (UnlockEpic) and saves at once. An unlocked epic character is offered by the battle's
// roster from the next battle on.
//
// Entry i of Players is the i-th epic character: its unlock flag is SaveData::EpicCharacters[i]
// and its price the level-0 gem price of catalogue character characterId. A saved list without
// an entry at the selected position (it is filled when the game starts) shows the character as
// locked and offers no purchase.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/SceneLoadBar.h"
#include "game/state/Scenes.h"

namespace game {

struct Selection_Elements {
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::Image> FillBar;
    engine::Ref<engine::Image> Speed_Bar, Handling_Bar, Acceleration_Bar;  // filled images
    engine::Ref<engine::Text> InfoText;
    engine::Ref<engine::Button> PlayBtn;
    engine::Ref<engine::GameObject> NextBtn, PrevBtn;
};

struct PlayerAttributes {
    std::string Name;
    std::string Info;  // shown while the saved level is below LevelRequired
    engine::Ref<engine::GameObject> PlayerObjectA, PlayerObjectB;  // US Police and Mob models
    int Speed = 0, Handling = 0, Acceleration = 0;                 // 0..100
    bool Locked = false;                                           // set by the screen
    int LevelRequired = 1;
    int characterId = 0;  // catalogue id of the epic character
};

class Tarn_PlayerSelection : public engine::Behaviour {
public:
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::LevelSelection;
    Selection_Elements Selection_UI;
    engine::Ref<engine::Button> PriceButton;
    engine::Ref<engine::Text> PriceText, CharacterName;
    engine::Ref<engine::GameObject> LockImage;
    engine::Ref<engine::Text> TotalGems;
    engine::Ref<engine::GameObject> EnoughPanel;
    engine::Ref<engine::Text> ConfirmPurchase;
    std::vector<PlayerAttributes> Players;
    int SequenceID = 0;
    bool LoadingSequence = false;  // the overlay stays 3 s before a load begins
    int LoadingSequenceID = 0;
    int current = 0;  // selected entry of Players

    static constexpr float kLoadingSequenceSeconds = 3.0f;
    static constexpr const char* kUnlocked = "Unlocked";

    void OnStart() override;
    void OnUpdate() override { load_.Tick(); }

    void Next();
    void Previous();
    void UnlockEpic();
    void PlayLevel();
    void BackBtn();

    // The unlock price of the selected entry (level-0 gem price); -1 without a catalogue entry.
    int Price() const;
    // The saved unlock flag of the selected entry; false when the saved list has no entry there.
    bool IsUnlocked() const;

    const SceneLoadBar& Load() const { return load_; }

private:
    void ShowSelected();
    void RefreshPrice();
    engine::Routine LoadScene(Scenes scene);
    SceneLoadBar load_;
};

}  // namespace game
