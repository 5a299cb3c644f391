// The epic units screen as the game builds it, on the shipped catalogue: unlocking with gems
// after the confirmation, the model of the player's faction, the level requirement, paging, and
// the unlocked character in the next battle's roster.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/FrontEndScenes.h"
#include "content/GamePlayScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/data/Files.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/battle/NPCManager.h"
#include "game/cameras/CameraMovement.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/catalogue/GameMeta.h"
#include "game/frontend/Tarn_PlayerSelection.h"
#include "game/placement/LevelManager.h"
#include "game/placement/ShowImageOnButtons.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Scenes.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/TempDataFolder.h"

using namespace game;

namespace {

// A fixed time step, so that frame counts translate into the same game time on any machine.
constexpr float kFrame = 1.0f / 60.0f;

// Runs the real screens against a private save folder. SetUp rebuilds the global state, Open loads
// the selection scene, Click drives its buttons, and results are read from the live record through
// Save or from the file through OnDisk.
class EpicSelection : public ::testing::Test {
protected:
    // The data folder is set first, so that loading and saving below use the temporary folder. The
    // singletons are then cleared and the scenes registered before a test can load one, and the
    // fixed seed keeps random choices repeatable.
    void SetUp() override {
        engine::DataFolder::SetPath(folder_.path());
        engine::Engine::Reset();
        engine::Debug::SetConsoleEnabled(false);
        engine::Random::InitState(5);
        GameManager::ResetForTests();
        NPCManager::ResetInstanceForTests();
        LevelManager::ResetInstanceForTests();
        CameraMovement::ResetInstanceForTests();
        // The record is shared by the whole process, so it is dropped here to keep an earlier
        // test's gems and unlocks out of this one.
        SaveData::Instance.reset();
        RegisterFrontEndScenes();
        RegisterGamePlayScene();
        engine::NavMesh::Current();
        // A saved game in step with the catalogue, as the splash leaves it.
        Tarn_SaveLoad::LoadWhenProcessBegins(GameManager::Instance().Initialized);
        GameMeta::InitializeMetaList();
    }
    // The engine goes first, while the save record and the temporary path still exist for objects
    // that are being torn down. The console and the path are then put back for other tests.
    void TearDown() override {
        engine::Engine::Reset();
        SaveData::Instance.reset();
        engine::Debug::SetConsoleEnabled(true);
        engine::DataFolder::ResetPath();
    }
    SaveData& Save() { return *SaveData::Instance; }
    static void Frames(int n) { engine::Engine::Get().RunFrames(n, kFrame); }

    // Loads the scene afresh and runs two frames before looking up the screen. The result is null
    // if the object is missing, so callers assert on it. The pointer belongs to the loaded scene
    // and has to be fetched again after another Open.
    Tarn_PlayerSelection* Open() {
        EXPECT_TRUE(engine::SceneManager::LoadScene(SceneName(Scenes::PlayerSelection)));
        Frames(2);
        engine::GameObject* go = engine::GameObject::Find("PlayerSelection");
        return go ? go->GetComponent<Tarn_PlayerSelection>() : nullptr;
    }
    // Invokes the handler directly without looking at interactable, which is why tests check that
    // flag separately. A failed ASSERT leaves only this helper, and the calling test carries on.
    static void Click(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        ASSERT_TRUE(go) << name;
        go->GetComponent<engine::Button>()->onClick.Invoke();
    }
    // A missing object counts as not shown. Only the object's own active flag is read, not that of
    // its parents.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    // The unlock price is the gem price stored with level 0 of the character.
    static int UnlockPrice(int charID) {
        return GameMeta::GetCharacterMeta(charID, 0)->CharacterAttributes->GemsPrice;
    }
    // Parses the save file into a new record instead of reading SaveData::Instance, so a change
    // that was made in memory but not written shows up. If the file is missing, the test fails and
    // a default record comes back.
    static SaveData OnDisk() {
        SaveData s;
        const auto text = engine::Files::ReadAllText(Tarn_SaveLoad::GetSavePath());
        EXPECT_TRUE(text);
        if (text) {
            EXPECT_TRUE(engine::OverwriteFromText(*text, s, "save file"));
        }
        return s;
    }

    // Built with the fixture, before SetUp asks for its path, and destroyed after TearDown has
    // stopped using it.
    const test_support::TempDataFolder folder_{"epic"};
};

}  // namespace

