// Level 1 from end to end, headless: the gameplay scene opens with both grids and the level's
// enemy army, team A units are placed in code on the player grid, Fight is pressed, the battle
// runs to its result, and the save file on disk shows the next level unlocked.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/CharacterTemplates.h"
#include "content/GamePlayScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/NPCManager.h"
#include "game/frontend/Tarn_GameController.h"
#include "game/placement/LevelManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/TempDataFolder.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 300.0f;

class GamePlayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DataFolder::SetPath(folder_.path());
        engine::Engine::Reset();
        engine::Random::InitState(7);
        GameManager::ResetForTests();
        NPCManager::ResetInstanceForTests();
        LevelManager::ResetInstanceForTests();
        SaveData::Instance.reset();
        RegisterGamePlayScene();
        engine::NavMesh::Current();  // scene services exist before a scene is built
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Time::timeScale = 1.0f;
        SaveData::Instance.reset();
        engine::DataFolder::ResetPath();
    }
    void Frames(int n) { engine::Engine::Get().RunFrames(n, kFrame); }

    const test_support::TempDataFolder folder_{"e2e"};
};

engine::GameObject* Find(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    return go;
}

}  // namespace

TEST_F(GamePlayEndToEnd, LevelOneIsPlayedToTheWinAndUnlocksLevelTwo) {
    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(engine::SceneManager::LoadScene(kGamePlaySceneName));
    Frames(2);
    NPCManager* manager = NPCManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(SaveData::Instance);
    const std::shared_ptr<const LevelsData> data = LevelDataLoader::Current();
    ASSERT_TRUE(data);
    const GridShape shape = ShapeOf(data->Grid);
    EXPECT_EQ(manager->GridA->transform()->childCount(), shape.Cells());
    EXPECT_EQ(manager->GridB->transform()->childCount(), shape.Cells());
    EXPECT_FALSE(manager->GridB->activeSelf());
    EXPECT_EQ(manager->TeamBCount, static_cast<int>(data->Level(1)->Layout.size()));

    // Five brawlers of the player's faction on the front row of the player grid.
    const TeamType faction = SaveData::Instance->Type;
    engine::Transform* gridA = manager->GridA->transform();
    for (int i = 0; i < 5; ++i) {
        const engine::Vector3 cell = gridA->GetChild(2 + i)->position();
        ASSERT_NE(SpawnCharacter(4, 0, NPCTeams::TeamA, faction, cell), nullptr);
    }
    Frames(1);
    EXPECT_EQ(manager->TeamACount, 5);

    engine::GameObject* fight = Find("StartBattle");
    ASSERT_TRUE(fight);
    fight->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(GameManager::Instance().BattleStarted);
    EXPECT_EQ(Find("CurrentTeamA")->GetComponent<engine::Text>()->text, "5");

    Tarn_GameController* controller = engine::GameObject::FindWithTag(GameManager::kControllerTag)
                                          ->GetComponent<Tarn_GameController>();
    ASSERT_NE(controller, nullptr);
    for (int frame = 0; frame < 180 * 300; frame += 300) {
        Frames(300);
        if (controller->WinHandled() || controller->LossHandled()) break;
    }
    ASSERT_TRUE(controller->WinHandled()) << manager->TeamACount << " v " << manager->TeamBCount;
    EXPECT_EQ(manager->TeamBCount, 0);
    // The result panel a second of slowed game time later, the dialog after its delay.
    Frames(10 * 300);
    EXPECT_TRUE(manager->BattleCompleted->activeSelf());
    EXPECT_TRUE(controller->Game_Elements.LevelComplete->activeSelf());
    EXPECT_EQ(manager->CompleteGameKilledTeamA->text,
              std::to_string(data->Level(1)->Layout.size()));

    SaveData onDisk;
    const auto text = engine::Files::ReadAllText(Tarn_SaveLoad::GetSavePath());
    ASSERT_TRUE(text);
    ASSERT_TRUE(engine::OverwriteFromText(*text, onDisk, "save file"));
    EXPECT_EQ(onDisk.Level, 2);
    EXPECT_EQ(onDisk.Gems, 10);
}

TEST_F(GamePlayEndToEnd, ALevelWithoutDataOpensTheLastLevelWithAnError) {
    engine::LogCapture log;
    GameManager::Instance().CurrentLevel = 99;
    ASSERT_TRUE(engine::SceneManager::LoadScene(kGamePlaySceneName));
    Frames(2);
    const int last = static_cast<int>(LevelDataLoader::Current()->Levels.size());
    EXPECT_EQ(GameManager::Instance().CurrentLevel, last);
    EXPECT_GT(NPCManager::Instance()->TeamBCount, 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

// Without a levels file the scene still opens (fallback grids, no enemy army), with the missing
// file named once and the level start refused, instead of a crash.
TEST_F(GamePlayEndToEnd, AMissingLevelsFileIsNamedOnceAndTheSceneStillOpens) {
    const std::filesystem::path assets = folder_ / "assets";
    std::filesystem::create_directories(assets);
    std::filesystem::copy_file(engine::Resources::Find("GameMeta"), assets / "GameMeta.json");
    engine::Resources::SetFolder(assets);
    LevelDataLoader::SetCurrent(nullptr);
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneManager::LoadScene(kGamePlaySceneName));
    Frames(3);
    EXPECT_EQ(log.Count("assets/levels.json: not found in the assets folders; no level can be "
                        "played"),
              1);
    EXPECT_TRUE(
        log.Contains("Level 1 has no level data (the level controller holds 0); the level "
                     "cannot start.",
                     engine::LogLevel::Error));
    NPCManager* manager = NPCManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_GT(manager->GridA->transform()->childCount(), 0);
    EXPECT_EQ(manager->TeamBCount, 0);
    engine::Resources::ResetFolder();
    LevelDataLoader::SetCurrent(nullptr);
}

// The pause menu's settings cover the whole screen: a press on a camera joystick's place lands on
// the settings shade, not on the joystick drawn below it.
TEST_F(GamePlayEndToEnd, TheSettingsOverThePauseMenuCoverTheCameraJoysticks) {
    engine::Input::SetTouchInput(true);  // the sticks show for touch input only
    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(engine::SceneManager::LoadScene(kGamePlaySceneName));
    Frames(2);
    engine::GameObject* joystick = Find("MoveJoystick");
    ASSERT_TRUE(joystick);
    joystick->transform()->parent()->GetComponent<engine::CanvasGroup>()->Show(true);
    Frames(1);
    engine::UiSystem& ui = engine::Engine::Get().Service<engine::UiSystem>();
    const std::optional<engine::Vector2> press = ui.ScreenCenterOf(joystick);
    ASSERT_TRUE(press);
    engine::GameObject* before = ui.Raycast(*press);
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->transform()->IsChildOf(joystick->transform())) << before->name;

    Tarn_GameController* controller = engine::GameObject::FindWithTag(GameManager::kControllerTag)
                                          ->GetComponent<Tarn_GameController>();
    ASSERT_NE(controller, nullptr);
    controller->Game_Elements.PauseMenu->SetActive(true);
    engine::GameObject* settings = Find("Settings");
    ASSERT_TRUE(settings);
    settings->GetComponent<engine::Button>()->onClick.Invoke();
    Frames(1);
    engine::GameObject* shade = Find("SettingsPanel");
    ASSERT_TRUE(shade && shade->activeInHierarchy());
    engine::GameObject* hit = ui.Raycast(*press);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->transform()->IsChildOf(shade->transform())) << hit->name;
}
