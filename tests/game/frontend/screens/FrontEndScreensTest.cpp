// The front end's screens on their real scenes, headless: the splash that loads and synchronises
// the saved progress, the main menu's buttons, loading routines, reset and faction choice, and the
// level selection's open/locked marks and paging.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/FrontEndScenes.h"
#include "content/GamePlayScene.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/navigation/NavMesh.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/battle/NPCManager.h"
#include "game/catalogue/GameMeta.h"
#include "game/frontend/AudioSettings.h"
#include "game/frontend/Tarn_LevelSelection.h"
#include "game/frontend/Tarn_MainMenu.h"
#include "game/frontend/TeamSelection.h"
#include "game/placement/LevelManager.h"
#include "game/services/Tarn_OfferWall.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/GameSceneTest.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FrontEndScreens : public test_support::GameSceneTest {
protected:
    FrontEndScreens() : GameSceneTest(5) {}
    static void Frames(int n) { engine::Engine::Get().RunFrames(n, kFrame); }
    static void Seconds(float s) { engine::Engine::Get().RunSeconds(s, kFrame); }
    static std::string Scene() { return engine::SceneManager::GetActiveScene().name; }
    static void Open(Scenes scene) {
        engine::SceneManager::LoadScene(SceneName(scene));
        Frames(2);
    }
    template <class T>
    static T* Find(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    static void Click(const char* name) {
        engine::Button* b = Find<engine::Button>(name);
        ASSERT_NE(b, nullptr) << name;
        b->onClick.Invoke();
    }
    std::string SavedText() const {
        std::stringstream s;
        s << std::ifstream(folder_ / "SavedGame.json").rdbuf();
        return s.str();
    }
};

// Launch: the splash writes a synchronised save and opens the main menu after its wait.
TEST_F(FrontEndScreens, TheSplashLoadsSynchronisesAndOpensTheMenu) {
    Open(Scenes::SplashScreen);
    EXPECT_EQ(Scene(), "SplashScreen");
    ASSERT_TRUE(std::filesystem::exists(folder_ / "SavedGame.json"));
    ASSERT_TRUE(SaveData::Instance);
    const auto& list = GameMeta::GetMetaList();
    size_t regular = 0;
    for (const auto& c : list) regular += c.CharacterType != CharacterTypes::Epic ? 1 : 0;
    EXPECT_EQ(SaveData::Instance->CharacterIDs.size(), regular);
    EXPECT_EQ(SaveData::Instance->EpicCharacters.size(), list.size() - regular);
    Seconds(1.9f);
    EXPECT_EQ(Scene(), "SplashScreen");
    Seconds(0.3f);
    EXPECT_EQ(Scene(), "MainMenu");
}

// Sandbox with and without the loading sequence: the gameplay scene opens in sandbox mode behind
// a filling bar; with the sequence the overlay first stands for 3 s with no load begun.
TEST_F(FrontEndScreens, SandboxOpensTheGamePlaySceneBehindTheLoadingBar) {
    for (const bool sequence : {false, true}) {
        Open(Scenes::MainMenu);
        SaveData::Instance->TeamSelected = true;  // a side is needed before the sandbox opens
        auto* menu = Find<Tarn_MainMenu>("MainMenu");
        ASSERT_NE(menu, nullptr);
        menu->LoadingSequence = sequence;
        Click("SandboxMode");
        EXPECT_TRUE(GameManager::Instance().Sandbox);
        EXPECT_TRUE(engine::GameObject::Find("LoadingScreen")->activeSelf());
        if (sequence) {
            Seconds(2.9f);
            EXPECT_FALSE(menu->Load().async) << "the load began inside the 3 s";
            Seconds(0.2f);
        }
        ASSERT_TRUE(menu->Load().async);
        float last = -1.0f;
        bool rose = false;
        for (int i = 0; i < 600 && Scene() == "MainMenu"; ++i) {
            const float fill = menu->FillBar->fillAmount();
            rose = rose || fill > last + 1e-4f;
            last = fill;
            Frames(1);
        }
        EXPECT_TRUE(rose);
        EXPECT_EQ(Scene(), "GamePlay");
        EXPECT_TRUE(GameManager::Instance().Sandbox);
    }
    // Play after the sandbox: level selection, out of sandbox mode.
    Open(Scenes::MainMenu);
    Click("PlayBtn");
    Frames(2);
    EXPECT_EQ(Scene(), "LevelSelection");
    EXPECT_FALSE(GameManager::Instance().Sandbox);
}

