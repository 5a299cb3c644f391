// The level controller: wins pay once and unlock once, replays pay but unlock nothing, the last
// level ends on the final dialog, the timer counts down and loses the level at zero, reward
// brackets by the share of time left, and the loading bar of the next scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/ProgressEvents.h"
#include "game/frontend/Tarn_GameController.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/TempDataFolder.h"

using namespace game;

namespace {

// Seconds() converts by this step, so one second of game time is 60 frames and the results do not
// depend on how fast the machine runs.
constexpr float kDt = 1.0f / 60.0f;

// Gives each test a reset engine and game manager, a fresh save record and a data folder of its
// own. Progress events land in events_ and log lines in log_ from before the controller exists, so
// the checks also cover what its first frame reports.
class LevelFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        GameManager::ResetForTests();
        engine::DataFolder::SetPath(folder_.path());
        SaveData::Instance = std::make_unique<SaveData>();
        GameManager::Instance().Initialized = true;
        // The sink holds a pointer to this fixture, so TearDown has to clear it before the fixture
        // is destroyed.
        ProgressEvents::SetSink([this](const std::string& e) { events_.push_back(e); });
    }
    void TearDown() override {
        engine::Engine::Reset();
        // A won level ends with the time scale at 0, and the value is static: left there, it could
        // freeze the clock of the next test.
        engine::Time::timeScale = 1.0f;
        ProgressEvents::SetSink(nullptr);
        SaveData::Instance.reset();
        engine::DataFolder::ResetPath();
    }

    // Made inactive, so that a later activeSelf() of true can only mean that the dialog was opened
    // during the test.
    engine::GameObject* Dialog(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);
        return go;
    }

    // A controller of `levels` levels (one objective each, a 0-100 coins bracket), playing
    // `level`; the saved progress has reached `saved`. Runs its first frame.
    Tarn_GameController* Start(int levels, int level, int saved, bool timed = false) {
        // The saved level and the current level are set before the controller exists, because its
        // first frame already picks the level to play from them.
        SaveData::Instance->Level = saved;
        GameManager::Instance().CurrentLevel = level;
        engine::GameObject* go = engine::GameObject::Create("GameController");
        go->tag = GameManager::kControllerTag;
        auto* c = go->AddComponent<Tarn_GameController>();
        c->PlayableLevels = levels;
        c->Players.push_back({engine::GameObject::Create("Player"), nullptr});
        // The first entry is the reason shown when the clock runs out; the timed test expects its
        // text.
        c->States = {{nullptr, "Time is up!"}, {nullptr, "Army lost."}};
        Game_Dialogues& d = c->Game_Elements;
        d.LevelComplete = Dialog("LevelComplete");
        d.FinalComplete = Dialog("FinalComplete");
        d.LevelFailed = Dialog("LevelFailed");
        d.ReasonObject = Dialog("ReasonObject");
        d.GameOverText = engine::GameObject::Create("GameOverText")->AddComponent<engine::Text>();
        d.Timer = Dialog("Timer");
        d.Timer_txt = engine::GameObject::Create("Timer_txt")->AddComponent<engine::Text>();
        d.InstructionText =
            engine::GameObject::Create("InstructionText")->AddComponent<engine::Text>();
        d.LoadingScreen = Dialog("LoadingScreen");
        d.FillBar = engine::GameObject::Create("FillBar")->AddComponent<engine::Image>();
        c->SFX_Elements.CountDown = Dialog("CountDown");
        // CurrentLevel counts from 1 and this list from 0: level 1 plays Levels[0], whose
        // objective reads "Win level 1".
        for (int i = 0; i < levels; ++i) {
            Level_Data data;
            data.Objectives.push_back({nullptr, "Win level " + std::to_string(i + 1)});
            data.GiveReward = true;
            data.RewardLevels.push_back({0, 100, {{RewardTypes::Coins, 25}}});
            if (timed) {
                // 1:30 makes 90 seconds, the whole that shares of time left are measured against.
                data.isTimeBased = true;
                data.Minutes = 1;
                data.Seconds = 30;
            }
            c->Levels.push_back(data);
        }
        // One frame lets the controller set up the level before a test looks at it. It also costs
        // a timed level its first 1/60 s.
        Frames(1);
        return c;
    }
    void Frames(int n) { engine::Engine::Get().RunFrames(n, kDt); }
    // Adding 0.5 rounds to the nearest frame: 1.9 s is 114 frames even if the float division gives
    // slightly less, where a plain cast would drop one.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    // Reads the level back from the file into a copy, so the live record stays as it is. A missing
    // or unreadable file gives -1, which no expected level equals.
    int SavedLevelOnDisk() const {
        SaveData saved = *SaveData::Instance;
        const auto text = engine::Files::ReadAllText(Tarn_SaveLoad::GetSavePath());
        if (!text || !engine::OverwriteFromText(*text, saved, "save file")) return -1;
        return saved.Level;
    }

    const test_support::TempDataFolder folder_{"level"};
    std::vector<std::string> events_;
    engine::LogCapture log_;
};

}  // namespace

