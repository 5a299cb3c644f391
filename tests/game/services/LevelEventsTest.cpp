// The level controller of the real GamePlay scene reports its progression events to analytics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/GamePlayScene.h"
#include "engine/core/Engine.h"
#include "engine/data/Files.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

// Stands in for the analytics service and turns each progression event into one string. It reports
// itself as initialised from the start, so Initialize has nothing to do. The list belongs to the
// fixture, and the recorder holds just a pointer to it.
struct Recording : engine::AnalyticsService {
    std::vector<std::string>* Events;
    explicit Recording(std::vector<std::string>* e) : Events(e) {}
    void Initialize() override {}
    bool IsInitialized() const override { return true; }
    void ReportProgression(engine::ProgressionStatus status, std::string_view name) override {
        Events->push_back(std::string(engine::ProgressionStatusName(status)) + " " +
                          std::string(name));
    }
};

class LevelEvents : public ::testing::Test {
protected:
    // GameManager, SaveData::Instance and the installed services are shared by the whole process,
    // so each test clears them before it opens the scene. The data folder is redirected first,
    // ahead of the application start.
    void SetUp() override {
        engine::DataFolder::SetPath(dir_.path());
        ASSERT_FALSE(engine::Application::Start({.headless = true, .window = {}}));
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        engine::Services::Install(std::make_unique<Recording>(&events_));
        RegisterGamePlayScene();
    }
    // googletest calls this even when SetUp or the test stopped at a failed assertion, so the
    // shared state is put back either way. The services are reset while events_ still exists,
    // because the recorder points into it.
    void TearDown() override {
        engine::Application::Shutdown();
        engine::Engine::Reset();
        engine::Services::ResetForTests();
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        engine::DataFolder::ResetPath();
    }
    // Three frames, 0.05 s of game time, are enough for the scene to report its start. A failed
    // ASSERT_TRUE leaves this helper but not the test that called it.
    void Open() {
        ASSERT_TRUE(engine::SceneManager::LoadScene(kGamePlaySceneName));
        engine::Engine::Get().RunFrames(3, 1.0f / 60.0f);
    }
    static void Run(float seconds) { engine::Engine::Get().RunSeconds(seconds, 1.0f / 60.0f); }

    const test_support::TempDataFolder dir_{"levelev"};
    std::vector<std::string> events_;
};

TEST_F(LevelEvents, ALevelReportsItsStartAndItsOutcome) {
    // Set before the scene is opened, since the name in the start event is made from it.
    GameManager::Instance().CurrentLevel = 2;
    Open();
    EXPECT_EQ(events_, std::vector<std::string>{"start GamePlay : Level 2"});

    ASSERT_TRUE(GameManager::Instance().GameLoose(1));
    Run(5.0f);
    // The outcome is also sent with the status "start"; what tells a fail from a win is the name
    // after it.
    EXPECT_EQ(events_, (std::vector<std::string>{"start GamePlay : Level 2",
                                                 "start GamePlay : Level Fail"}));

    // The same level again, won this time: every open objective done.
    events_.clear();
    // CurrentLevel is not set again: losing leaves it at 2, so the second start event names level
    // 2 once more.
    Open();
    // The loop below relies on each accepted TaskComplete lowering Objectives; a refused call ends
    // the test through ASSERT_TRUE instead of looping on.
    GameManager& gm = GameManager::Instance();
    while (gm.Objectives > 0) ASSERT_TRUE(gm.TaskComplete());
    Run(5.0f);
    EXPECT_EQ(events_, (std::vector<std::string>{"start GamePlay : Level 2",
                                                 "start GamePlay : Level Complete"}));
}

TEST_F(LevelEvents, ASandboxFightReportsSandbox) {
    GameManager::Instance().Sandbox = true;
    Open();
    EXPECT_EQ(events_, std::vector<std::string>{"start GamePlay : Sandbox"});
}

}  // namespace