// The menu's background fight at the game's own 300 frames a second: its armies close in and
// fight (someone falls in every round), and a fresh pair takes the field again and again; the
// picture never stands still for long (a round ends when a side is gone or nobody has fallen for
// half a minute).
TEST_F(FrontEndScreens, TheMenusBackgroundFightKeepsFightingAndStartingAgain) {
    Open(Scenes::MainMenu);
    const NPCManager* manager = NPCManager::Instance();
    ASSERT_NE(manager, nullptr);
    const int full = manager->TeamACount + manager->TeamBCount;
    ASSERT_GT(full, 0);
    constexpr float kGameFrame = 1.0f / 300.0f;
    int rounds = 1, deathsThisRound = 0, roundsWithoutDeaths = 0, living = full;
    float sinceChange = 0.0f, longestStill = 0.0f;
    for (int second = 0; second < 240; ++second) {
        engine::Engine::Get().RunSeconds(1.0f, kGameFrame);
        const int now = manager->TeamACount + manager->TeamBCount;
        if (now > living) {  // a fresh pair of armies
            ++rounds;
            if (deathsThisRound == 0) ++roundsWithoutDeaths;
            deathsThisRound = 0;
        } else if (now < living) {
            deathsThisRound += living - now;
        }
        sinceChange = now == living ? sinceChange + 1.0f : 0.0f;
        longestStill = std::max(longestStill, sinceChange);
        living = now;
    }
    EXPECT_GE(rounds, 3) << "four minutes of fighting";
    EXPECT_EQ(roundsWithoutDeaths, 0);
    EXPECT_LE(longestStill, 36.0f) << "seconds without a death or a new round";
}

// Reset with 120 gems: the file is a new game at once, the label keeps 120 until the menu opens
// again, and the character lists are filled again straight away.
TEST_F(FrontEndScreens, StartingOverRewritesTheSaveAndRefillsTheLists) {
    Open(Scenes::MainMenu);
    SaveData::Instance->Gems = 120;
    SaveData::Instance->Level = 4;
    Tarn_SaveLoad::SaveProgress();
    auto* menu = Find<Tarn_MainMenu>("MainMenu");
    menu->UpdateGemsMainMenu();
    menu->ResetSaveData();
    EXPECT_EQ(menu->Gems->text, "120");
    EXPECT_EQ(SaveData::Instance->Gems, 0);
    EXPECT_EQ(SaveData::Instance->Level, 1);
    EXPECT_FALSE(SaveData::Instance->CharacterIDs.empty());
    const std::string text = SavedText();
    EXPECT_NE(text.find("\"Gems\": 0"), std::string::npos);
    EXPECT_NE(text.find("\"CharacterID\""), std::string::npos);  // lists written, not empty
    Open(Scenes::MainMenu);
    EXPECT_EQ(Find<Tarn_MainMenu>("MainMenu")->Gems->text, "0");
}

// The offer wall: it waits for the faction choice, a watch press without a video pays nothing,
// a completed video pays, and the menu's gem label shows it once the notice is closed.
TEST_F(FrontEndScreens, TheMenuShowsTheOfferWallRewardWhenTheNoticeCloses) {
    Open(Scenes::MainMenu);
    SaveData::Instance->Gems = 5;
    auto* menu = Find<Tarn_MainMenu>("MainMenu");
    menu->UpdateGemsMainMenu();
    Seconds(2.5f);
    auto* wall = Find<Tarn_OfferWall>("Tarn_OfferWall");
    ASSERT_NE(wall, nullptr);
    EXPECT_FALSE(wall->OfferWall->activeSelf()) << "the offer stood behind the faction choice";
    Click("SetTeamUSPolice");
    Frames(2);
    ASSERT_TRUE(wall->OfferWall->activeSelf());
    Click("ShowRewardedVideo");
    EXPECT_TRUE(wall->NoVideo->activeSelf());
    EXPECT_EQ(SaveData::Instance->Gems, 5);
    EXPECT_EQ(engine::GameObject::Find("RewardedVideoCompleted"), nullptr)
        << "the reward must wait for a watched video, not be a button";
    wall->RewardedVideoCompleted();  // what a provider calls when its video has been watched
    EXPECT_EQ(SaveData::Instance->Gems, 15);
    engine::Transform* ok =
        engine::GameObject::Find("Canvas")->transform()->Find("RewardCollected/Close");
    ASSERT_NE(ok, nullptr);
    ok->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(menu->Gems->text, "15");
}

