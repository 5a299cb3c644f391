// Battle start and end: the fight button, the live counters, the outcome reports (at most once
// each per battle), the result panels' numbers, the sandbox winner line and gems, the slow-motion
// last kill.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/ui/LineChart.h"
#include "engine/ui/Text.h"
#include "game/cameras/ActionCamera.h"
#include "game/state/GameManager.h"
#include "game/state/LevelController.h"
#include "game/state/SaveData.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;

namespace {

// Records every outcome report the game state forwards.
class SpyController : public LevelController {
public:
    // A win is reported as 0 and a loss as 1, so the vector holds both the outcomes and their
    // order.
    std::vector<int> Checks;  // reason of each OnLevelCheck
    void OnLevelCheck(int reasonIndex) override { Checks.push_back(reasonIndex); }
    void SwitchPlayer(int, bool) override {}
};

// Runs the real battle manager with its labels, panels, chart and camera rig built by hand. Tests
// place units with Armies, start the battle, then report deaths through Kill and read the
// manager's texts and the spy's list.
class BattleFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data folder is redirected before SaveData is created, so anything saved during a
        // test lands in the temporary folder.
        engine::DataFolder::SetPath(folder_.path());
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->Type = TeamType::USPolice;
        // The world is optional so that it is built here, after the save data is in place, and can
        // be torn down explicitly before it.
        world_.emplace();
        m_ = world_->Manager();
        // The list holds the addresses of the manager's own references, so assigning through the
        // pointer fills its fields rather than copies.
        for (engine::Ref<engine::Text>* label :
             {&m_->CurrentTeamA, &m_->CurrentTeamB, &m_->CompleteGameTotalTeamA,
              &m_->CompleteGameKilledTeamA, &m_->CompleteGameDeadTeamA, &m_->CompleteGameTotalTeamB,
              &m_->CompleteGameKilledTeamB, &m_->CompleteGameDeadTeamB, &m_->FailGameTotalTeamA,
              &m_->FailGameKilledTeamA, &m_->FailGameDeadTeamA, &m_->FailGameTotalTeamB,
              &m_->FailGameKilledTeamB, &m_->FailGameDeadTeamB, &m_->TeamANameEnd,
              &m_->TeamBNameEnd, &m_->TeamANameEndFail, &m_->TeamBNameEndFail, &m_->SandBoxWinText})
            *label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
        m_->CompleteGameChart =
            engine::GameObject::Create("Chart")->AddComponent<engine::LineChart>();
        // Both panels start hidden, so a panel found active later was switched on by the battle's
        // end.
        for (engine::Ref<engine::GameObject>* panel : {&m_->BattleCompleted, &m_->BattleLoose}) {
            *panel = engine::GameObject::Create("Panel");
            (*panel)->SetActive(false);
        }
        // The camera is a child of the rig, and the rig serves both as its ActionObj and as the
        // manager's camm. It is switched off once the component is added, so an active rig later
        // means the replay has begun.
        engine::GameObject* rig = engine::GameObject::Create("camm");
        camera_ = engine::GameObject::Create("ActionCamera", rig->transform())
                      ->AddComponent<ActionCamera>();
        camera_->ActionObj = rig;
        rig->SetActive(false);
        m_->camm = rig;
        engine::GameObject* controller = engine::GameObject::Create("GameController");
        controller->tag = GameManager::kControllerTag;
        spy_ = controller->AddComponent<SpyController>();
    }
    void TearDown() override {
        // The world goes first, while SaveData still exists for anything its teardown touches. The
        // time scale is global and a last kill may leave it slowed, which would stretch the
        // timings of the next test.
        world_.reset();
        engine::Time::timeScale = 1.0f;
        SaveData::Instance.reset();
        engine::DataFolder::ResetPath();
    }

    // `a` against `b` units that never hurt each other; the manager's faction names written.
    void Armies(int a, int b) {
        // With huge health and no damage, units die only when a test calls Kill, so the counts
        // stay exact however many frames run.
        units_test::Stats harmless;
        harmless.Health = 1e6f;
        harmless.Damage = 0.0f;
        for (int i = 0; i < a; ++i)
            teamA_.push_back(
                world_->Create("test_melee", NPCTeams::TeamA, {2.0f * i, 0, -20}, harmless));
        for (int i = 0; i < b; ++i)
            teamB_.push_back(
                world_->Create("test_melee", NPCTeams::TeamB, {2.0f * i, 0, 20}, harmless));
        world_->Frames(1);
        m_->OnStart();  // faction names, as at the scene's first activation (no grids here)
    }
    // A death as the unit reports it: out of its registry, then the end check.
    void Kill(NPCBehaviour* unit) {
        // Kill only reports the death: the object is not destroyed, so the pointers in teamA_ and
        // teamB_ remain usable afterwards.
        m_->RemoveFromNPCList(unit->Team, unit, unit->transform());
        m_->EndBattle(unit);
    }
    std::string Text(const engine::Ref<engine::Text>& label) const { return label->text; }
    // The order is total, killed, dead for team A, then the same for team B. One side's killed
    // figure should equal the other side's dead figure.
    std::vector<std::string> Panel(bool completed) const {
        if (completed)
            return {Text(m_->CompleteGameTotalTeamA),  Text(m_->CompleteGameKilledTeamA),
                    Text(m_->CompleteGameDeadTeamA),   Text(m_->CompleteGameTotalTeamB),
                    Text(m_->CompleteGameKilledTeamB), Text(m_->CompleteGameDeadTeamB)};
        return {Text(m_->FailGameTotalTeamA),  Text(m_->FailGameKilledTeamA),
                Text(m_->FailGameDeadTeamA),   Text(m_->FailGameTotalTeamB),
                Text(m_->FailGameKilledTeamB), Text(m_->FailGameDeadTeamB)};
    }
    // Adding 0.5 rounds to the nearest whole frame instead of cutting one off. The seconds are
    // counted before the time scale, so during slow motion less game time passes than is asked
    // for.
    void Seconds(float s) { world_->Frames(static_cast<int>(s / units_test::kFrame + 0.5f)); }

    // Declared first and therefore destroyed last, after the world and the log capture.
    const test_support::TempDataFolder folder_{"flow"};
    std::optional<units_test::World> world_;
    NPCManager* m_ = nullptr;
    SpyController* spy_ = nullptr;
    ActionCamera* camera_ = nullptr;
    std::vector<NPCBehaviour*> teamA_, teamB_;
    engine::LogCapture log_;
};

}  // namespace