TEST_F(EpicSelection, EveryEpicCharacterIsAnEntryInCatalogueOrder) {
    Tarn_PlayerSelection* screen = Open();
    ASSERT_TRUE(screen);
    // The sizes must match before the loop, because one index is used for both lists.
    ASSERT_EQ(screen->Players.size(), Save().EpicCharacters.size());
    for (size_t i = 0; i < screen->Players.size(); ++i) {
        const PlayerAttributes& p = screen->Players[i];
        EXPECT_EQ(p.characterId, Save().EpicCharacters[i].CharacterID);
        EXPECT_EQ(GameMeta::GetCharacterMeta(p.characterId, 0)->CharacterType,
                  CharacterTypes::Epic);
        EXPECT_TRUE(p.PlayerObjectA && p.PlayerObjectB) << p.Name;
    }
    const std::string name =
        GameMeta::GetCharacterMeta(screen->Players[0].characterId, 0)->CharacterName;
    EXPECT_EQ(screen->CharacterName->text, name);
    EXPECT_EQ(screen->PriceText->text, std::to_string(UnlockPrice(screen->Players[0].characterId)));
    EXPECT_TRUE(Shown(screen->LockImage));
    // The price button only opens the confirmation, and the purchase itself waits for UnlockEpic.
    Click("PriceButton");
    EXPECT_TRUE(engine::GameObject::Find("ConfirmDialog"));
    EXPECT_EQ(screen->ConfirmPurchase->text, "Do You Want To Purchase " + name + " ?");
}

// Gems 50 short of the price and 50 over it.
TEST_F(EpicSelection, UnlockingTakesThePriceOnlyWhenTheGemsSuffice) {
    // Both passes share one process, so the lock and the gems are set again at the start of each.
    // The refused purchase runs first and must leave the character locked.
    for (const int offset : {-50, 50}) {
        SCOPED_TRACE(offset);
        const int charID = Save().EpicCharacters[0].CharacterID;
        const int price = UnlockPrice(charID);
        Save().EpicCharacters[0].Unlock = false;
        Save().Gems = price + offset;
        // Written before the screen opens, so that after a refusal the file holds a known locked
        // state to compare with.
        Tarn_SaveLoad::SaveProgress();
        Tarn_PlayerSelection* screen = Open();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->TotalGems->text, std::to_string(price + offset));
        Click("PriceButton");
        Click("UnlockEpic");
        // Confirming closes the dialog whether or not the gems were enough.
        EXPECT_FALSE(engine::GameObject::Find("ConfirmDialog"));
        if (offset < 0) {
            EXPECT_TRUE(Shown(screen->EnoughPanel));
            EXPECT_EQ(Save().Gems, price + offset);
            EXPECT_FALSE(Save().EpicCharacters[0].Unlock);
            EXPECT_EQ(screen->PriceText->text, std::to_string(price));
            EXPECT_TRUE(screen->PriceButton->interactable);
            EXPECT_TRUE(Shown(screen->LockImage));
            EXPECT_FALSE(OnDisk().EpicCharacters[0].Unlock);
        } else {
            EXPECT_FALSE(Shown(screen->EnoughPanel));
            // Price plus 50, less the price, leaves 50 whatever the catalogue charges.
            EXPECT_EQ(Save().Gems, 50);
            EXPECT_TRUE(Save().EpicCharacters[0].Unlock);
            EXPECT_EQ(screen->PriceText->text, "Unlocked");
            EXPECT_EQ(screen->TotalGems->text, "50");
            EXPECT_FALSE(screen->PriceButton->interactable);
            EXPECT_FALSE(Shown(screen->LockImage));
            const SaveData disk = OnDisk();
            EXPECT_TRUE(disk.EpicCharacters[0].Unlock);
            EXPECT_EQ(disk.Gems, 50);
            // Buying the first character must not unlock its neighbour in the saved list.
            EXPECT_FALSE(disk.EpicCharacters[1].Unlock);
            // A second confirmation (the dialog reached some other way) never charges again.
            screen->UnlockEpic();
            EXPECT_EQ(Save().Gems, 50);
            // Coming back shows it unlocked.
            screen = Open();
            EXPECT_EQ(screen->PriceText->text, "Unlocked");
            EXPECT_FALSE(screen->PriceButton->interactable);
        }
    }
}

TEST_F(EpicSelection, TheSelectedEntryShowsTheModelOfThePlayersFaction) {
    // Mob shows PlayerObjectB and USPolice shows PlayerObjectA. The screen is opened again for
    // each faction, after the saved type has changed.
    for (const TeamType faction : {TeamType::Mob, TeamType::USPolice}) {
        SCOPED_TRACE(static_cast<int>(faction));
        Save().Type = faction;
        Tarn_PlayerSelection* screen = Open();
        ASSERT_TRUE(screen);
        const bool mob = faction == TeamType::Mob;
        const auto& players = screen->Players;
        // The paging steps below rely on exactly three entries: index 0 is the first, 1 has
        // neighbours on both sides and 2 is the last.
        ASSERT_EQ(players.size(), 3u);
        EXPECT_EQ(Shown(players[0].PlayerObjectB), mob);
        EXPECT_EQ(Shown(players[0].PlayerObjectA), !mob);
        for (size_t i = 1; i < players.size(); ++i)
            EXPECT_FALSE(Shown(players[i].PlayerObjectA) || Shown(players[i].PlayerObjectB));
        // Paging: the previous button is hidden on the first entry, the next one on the last.
        EXPECT_FALSE(Shown(screen->Selection_UI.PrevBtn));
        EXPECT_TRUE(Shown(screen->Selection_UI.NextBtn));
        Click("Next");
        // Moving on must hide both models of the entry left behind, or two characters would stand
        // on the screen together.
        EXPECT_FALSE(Shown(players[0].PlayerObjectA) || Shown(players[0].PlayerObjectB));
        EXPECT_EQ(Shown(players[1].PlayerObjectB), mob);
        EXPECT_EQ(Shown(players[1].PlayerObjectA), !mob);
        EXPECT_EQ(screen->CharacterName->text, players[1].Name);
        EXPECT_TRUE(Shown(screen->Selection_UI.PrevBtn));
        EXPECT_TRUE(Shown(screen->Selection_UI.NextBtn));
        Click("Next");
        EXPECT_EQ(screen->current, 2);
        EXPECT_TRUE(Shown(screen->Selection_UI.PrevBtn));
        EXPECT_FALSE(Shown(screen->Selection_UI.NextBtn));
        EXPECT_EQ(screen->PriceText->text, std::to_string(UnlockPrice(players[2].characterId)));
        // The bar takes a fraction, so Speed is read as a percentage: a Speed of 50 would fill 0.5
        // of it.
        EXPECT_FLOAT_EQ(screen->Selection_UI.Speed_Bar->fillAmount(),
                        static_cast<float>(players[2].Speed) / 100.0f);
        Click("Previous");
        Click("Previous");
        EXPECT_EQ(screen->current, 0);
        EXPECT_FALSE(Shown(screen->Selection_UI.PrevBtn));
    }
}