// Starting over is a new game: the side is asked again at once, and until it is chosen PLAY,
// SANDBOX and EPIC UNITS ask it first. The graphics and sound settings are kept.
TEST_F(FrontEndScreens, StartingOverAsksForTheSideAgainAndKeepsTheSettings) {
    Open(Scenes::MainMenu);
    Click("SetTeamMob");
    SaveData::Instance->Postprocessing = true;
    SaveData::Instance->qualitysetting = 0;
    SaveData::Instance->Sound = false;
    Tarn_SaveLoad::SaveProgress();
    engine::GameObject* panel = engine::GameObject::Find("TeamSelection");
    ASSERT_EQ(panel, nullptr);  // hidden once chosen
    Find<Tarn_MainMenu>("MainMenu")->ResetSaveData();
    panel = engine::GameObject::Find("TeamSelection");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(SaveData::Instance->TeamSelected);
    EXPECT_TRUE(SaveData::Instance->Postprocessing);
    EXPECT_EQ(SaveData::Instance->qualitysetting, 0);
    EXPECT_FALSE(SaveData::Instance->Sound);
    EXPECT_NE(SavedText().find("\"Postprocessing\": true"), std::string::npos);
    for (const char* button : {"PlayBtn", "SandboxMode", "EpicSelection"}) {
        panel->SetActive(false);
        Click(button);
        Frames(2);
        EXPECT_EQ(Scene(), "MainMenu") << button;
        EXPECT_TRUE(panel->activeSelf()) << button;
    }
    Click("SetTeamUSPolice");
    Click("PlayBtn");
    Frames(2);
    EXPECT_EQ(Scene(), "LevelSelection");
}

// The epic-unit hint decides on creation: with the menu as the first scene of a process it must
// already see the saved gems.
TEST_F(FrontEndScreens, TheEpicHintShowsWhenTheMenuIsTheFirstScene) {
    Open(Scenes::MainMenu);
    SaveData::Instance->Gems = 500;
    Tarn_SaveLoad::SaveProgress();
    SaveData::Instance.reset();
    GameManager::ResetForTests();
    Open(Scenes::MainMenu);
    engine::GameObject* hint = engine::GameObject::Find("UnlockEpicFirst");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeInHierarchy());
}

// MORE GAMES where no browser can be opened says so on the screen, with the address.
TEST_F(FrontEndScreens, MoreGamesWithoutABrowserSaysSo) {
    Open(Scenes::MainMenu);
    auto* menu = Find<Tarn_MainMenu>("MainMenu");
    ASSERT_FALSE(menu->MoreGamesAddress.empty());
    engine::Application::SetUrlOpenerForTests([](const std::string&) { return false; });
    Click("MoreFunBtn");
    engine::Application::SetUrlOpenerForTests(nullptr);
    ASSERT_TRUE(menu->Notice && menu->Notice->activeSelf());
    EXPECT_NE(menu->NoticeText->text.find(menu->MoreGamesAddress), std::string::npos);
    EXPECT_NE(menu->NoticeText->text.find("browser"), std::string::npos);
}