TEST_F(BattleFlowTest, SandboxFiveAgainstFiveFillsThePanelAndPaysItsGemsOnce) {
    GameManager::Instance().Sandbox = true;
    Armies(5, 5);
    m_->StartBattle();
    EXPECT_TRUE(GameManager::Instance().BattleStarted);
    EXPECT_EQ(Text(m_->CurrentTeamA), "5");
    // Three of five fall, leaving two, so no outcome may be reported yet.
    for (int i = 0; i < 3; ++i) Kill(teamA_[i]);
    EXPECT_TRUE(spy_->Checks.empty());
    for (NPCBehaviour* u : teamB_) Kill(u);
    EXPECT_EQ(Text(m_->CurrentTeamA), "2");
    EXPECT_EQ(Text(m_->CurrentTeamB), "0");
    // Team A lost three and team B five: A reads 5 total, 5 killed, 3 dead, and B reads 5 total, 3
    // killed, 5 dead.
    EXPECT_EQ(Panel(true), (std::vector<std::string>{"5", "5", "3", "5", "3", "5"}));
    EXPECT_EQ(Text(m_->SandBoxWinText), "US Police Wins");
    // The chart follows the living units from the start to the last death.
    ASSERT_TRUE(m_->CompleteGameChart);
    // Series 0 follows team A and series 1 team B; the last points must match the two survivors
    // and the zero on the live counters.
    const auto& series = m_->CompleteGameChart->series;
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].points.front().y, 5.0f);
    EXPECT_EQ(series[0].points.back().y, 2.0f);
    EXPECT_EQ(series[1].points.back().y, 0.0f);
    EXPECT_TRUE(log_.Contains("TEAmAwin", engine::LogLevel::Info));
    EXPECT_EQ(SaveData::Instance->Gems, 10);
    EXPECT_EQ(spy_->Checks, std::vector<int>{0});

    // A later death keeps the numbers current but reports and pays nothing more.
    Kill(teamA_[3]);
    EXPECT_EQ(Text(m_->CompleteGameDeadTeamA), "4");
    EXPECT_EQ(SaveData::Instance->Gems, 10);
    EXPECT_EQ(spy_->Checks.size(), 1u);
}

TEST_F(BattleFlowTest, SandboxLastTwoFallingTogetherIsADraw) {
    GameManager::Instance().Sandbox = true;
    // The faction is set before Armies, because the OnStart call in there writes the faction
    // names.
    SaveData::Instance->Type = TeamType::Mob;
    Armies(1, 1);
    m_->StartBattle();
    Kill(teamB_[0]);
    EXPECT_EQ(Text(m_->SandBoxWinText), "Mob Wins");  // team A plays the Mob
    // The second death empties team A as well, so the winner line already shown is replaced. The
    // gems stay at 10, since the first ending has paid them.
    Kill(teamA_[0]);
    EXPECT_EQ(Text(m_->SandBoxWinText), "DRAW");
    EXPECT_TRUE(log_.Contains("DRAW", engine::LogLevel::Info));
    EXPECT_EQ(SaveData::Instance->Gems, 10);
}