TEST_F(EpicSelection, PlayWaitsForTheRequiredLevel) {
    Tarn_PlayerSelection* screen = Open();
    ASSERT_TRUE(screen);
    const int required = screen->Players[0].LevelRequired;
    // Keeps required - 1 at 1 or above, so the locked half of the test uses an ordinary level and
    // not zero.
    ASSERT_GT(required, 1);
    Save().Level = required - 1;
    // The level changed after the screen had already shown entry 0. Paging away and back makes it
    // evaluate that entry again.
    Click("Next");
    Click("Previous");
    EXPECT_TRUE(screen->Players[0].Locked);
    EXPECT_EQ(screen->Selection_UI.InfoText->text, screen->Players[0].Info);
    EXPECT_NE(screen->Players[0].Info.find(std::to_string(required)), std::string::npos);
    EXPECT_FALSE(screen->Selection_UI.PlayBtn->interactable);

    // Exactly the required level is enough, so the comparison includes the boundary.
    Save().Level = required;
    Click("Next");
    Click("Previous");
    EXPECT_FALSE(screen->Players[0].Locked);
    EXPECT_EQ(screen->Selection_UI.InfoText->text, "");
    EXPECT_TRUE(screen->Selection_UI.PlayBtn->interactable);

    Click("PlayLevel");
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 1);
    EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
    EXPECT_TRUE(Shown(screen->Selection_UI.LoadingScreen));
    // The scene change can destroy the screen while the loop runs. The Ref then tests false and
    // ends the loop, where a raw pointer would be left dangling.
    const engine::Ref<Tarn_PlayerSelection> loading = screen;
    // Waits at most 600 frames, which is 10 seconds of game time at 60 frames a second, so a load
    // that never finishes fails the test instead of hanging it.
    for (int i = 0; i < 600 && loading && loading->Load().Loading(); ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, SceneName(Scenes::LevelSelection));
}

TEST_F(EpicSelection, AnUnlockedEpicCharacterIsForSaleInTheNextBattlesRoster) {
    const int charID = Save().EpicCharacters[0].CharacterID;
    // Exactly the price, with nothing to spare, must be enough to unlock.
    Save().Gems = UnlockPrice(charID);
    Tarn_SaveLoad::SaveProgress();
    ASSERT_TRUE(Open());
    Click("PriceButton");
    Click("UnlockEpic");
    ASSERT_TRUE(Save().EpicCharacters[0].Unlock);

    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(engine::SceneManager::LoadScene(kGamePlaySceneName));
    Frames(2);
    Click("Tab_Epic");
    Frames(1);
    // Returns a readable marker when the button is missing, so the comparison fails with a clear
    // message instead of dereferencing null.
    auto price = [](const std::string& name) -> std::string {
        engine::GameObject* go = engine::GameObject::Find("Roster_" + name);
        if (!go) return "<no button>";
        return go->GetComponent<ShowImageOnButtons>()->PriceTextBox->text;
    };
    // Roster objects are named without spaces, so a name such as "Two Words" is looked up as
    // "TwoWords". The parameter is a copy, which leaves the catalogue's name intact.
    auto bare = [](std::string name) {
        std::erase(name, ' ');
        return name;
    };
    // In battle the unlocked character is priced in coins, not in the gems that unlocked it.
    const auto unlocked = GameMeta::GetCharacterMeta(charID, 0);
    EXPECT_EQ(price(bare(unlocked->CharacterName)),
              std::to_string(unlocked->CharacterAttributes->CoinsPrice));
    // The second epic was not bought, so its button must show the locked text where the price
    // would be.
    const auto locked = GameMeta::GetCharacterMeta(Save().EpicCharacters[1].CharacterID, 0);
    EXPECT_EQ(price(bare(locked->CharacterName)), ShowImageOnButtons::kLockedText);
}