TEST_F(LevelFlowTest, AWinPaysOnceUnlocksOnceAndFreezesBehindTheDialog) {
    Tarn_GameController* c = Start(3, 1, 1);
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    EXPECT_EQ(c->Game_Elements.InstructionText->text, "Win level 1");
    EXPECT_EQ(events_, std::vector<std::string>{"GamePlay : Level 1"});
    ASSERT_TRUE(GameManager::Instance().TaskComplete());
    EXPECT_EQ(SaveData::Instance->Gems, 10);  // the level's gems are always 10
    EXPECT_EQ(SaveData::Instance->Level, 2);
    EXPECT_EQ(SavedLevelOnDisk(), 2);
    // Repeated reports (every later death) farm nothing.
    ASSERT_TRUE(GameManager::Instance().TaskComplete());
    ASSERT_TRUE(GameManager::Instance().TaskComplete());
    EXPECT_EQ(SaveData::Instance->Gems, 10);
    EXPECT_EQ(SaveData::Instance->Level, 2);

    // The dialog opens about two seconds after the win: still closed at 1.9 s, open at 2.1 s. Time
    // runs on behind it and has stopped by 4.2 s.
    Seconds(1.9f);
    EXPECT_FALSE(c->Game_Elements.LevelComplete->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(c->Game_Elements.LevelComplete->activeSelf());
    EXPECT_FALSE(c->Game_Elements.FinalComplete->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
    Seconds(2.1f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_EQ(events_,
              (std::vector<std::string>{"GamePlay : Level 1", "GamePlay : Level Complete"}));
    // The log was captured through all three reports, so a count of one shows that the bracket
    // paid only for the first.
    EXPECT_EQ(log_.Count("Reward # 0-> 25 Coins"), 1);
}

// Level 1 is played while the save has reached level 3. The win adds the usual 10 gems to the 5
// already there, and the saved level must neither rise nor fall back to 2.
TEST_F(LevelFlowTest, AReplayedLevelPaysAgainButUnlocksNothing) {
    SaveData::Instance->Gems = 5;
    Start(3, 1, 3);
    ASSERT_TRUE(GameManager::Instance().TaskComplete());
    EXPECT_EQ(SaveData::Instance->Gems, 15);
    EXPECT_EQ(SaveData::Instance->Level, 3);
}

TEST_F(LevelFlowTest, TheLastLevelEndsOnTheFinalDialogAndNextLevelDoesNothing) {
    Tarn_GameController* c = Start(3, 3, 3);
    ASSERT_TRUE(GameManager::Instance().TaskComplete());
    EXPECT_EQ(SaveData::Instance->Level, 4);  // one past the last level
    Seconds(2.5f);
    EXPECT_TRUE(c->Game_Elements.FinalComplete->activeSelf());
    EXPECT_FALSE(c->Game_Elements.LevelComplete->activeSelf());
    // With three levels and the third being played there is nothing to go on to, so neither the
    // current level nor the loading screen may change.
    c->NextLevel();
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
    EXPECT_FALSE(c->Game_Elements.LoadingScreen->activeSelf());
}

TEST_F(LevelFlowTest, ATimedLevelCountsDownTurnsRedAndIsLostAtZero) {
    Tarn_GameController* c = Start(3, 2, 2, true);
    engine::Text* timer = c->Game_Elements.Timer_txt.Get();
    EXPECT_TRUE(c->Game_Elements.Timer->activeSelf());
    // The first frame leaves about 89.98 s of the 90, and the text drops the fraction, hence 01:29
    // and not 01:30.
    EXPECT_EQ(timer->text, "01:29");
    Seconds(1.0f);
    EXPECT_EQ(timer->text, "01:28");
    // 73 s after the start about 16.98 s are left, shown as 00:16, the last second before the
    // warning. One second later the text reads 00:15, turns red and the countdown sound object
    // goes on.
    Seconds(72.0f);
    EXPECT_EQ(timer->text, "00:16");
    EXPECT_FALSE(c->SFX_Elements.CountDown->activeSelf());
    Seconds(1.0f);
    EXPECT_EQ(timer->text, "00:15");
    EXPECT_EQ(timer->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(c->SFX_Elements.CountDown->activeSelf());
    // Now 89 s have run and a fraction of a second is left. The text already reads 00:00, and the
    // level counts as lost from then on.
    Seconds(15.0f);
    EXPECT_EQ(timer->text, "00:00");
    EXPECT_EQ(GameManager::Instance().GameStatus, GameManager::kLoose);
    EXPECT_FALSE(c->SFX_Elements.CountDown->activeSelf());
    EXPECT_TRUE(c->Game_Elements.ReasonObject->activeSelf());
    EXPECT_EQ(c->Game_Elements.GameOverText->text, "Time is up!");
    Seconds(2.5f);
    EXPECT_TRUE(c->Game_Elements.LevelFailed->activeSelf());
    EXPECT_EQ(SaveData::Instance->Level, 2);
    EXPECT_EQ(events_.back(), "GamePlay : Level Fail");
}

TEST_F(LevelFlowTest, OnlyTheBracketsHoldingTheShareOfTimeLeftPay) {
    SaveData::Instance->Level = 1;
    Tarn_GameController* c = Start(1, 1, 1, true);
    // Replaced after the first frame but before the win, which is when the brackets are read. 36
    // of 90 seconds is 40 %, inside 0-100 and outside 50-100, so only the coins are logged.
    c->Levels[0].RewardLevels = {{0, 100, {{RewardTypes::Coins, 10}}},
                                 {50, 100, {{RewardTypes::Other, 3}}}};
    c->LevelTime = 36.0f;  // 40 % of 1:30 left
    ASSERT_TRUE(GameManager::Instance().TaskComplete());
    EXPECT_EQ(log_.Count("Reward # 0-> 10 Coins"), 1);
    EXPECT_EQ(log_.Count("Reward # 0-> 3 Other"), 0);
    EXPECT_EQ(SaveData::Instance->Gems, 10);
}

TEST_F(LevelFlowTest, ASandboxWinUnlocksNothing) {
    GameManager::Instance().Sandbox = true;
    // One report still pays below, so a count left over from before must not keep the sandbox from
    // being won.
    GameManager::Instance().Objectives = 1;  // left open by an earlier level
    // Current and saved level are both 1, the same setup that unlocks level 2 in a normal game, so
    // only the sandbox flag can hold the saved level back.
    Start(3, 1, 1);
    EXPECT_EQ(events_, std::vector<std::string>{"GamePlay : Sandbox"});
    ASSERT_TRUE(GameManager::Instance().TaskComplete());
    EXPECT_EQ(SaveData::Instance->Level, 1);
    EXPECT_EQ(SaveData::Instance->Gems, 10);  // the bracket 0-100 holds the sandbox's 0 %
}

TEST_F(LevelFlowTest, NextLevelLoadsBehindTheFillingBar) {
    bool built = false;
    engine::SceneManager::Register("GamePlay", 4, [&built] { built = true; });
    engine::SceneManager::SetBackgroundLoadSeconds(0.5f);
    Tarn_GameController* c = Start(3, 1, 1);
    // A Ref can be tested for whether its object still exists, which is done below before the bar
    // is read.
    engine::Ref<engine::Image> fill = c->Game_Elements.FillBar;
    c->NextLevel();
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
    EXPECT_TRUE(c->Game_Elements.LoadingScreen->activeSelf());
    // Half of the 0.5 s load has passed, so the bar must be partly filled and the scene not yet
    // built. The wide limits leave room for how the bar moves. At 0.75 s the load is over.
    Seconds(0.25f);
    ASSERT_TRUE(fill);
    EXPECT_GT(fill->fillAmount(), 0.2f);
    EXPECT_LT(fill->fillAmount(), 0.9f);
    EXPECT_FALSE(built);
    Seconds(0.5f);
    EXPECT_TRUE(built);
}