TEST_F(BattleFlowTest, TheLastEnemyFallingWinsOnceAndShowsThePanelAfterTheSlowMotion) {
    Armies(2, 2);
    m_->StartBattle();
    Kill(teamB_[0]);
    EXPECT_TRUE(spy_->Checks.empty());
    Kill(teamB_[1]);
    EXPECT_EQ(spy_->Checks, std::vector<int>{0});
    EXPECT_EQ(camera_->Target.Get(), teamB_[1]->transform());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, ActionCamera::kSlowTimeScale);
    // The numbers are written at the moment of the last death, although the panel itself is still
    // hidden.
    EXPECT_EQ(Panel(true), (std::vector<std::string>{"2", "2", "0", "2", "0", "2"}));
    // One second of game time, four of them at a fifth of the pace: about 4.2 s.
    Seconds(3.9f);
    // Four seconds at a fifth of the pace give 0.8 s of game time, and the remaining 0.2 s runs at
    // full speed. The checks at 3.9 s and 4.5 s sit on either side of 4.2 s.
    EXPECT_FALSE(m_->BattleCompleted->activeSelf());
    Seconds(0.6f);
    EXPECT_TRUE(m_->BattleCompleted->activeSelf());
    EXPECT_FALSE(m_->BattleLoose->activeSelf());
    // A later own death after the end: still won, no second report, no new replay.
    Kill(teamA_[0]);
    EXPECT_EQ(spy_->Checks.size(), 1u);
    EXPECT_EQ(Text(m_->CompleteGameDeadTeamA), "1");
}

TEST_F(BattleFlowTest, SimultaneousLastDeathsReportTheLossThenTheWin) {
    Armies(1, 1);
    m_->StartBattle();
    Kill(teamA_[0]);  // processed first: an enemy is still counted
    EXPECT_EQ(spy_->Checks, std::vector<int>{1});
    EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kLoose);
    // At this point the one enemy still lives: A has 1 total, 0 killed, 1 dead, and B has 1 total,
    // 1 killed, 0 dead.
    EXPECT_EQ(Panel(false), (std::vector<std::string>{"1", "0", "1", "1", "1", "0"}));
    Kill(teamB_[0]);
    // A loss does not block the win report that follows; each outcome has its own single report.
    EXPECT_EQ(spy_->Checks, (std::vector<int>{1, 0}));
    EXPECT_EQ(Panel(true), (std::vector<std::string>{"1", "1", "1", "1", "1", "1"}));
    Seconds(6.0f);
    EXPECT_TRUE(m_->BattleLoose->activeSelf());
    EXPECT_TRUE(m_->BattleCompleted->activeSelf());
}

TEST_F(BattleFlowTest, FightWithAnEmptyArmyOnlyShowsThePopUp) {
    engine::GameObject* popUp = engine::GameObject::Create("info");
    engine::GameObject::Create("infoText", popUp->transform())->AddComponent<engine::Text>();
    // The pop-up starts inactive and at zero scale, so both its activation and its growth can be
    // seen. Its text sits on the first child, where the message is expected.
    popUp->transform()->SetLocalScale(engine::Vector3(0.0f));
    popUp->SetActive(false);
    m_->info.PopUp = popUp;
    m_->info.Text = "Place your units!";
    Armies(2, 0);
    m_->StartBattle();
    EXPECT_FALSE(GameManager::Instance().BattleStarted);
    // Team A has two units, yet its total stays 0 and its label blank: the fight is refused before
    // any counter is written.
    EXPECT_EQ(m_->TeamATotal, 0);
    EXPECT_EQ(Text(m_->CurrentTeamA), "");
    EXPECT_TRUE(popUp->activeSelf());
    EXPECT_EQ(popUp->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text,
              "Place your units!");
    Seconds(1.5f);
    // The pop-up has grown to full size by 1.5 s and shrunk back to zero by 3.5 s, but its object
    // stays active.
    EXPECT_NEAR(popUp->transform()->localScale().x, 1.0f, 1e-3f);
    Seconds(2.0f);
    EXPECT_NEAR(popUp->transform()->localScale().x, 0.0f, 1e-3f);
    EXPECT_TRUE(popUp->activeSelf());
}

TEST_F(BattleFlowTest, WithoutALevelControllerTheEndStopsAtTheCounters) {
    // The controller is destroyed before any unit is placed, and frames run before StartBattle so
    // that it is gone by then.
    engine::Destroy(spy_->gameObject());
    Armies(1, 1);
    world_->Frames(1);
    m_->StartBattle();
    Kill(teamB_[0]);
    EXPECT_EQ(Text(m_->CurrentTeamB), "0");
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    EXPECT_FALSE(m_->camm->activeSelf());
    Seconds(2.0f);
    EXPECT_FALSE(m_->BattleCompleted->activeSelf());
    // A scene with no controller is a supported case: the end of the battle must pass without
    // logging an error.
    EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 0);
}