// Settings: the text under the quality slider names the position the slider shows, and SOUND
// and the two volumes take effect at once, are saved, and come back on the next visit.
TEST_F(FrontEndScreens, SettingsNameTheQualityAndSaveTheSound) {
    Open(Scenes::MainMenu);
    Click("Settings");
    Frames(1);
    auto* quality = Find<engine::Slider>("QualitySlider");
    auto* sound = Find<engine::Toggle>("SoundToggle");
    auto* music = Find<engine::Slider>("MusicVolume");
    ASSERT_TRUE(quality && sound && music);
    const char* names[] = {"LOW", "MEDIUM", "HIGH"};
    for (int i = 0; i < 3; ++i) {
        quality->SetValue(static_cast<float>(i));
        EXPECT_EQ(Find<engine::Text>("QualityName")->text.rfind(names[i], 0), 0u)
            << Find<engine::Text>("QualityName")->text;
    }
    EXPECT_TRUE(sound->isOn());
    sound->SetIsOn(false);
    EXPECT_FALSE(SaveData::Instance->Sound);
    EXPECT_NE(SavedText().find("\"Sound\": false"), std::string::npos);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    music->SetValue(30.0f);
    EXPECT_NEAR(AudioSettings::MusicGroup()->volume(), 0.3f, 1e-4f);
    EXPECT_EQ(AudioSettings::Load().Music, 30);
    sound->SetIsOn(true);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    // A new visit shows what was saved.
    Open(Scenes::MainMenu);
    Click("Settings");
    Frames(1);
    EXPECT_EQ(Find<engine::Slider>("MusicVolume")->value(), 30.0f);
    EXPECT_TRUE(Find<engine::Toggle>("SoundToggle")->isOn());
}

// The faction is asked once: the choice is saved, and the panel stays away afterwards.
TEST_F(FrontEndScreens, TheFactionIsChosenOnceAndSaved) {
    Open(Scenes::MainMenu);
    engine::GameObject* panel = engine::GameObject::Find("TeamSelection");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    Click("SetTeamMob");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(SaveData::Instance->Type, TeamType::Mob);
    EXPECT_TRUE(SaveData::Instance->TeamSelected);
    EXPECT_NE(SavedText().find("\"TeamSelected\": true"), std::string::npos);
    // A new process: read from the file, not asked again.
    SaveData::Instance.reset();
    GameManager::ResetForTests();
    Open(Scenes::MainMenu);
    engine::Transform* again =
        engine::GameObject::Find("Canvas")->transform()->Find("TeamSelection");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->gameObject()->activeSelf());
    EXPECT_EQ(SaveData::Instance->Type, TeamType::Mob);
}

// Escape is the back key: on the menu it opens the exit dialog, and leaving takes its button.
TEST_F(FrontEndScreens, TheBackKeyOpensTheExitDialog) {
    Open(Scenes::MainMenu);
    engine::GameObject* dialog =
        engine::GameObject::Find("Canvas")->transform()->Find("ExitDialogue")->gameObject();
    EXPECT_FALSE(dialog->activeSelf());
    engine::Input::Play(engine::ScriptedInput()
                            .KeyDown(0.0f, engine::KeyCode::Escape)
                            .KeyUp(0.1f, engine::KeyCode::Escape));
    Frames(3);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(Scene(), "MainMenu");
}

// Open and locked levels by the saved Level, PlayableLevels and the Locked flag.
TEST_F(FrontEndScreens, LevelButtonsOpenByProgress) {
    struct Case {
        bool Locked;
        int SavedLevel, Playable, Open;
    };
    for (const Case& c :
         {Case{true, 3, 6, 3}, Case{true, 7, 6, 6}, Case{false, 1, 6, 6}, Case{true, 1, 6, 1}}) {
        Open(Scenes::LevelSelection);
        auto* screen = Find<Tarn_LevelSelection>("LevelSelection");
        ASSERT_NE(screen, nullptr);
        ASSERT_GE(screen->LevelButtons.size(), 8u);
        SaveData::Instance->Level = c.SavedLevel;
        screen->Locked = c.Locked;
        screen->PlayableLevels = c.Playable;
        screen->MarkLevels();
        for (size_t i = 0; i < screen->LevelButtons.size(); ++i) {
            engine::Button* b = screen->LevelButtons[i].Get();
            const bool open = static_cast<int>(i) < c.Open;
            EXPECT_EQ(b->interactable, open) << "level " << i + 1 << " saved " << c.SavedLevel;
            auto* mark = b->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>();
            EXPECT_EQ(mark->sprite, open ? screen->UnlockedSprite : screen->LockedSprite);
        }
    }
}

