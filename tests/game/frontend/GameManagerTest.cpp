// The process-wide game state and its reports to the level controller.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/state/GameManager.h"
#include "game/state/LevelController.h"
#include "game/state/Scenes.h"

using namespace game;

namespace {

// Records the calls it receives so that a test can see which reports reached the controller, how
// often and in what order. The overrides only append to the vectors, while TimerPaused, which the
// pause test reads, comes from the LevelController base.
class FakeController : public LevelController {
public:
    std::vector<int> Checks;
    std::vector<std::pair<int, bool>> Switches;
    void OnLevelCheck(int reasonIndex) override { Checks.push_back(reasonIndex); }
    void SwitchPlayer(int index, bool active) override { Switches.push_back({index, active}); }
};

// Put this first in a test. Its constructor resets the engine and then the manager, so anything
// created earlier would belong to the state being reset.
struct Fresh {
    Fresh() {
        engine::Engine::Reset();
        GameManager::ResetForTests();
    }
    ~Fresh() { engine::Engine::Reset(); }
};

// The manager's own error text asks for a tagged object that carries a LevelController, so both
// the tag and the component are needed for a report to arrive.
FakeController* AddController() {
    engine::GameObject* go = engine::GameObject::Create("LevelController");
    go->tag = GameManager::kControllerTag;
    return go->AddComponent<FakeController>();
}

}  // namespace

TEST(GameManager, AFreshProcessStartsWithTheInitialValues) {
    Fresh fresh;
    const GameManager& g = GameManager::Instance();
    // Comparing addresses shows that two calls hand out one shared object, not copies.
    EXPECT_EQ(&g, &GameManager::Instance());
    EXPECT_FALSE(g.Initialized);
    EXPECT_EQ(g.CurrentLevel, 1);
    EXPECT_EQ(g.CurrentPlayer, 1);
    EXPECT_EQ(g.GameStatus, "");
    EXPECT_EQ(g.Objectives, 0);
    EXPECT_FALSE(g.Template_to_Instantiate);
    EXPECT_EQ(g.MetaOfPlayer, nullptr);
    EXPECT_FALSE(g.Sandbox || g.BattleStarted || g.isPlacing || g.SessionAd);
}

TEST(GameManager, GameLooseTwiceHandlesOneLossAndWarnsOnce) {
    Fresh fresh;
    FakeController* controller = AddController();
    engine::LogCapture log;
    // Both calls return true, yet the controller gets a single reason 1. The repeat is recognised
    // by the manager and ends in a warning, not in a second check.
    EXPECT_TRUE(GameManager::Instance().GameLoose(1));
    EXPECT_TRUE(GameManager::Instance().GameLoose(1));
    EXPECT_EQ(controller->Checks, std::vector<int>{1});
    EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
    EXPECT_EQ(log.Count("Game loose being called multiple times !"), 1);
    EXPECT_TRUE(
        log.Contains("Game loose being called multiple times !", engine::LogLevel::Warning));
}

TEST(GameManager, TaskCompleteLowersObjectivesNotBelowZeroAndAlwaysChecks) {
    Fresh fresh;
    FakeController* controller = AddController();
    GameManager& g = GameManager::Instance();
    // One objective against two completions: the count goes from 1 to 0 and stays there, while the
    // controller still receives reason 0 twice.
    g.Objectives = 1;
    EXPECT_TRUE(g.TaskComplete());
    EXPECT_TRUE(g.TaskComplete());
    EXPECT_EQ(g.Objectives, 0);
    EXPECT_EQ(controller->Checks, (std::vector<int>{0, 0}));
    EXPECT_TRUE(g.PauseTimer());
    EXPECT_TRUE(controller->TimerPaused);
    EXPECT_TRUE(g.ResumeTimer());
    EXPECT_FALSE(controller->TimerPaused);
    EXPECT_TRUE(g.SwitchPlayer(3, true));
    EXPECT_EQ(controller->Switches, (std::vector<std::pair<int, bool>>{{3, true}}));
}

TEST(GameManager, WithoutALevelControllerTheFieldsChangeAndTheReportFails) {
    Fresh fresh;
    GameManager& g = GameManager::Instance();
    g.Objectives = 2;
    engine::LogCapture log;
    // False means that the report found no controller. The count has still gone from 2 to 1, so
    // the field change is not rolled back.
    EXPECT_FALSE(g.TaskComplete());
    EXPECT_EQ(g.Objectives, 1);
    EXPECT_FALSE(g.GameLoose(1));
    EXPECT_EQ(g.GameStatus, "Loose");
    EXPECT_TRUE(
        log.Contains("GameManager.GameLoose: no level controller in this scene (an object "
                     "tagged \"GameController\" with a LevelController component).",
                     engine::LogLevel::Error));
    EXPECT_FALSE(g.PauseTimer());
    EXPECT_FALSE(g.ResumeTimer());
    EXPECT_FALSE(g.SwitchPlayer(1, false));
    // One error comes from each failed call: TaskComplete, GameLoose, PauseTimer, ResumeTimer and
    // SwitchPlayer.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 5);
    // The loss is recorded: a later report is the repeated one, with its warning.
    EXPECT_TRUE(g.GameLoose(1));
    EXPECT_EQ(log.Count("Game loose being called multiple times !"), 1);
}

TEST(GameManager, ScenesAreNamedByTheirMembers) {
    EXPECT_STREQ(SceneName(Scenes::SplashScreen), "SplashScreen");
    EXPECT_STREQ(SceneName(Scenes::MainMenu), "MainMenu");
    EXPECT_STREQ(SceneName(Scenes::LevelSelection), "LevelSelection");
    EXPECT_STREQ(SceneName(Scenes::PlayerSelection), "PlayerSelection");
    EXPECT_STREQ(SceneName(Scenes::GamePlay), "GamePlay");
    // The number is pinned as well as the name, so a reordering that moves GamePlay away from 4
    // fails here.
    EXPECT_EQ(static_cast<int>(Scenes::GamePlay), 4);
}
