// Placement on the real gameplay scene, through the scripted player: the shipped level 1 and
// catalogue with its cash, unit limit and the rifleman's price set to the round figures of the
// placement rules (cash 100, limit 5, price 30).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "content/GamePlayScene.h"
#include "content/ScriptPlayer.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/Files.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "game/battle/NPCManager.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/CellInfo.h"
#include "game/placement/LevelData.h"
#include "game/placement/LevelManager.h"
#include "game/placement/NPCSpawner.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/units/NPCBehaviour.h"
#include "tests/support/TempDataFolder.h"

using namespace game;

namespace {

// At this step the 240 frames in Open come to four seconds of game time.
constexpr float kFrame = 1.0f / 60.0f;

class GamePlayPlacement : public ::testing::Test {
protected:
    // Order matters here: data folder, application, cleared singletons, edited data, and last the
    // scene that reads them. It returns void because gtest's fatal assertions compile only in such
    // functions.
    void Open(bool sandbox) {
        engine::DataFolder::SetPath(folder_.path());
        ASSERT_FALSE(engine::Application::Start({true, engine::WindowDesc{}}));
        engine::Random::InitState(3);
        GameManager::ResetForTests();
        NPCManager::ResetInstanceForTests();
        LevelManager::ResetInstanceForTests();
        SaveData::Instance.reset();
        RegisterGamePlayScene();

        // The edits go into a copy, so the level data that was current stays as it was. Entry 0 is
        // the level that CurrentLevel calls 1.
        auto levels = std::make_shared<LevelsData>(*LevelDataLoader::Current());
        levels->Levels[0].Cash = 100;
        levels->Levels[0].UnitLimit = 5;
        LevelDataLoader::SetCurrent(levels);
        // The null drops a catalogue set earlier; Instance() then supplies one to copy, and only
        // attribute entry 0 of the rifleman is repriced in the copy.
        GameMeta::SetInstance(nullptr);
        auto catalogue = std::make_shared<GameMetaAsset>(*GameMeta::Instance());
        for (GameMetaData& d : catalogue->MetaData)
            if (d.CharacterName == "Rifleman") d.CharacterAttributes[0].CoinsPrice = 30;
        GameMeta::SetInstance(catalogue);

        GameManager::Instance().CurrentLevel = 1;
        GameManager::Instance().Sandbox = sandbox;
        ASSERT_TRUE(engine::SceneManager::LoadScene(kGamePlaySceneName));
        // The scene opens, the roster fills and the placement camera settles on its overview.
        Frames(240);
    }
    // gtest calls this even after a fatal failure in the test, so shared state does not leak into
    // the next one.
    void TearDown() override {
        engine::Application::Shutdown();
        GameMeta::SetInstance(nullptr);
        LevelDataLoader::SetCurrent(nullptr);
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        engine::DataFolder::ResetPath();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Get().Frame(kFrame);
    }
    // Returns the player's exit code, which the tests expect to be 0. Each round lets the player
    // act and then steps one frame; the cap of 5000 frames, about 83 seconds of game time, ends a
    // script that never finishes.
    int Play(const std::string& text) {
        std::optional<Script> script = Script::Parse(text);
        EXPECT_TRUE(script);
        std::ostringstream out, err;
        ScriptPlayer player(std::move(*script), out, err);
        for (int i = 0; i < 5000 && !player.Finished(); ++i) {
            player.BeforeFrame();
            Frames(1);
        }
        errors_ = err.str();
        return player.ExitCode();
    }
    const test_support::TempDataFolder folder_{"place"};
    // Holds the error text of the latest Play only. The assertions stream it after Play has
    // returned, so they print the text of the run that failed.
    std::string errors_;
};

TEST_F(GamePlayPlacement, BudgetRefusalRefundAndTakeBackOnLevelOne) {
    Open(false);
    NPCManager* manager = NPCManager::Instance();
    ASSERT_TRUE(manager);
    // Counted before the script runs and required to be above zero; with no enemies the comparison
    // after RemoveAll would prove nothing.
    const size_t enemies = manager->TeamB_NPC.size();
    ASSERT_GT(enemies, 0u);
    // Three units cost 90 and leave 10, so cell 3 is refused for money although only 3 of 5 places
    // are taken. A second click on cell 1 gives 30 back, making 40, and RemoveAll returns the
    // other two for 100.
    ASSERT_EQ(Play("expect TeamA_Price 100\nexpect TeamA_Members 0/5\n"
                   "click Roster_Rifleman\nexpect Roster_Rifleman 30\n"
                   "cell A 0\ncell A 1\ncell A 2\n"
                   "expect TeamA_Price 10\nexpect TeamA_Members 3/5\n"
                   "cell A 3\nexpect TeamA_Price 10\nexpect TeamA_Members 3/5\n"
                   "cell A 1\nexpect TeamA_Price 40\nexpect TeamA_Members 2/5\n"
                   "wait 0.2\nclick RemoveAll\n"
                   "expect TeamA_Price 100\nexpect TeamA_Members 0/5\n"),
              0)
        << errors_;
    Frames(1);
    EXPECT_EQ(NPCSpawner::Instance()->countA, 0);
    EXPECT_TRUE(manager->TeamA_NPC.empty());
    EXPECT_EQ(manager->TeamB_NPC.size(), enemies) << "the level's enemy army stays";
    EXPECT_FALSE(manager->GridB->activeSelf()) << "the enemy grid cannot be touched";
}

TEST_F(GamePlayPlacement, SandboxPlacesOnTheEnemyGridWithTheSameFacing) {
    Open(true);
    // In sandbox mode the price labels count up what each side has spent, 30 for one unit and 60
    // for two, and each side has its own limit of 10 instead of the level's 5.
    ASSERT_EQ(Play("expect InstructionForSandBox SandBox\nclick Roster_Rifleman\n"
                   "cell A 0\ncell B 0\ncell B 1\n"
                   "expect TeamA_Price 30\nexpect TeamA_Members 1/10\n"
                   "expect TeamB_Price 60\nexpect TeamB_Members 2/10\n"),
              0)
        << errors_;
    NPCManager* manager = NPCManager::Instance();
    auto* cell = manager->GridB->transform()->GetChild(1)->gameObject()->GetComponent<CellInfo>();
    ASSERT_TRUE(cell->SpawnObj);
    engine::GameObject* unit = cell->SpawnObj.Get();
    EXPECT_EQ(unit->GetComponent<NPCBehaviour>()->Team, NPCTeams::TeamB);
    EXPECT_EQ(unit->transform()->parent(), NPCSpawner::Instance()->TeamBObjects->transform());
    EXPECT_EQ(unit->name, "Rifleman");
    EXPECT_EQ(NPCSpawner::Instance()->countB, 2);
}

}  // namespace