// Buttons named "10", "2", "1" over two panels are sorted by name and play by position.
TEST_F(FrontEndScreens, LevelButtonsAreNumberedByNameAndPlayByPosition) {
    engine::Engine::Reset();
    auto* screen = engine::GameObject::Create("Screen")->AddComponent<Tarn_LevelSelection>();
    engine::GameObject* p1 = engine::GameObject::Create("Panel1");
    engine::GameObject* p2 = engine::GameObject::Create("Panel2");
    for (const auto& [name, parent] : {std::pair{"10", p1}, std::pair{"2", p2}, std::pair{"1", p2}})
        engine::GameObject::Create(name, parent->transform())->AddComponent<engine::Button>();
    screen->LevelsPanel = {p1, p2};
    screen->NextScene = Scenes::GamePlay;
    Frames(1);
    ASSERT_EQ(screen->LevelButtons.size(), 3u);
    const char* order[] = {"1", "2", "10"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(screen->LevelButtons[i]->gameObject()->name, order[i]);
        screen->LevelButtons[i]->onClick.Invoke();
        EXPECT_EQ(GameManager::Instance().CurrentLevel, i + 1);
        EXPECT_EQ(GameManager::Instance().SessionStatus, 1);
    }
    // A button that is not named by a number stops the set-up before any is wired.
    engine::Engine::Reset();
    engine::LogCapture log;
    auto* bad = engine::GameObject::Create("Screen")->AddComponent<Tarn_LevelSelection>();
    engine::GameObject* p = engine::GameObject::Create("Panel");
    engine::GameObject::Create("1", p->transform())->AddComponent<engine::Button>();
    engine::GameObject::Create("Next", p->transform())->AddComponent<engine::Button>();
    bad->LevelsPanel = {p};
    Frames(1);
    EXPECT_TRUE(bad->LevelButtons.empty());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

// Paging: one button and 288 units per press, Right off at the last, Left off at the first.
TEST_F(FrontEndScreens, PagingMovesAPageAndStopsAtTheEnds) {
    Open(Scenes::LevelSelection);
    auto* screen = Find<Tarn_LevelSelection>("LevelSelection");
    const int n = static_cast<int>(screen->LevelButtons.size());
    ASSERT_GE(n, 8);
    engine::Transform* row = screen->LevelsPanel[0]->transform();
    const float x0 = row->localPosition().x;
    EXPECT_FALSE(screen->Left->interactable);
    screen->ShowNext();
    Seconds(0.2f);
    EXPECT_EQ(screen->index, 1);
    EXPECT_NEAR(row->localPosition().x, x0 - 288.0f, 0.01f);
    EXPECT_TRUE(screen->Left->interactable);
    for (int i = 1; i < n - 1; ++i) {
        EXPECT_TRUE(screen->Right->interactable) << "at " << screen->index;
        screen->ShowNext();
        Seconds(0.2f);
    }
    EXPECT_EQ(screen->index, n - 1);
    EXPECT_FALSE(screen->Right->interactable);
    EXPECT_NEAR(screen->LevelButtons[n - 1]->transform()->localScale().x, 1.2f, 1e-3f);
    while (screen->index > 0) {
        screen->ShowPrevious();
        Seconds(0.2f);
    }
    EXPECT_FALSE(screen->Left->interactable);
    EXPECT_TRUE(screen->Right->interactable);
    EXPECT_NEAR(row->localPosition().x, x0, 0.01f);
}

// Choosing an open level: the game state takes it and the gameplay scene opens on that level.
TEST_F(FrontEndScreens, ChoosingALevelOpensItBehindTheLoadingBar) {
    Open(Scenes::LevelSelection);
    SaveData::Instance->Level = 2;
    auto* screen = Find<Tarn_LevelSelection>("LevelSelection");
    screen->MarkLevels();
    Click("2");
    EXPECT_TRUE(engine::GameObject::Find("LoadingScreen")->activeSelf());
    for (int i = 0; i < 600 && Scene() == "LevelSelection"; ++i) Frames(1);
    EXPECT_EQ(Scene(), "GamePlay");
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
}

}  // namespace
