// The leaderboard, analytics and offer-wall components in a headless world.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/ServiceWidgets.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/ui/UiFactory.h"
#include "game/services/LeaderBoardScript.h"
#include "game/services/ReportAnalytics.h"
#include "game/services/Tarn_OfferWall.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;
using namespace game;
using engine::Application;
using engine::GameObject;
using engine::LogCapture;
using engine::NetworkReachability;
using engine::WindowChange;

namespace {

// The fixed step for every simulated frame, so a wait of 2 s takes about 120 frames whatever the
// speed of the machine.
constexpr float kDt = 1.0f / 60.0f;

// Records the calls as strings in a list owned by the test. It starts out uninitialised, so an
// "init" entry proves that the component under test did the initialising and shows where it falls
// among the events.
struct RecordingAnalytics : engine::AnalyticsService {
    std::vector<std::string>* Events;
    explicit RecordingAnalytics(std::vector<std::string>* events) : Events(events) {}
    bool initialized = false;
    void Initialize() override {
        initialized = true;
        Events->push_back("init");
    }
    bool IsInitialized() const override { return initialized; }
    void ReportProgression(engine::ProgressionStatus status, std::string_view name) override {
        Events->push_back(std::string(engine::ProgressionStatusName(status)) + " " +
                          std::string(name));
    }
};

// Game services that answer at once, inside the call, and always with success. What a test finds
// in Calls is therefore what the component chose to send, not the result of a failed or late
// answer.
struct RecordingGames : engine::GameServices {
    std::vector<std::string>* Calls;
    bool signedIn = false;
    // The second argument lets a case begin already signed in, without an "authenticate" entry in
    // the list.
    explicit RecordingGames(std::vector<std::string>* calls, bool authenticated)
        : Calls(calls), signedIn(authenticated) {}
    void Authenticate(Answer a) override {
        Calls->push_back("authenticate");
        // Set before the answer is given, so a callback that asks IsAuthenticated already sees the
        // log-in.
        signedIn = true;
        a(true);
    }
    bool IsAuthenticated() const override { return signedIn; }
    void ReportScore(int64_t score, std::string_view id, Answer a) override {
        Calls->push_back("score " + std::to_string(score) + " " + std::string(id));
        a(true);
    }
};

class ServiceComponents : public ::testing::Test {
protected:
    // Services are reset rather than installed: a test that installs none runs against the
    // defaults, which is how the local leaderboard gets tested. Unlike GameManager, SaveData gets
    // a fresh object here, because the score and the gem rewards are worked out from it.
    void SetUp() override {
        engine::DataFolder::SetPath(dir_.path());
        engine::Services::ResetForTests();
        ASSERT_FALSE(Application::Start({.headless = true, .window = {}}));
        GameManager::ResetForTests();
        SaveData::Instance = std::make_unique<SaveData>();
    }
    // The reachability override and the offline switch are process-wide and changed by some tests,
    // so both are undone here. The data folder is put back last, so whatever is saved while the
    // rest closes down still goes to the temporary folder.
    void TearDown() override {
        Application::Shutdown();
        engine::Engine::Reset();
        Application::SetReachabilityForTests(std::nullopt);
        Application::SetOffline(false);
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        engine::Services::ResetForTests();
        engine::DataFolder::ResetPath();
    }
    static void Run(float seconds) { engine::Engine::Get().RunSeconds(seconds, kDt); }

    const test_support::TempDataFolder dir_{"svc"};
};

TEST_F(ServiceComponents, PauseAndResumeAreReportedInPairs) {
    std::vector<std::string> events;
    engine::Services::Install(std::make_unique<RecordingAnalytics>(&events));
    GameObject::Create("Analytics")->AddComponent<ReportAnalytics>();
    // Gives the component about six frames to start and report "init" and GameStart before the
    // window changes begin.
    Run(0.1f);

    // A resume with no pause before it reports nothing.
    engine::Engine::Get().SendApplicationPause(false);
    // Losing the focus counts as a pause and getting it back as a resume, which gives the first
    // pair.
    Application::NotifyWindowChange(WindowChange::FocusLost);
    Application::NotifyWindowChange(WindowChange::FocusGained);
    // Four window changes make one pair here. Minimising and losing the focus are one pause, and
    // restoring and regaining the focus are one resume, so the component must follow its paused
    // state and not count notifications.
    Application::NotifyWindowChange(WindowChange::Minimised);
    Application::NotifyWindowChange(WindowChange::FocusLost);  // still the same pause
    Application::NotifyWindowChange(WindowChange::Restored);
    Application::NotifyWindowChange(WindowChange::FocusGained);
    engine::RunOptions run;
    // One frame makes the loop end by itself, so the test reaches the quit message without a
    // window being closed.
    run.frames = 1;
    Application::Run(run);  // ends with the quit message

    // A pause and the quit carry the status "complete", a resume and the game start carry "start".
    // Two full pairs show that neither the early resume nor the doubled changes left a trace.
    EXPECT_EQ(events, (std::vector<std::string>{"init", "start GameStart", "complete GamePaused",
                                                "start GameResume", "complete GamePaused",
                                                "start GameResume", "complete GameQuit"}));
}

TEST_F(ServiceComponents, LeaderboardTriesNothingWithoutTheInternetOrALogIn) {
    struct Case {
        bool offline;
        bool signedInBefore;
        std::vector<std::string> calls;  // after the log-in wait and one score button press
    };
    // The third case separates the two conditions: the user is signed in, so only the offline
    // switch can be what holds the score back.
    const Case cases[] = {
        {false, false, {"authenticate", "score 1000 CgkIboard"}},
        {true, false, {}},  // offline: no log-in, and the button sends nothing while signed out
        {true, true, {}},   // offline: signed in earlier, still nothing is sent
    };
    SaveData::Instance->Level = 2;  // one level won: the score is 1000
    for (const Case& c : cases) {
        // Removes the board of the previous case. Otherwise it would go on running beside the new
        // one and could add calls of its own.
        engine::Engine::Reset();
        std::vector<std::string> calls;
        engine::Services::Install(std::make_unique<RecordingGames>(&calls, c.signedInBefore));
        // The network is reported as reachable in every case, so the offline switch has to win
        // over it.
        Application::SetReachabilityForTests(NetworkReachability::ReachableViaLocalAreaNetwork);
        Application::SetOffline(c.offline);
        auto* board = GameObject::Create("Leaderboard")->AddComponent<LeaderBoardScript>();
        board->leaderboard = "CgkIboard";
        // 1.9 s and then 0.2 s more put the two checks on either side of the two-second wait, with
        // 0.1 s to spare each time for rounding in the frame steps.
        Run(1.9f);
        EXPECT_TRUE(calls.empty());  // the log-in waits two seconds
        Run(0.2f);
        board->OnAddScoreToLeaderBorad();
        EXPECT_EQ(calls, c.calls) << "offline " << c.offline;
    }

    // Online but the log-in has not happened yet: the score button sends nothing.
    engine::Engine::Reset();
    std::vector<std::string> calls;
    engine::Services::Install(std::make_unique<RecordingGames>(&calls, false));
    Application::SetOffline(false);
    auto* board = GameObject::Create("Leaderboard")->AddComponent<LeaderBoardScript>();
    board->leaderboard = "CgkIboard";
    // 0.5 s is well inside the two-second wait, so the board is online but signed out when the
    // button is pressed.
    Run(0.5f);
    board->OnAddScoreToLeaderBorad();
    EXPECT_TRUE(calls.empty());
}

TEST_F(ServiceComponents, LocalLeaderboardLogsInAndKeepsTheScore) {
    // No game service is installed here, so the board talks to the local one, which keeps its
    // scores in a file in the data folder.
    Application::SetReachabilityForTests(NetworkReachability::ReachableViaLocalAreaNetwork);
    LogCapture log;
    auto* board = GameObject::Create("Leaderboard")->AddComponent<LeaderBoardScript>();
    board->leaderboard = "CgkIboard";
    Run(2.1f);
    EXPECT_TRUE(log.Contains("Login Sucess", engine::LogLevel::Info));
    // Set after the log-in and still counted, because the score is worked out when the button is
    // pressed: one level won gives 1000.
    SaveData::Instance->Level = 2;
    board->OnAddScoreToLeaderBorad();
    EXPECT_TRUE(log.Contains("Update Score Success", engine::LogLevel::Info));
    board->leaderboard = "";  // not configured
    board->OnAddScoreToLeaderBorad();
    EXPECT_TRUE(log.Contains("Update Score Fail", engine::LogLevel::Info));
    // Read from the file rather than from the service, to show that the score was stored and that
    // the failed press after it did not change it.
    const auto file = engine::ParseJson(
        *engine::Files::ReadAllText(dir_ / engine::LocalGameServices::kFileName), "board");
    EXPECT_EQ((*file)["leaderboards"]["CgkIboard"]["best"], 1000);
}

// The score is what the saved progress has achieved: levels won, upgrade levels bought, epic
// units unlocked; spending gems on an upgrade raises it.
TEST_F(ServiceComponents, TheScoreCountsLevelsUpgradesAndEpicUnits) {
    SaveData& save = *SaveData::Instance;
    EXPECT_EQ(LeaderBoardScript::PlayerScore(), 0);  // a new game
    // Level is the one to play next, so 4 means three won: 3000. The upgrade levels 2, 0 and 1 add
    // up to 3 and give 300, and the one unlocked epic unit gives 500, 3800 in all.
    save.Level = 4;
    save.CharacterIDs = {{0, 2}, {1, 0}, {2, 1}};
    save.EpicCharacters = {{16, true}, {17, false}};
    EXPECT_EQ(LeaderBoardScript::PlayerScore(), 3 * 1000 + 3 * 100 + 500);
    // With no progress loaded the score is 0, so a caller need not check for a save first.
    SaveData::Instance.reset();
    EXPECT_EQ(LeaderBoardScript::PlayerScore(), 0);
}

// Builds a scene holding an offer wall with its panel and notice.
void BuildOfferWallScene() {
    // The panel is left active on purpose, unlike the notice: hiding it at the start is the
    // component's job, and a test checks that it happens.
    GameObject* panel = GameObject::Create("OfferWall");
    GameObject* notice = GameObject::Create("RewardCollected");
    notice->SetActive(false);
    // The two references are filled in after AddComponent has returned, so the component may use
    // them from its first frames on but not while it is being added.
    auto* wall = GameObject::Create("Tarn_OfferWall")->AddComponent<Tarn_OfferWall>();
    wall->OfferWall = panel;
    wall->RewardCollected = notice;
}

// Looked up again at every use, because each loaded scene has its own wall. Returns null when
// there is no active object of that name or it lacks the component.
Tarn_OfferWall* FindWall() {
    GameObject* go = GameObject::Find("Tarn_OfferWall");
    return go ? go->GetComponent<Tarn_OfferWall>() : nullptr;
}

TEST_F(ServiceComponents, OfferWallPaysTenGemsOnceAndIsNotOfferedAgain) {
    // The same builder is registered under two names, so the test can move to a second scene whose
    // wall is a new object with no memory of the first.
    ASSERT_TRUE(engine::SceneManager::Register("OfferWallTest", 40, BuildOfferWallScene));
    ASSERT_TRUE(engine::SceneManager::Register("OfferWallTest2", 41, BuildOfferWallScene));
    SaveData::Instance->Gems = 5;
    engine::SceneManager::LoadScene("OfferWallTest");
    LogCapture log;
    Run(0.1f);
    ASSERT_TRUE(FindWall());
    GameObject* panel = FindWall()->OfferWall.Get();  // Find sees active objects only
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->activeSelf());  // hidden at first
    // 2.1 s have now passed in all: the panel was hidden at 0.1 s and is offered once two seconds
    // are over.
    Run(2.0f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(log.Contains("Rewarded Video Not Available !", engine::LogLevel::Info));

    FindWall()->ShowRewardedVideo();
    EXPECT_TRUE(log.Contains("Ads: ShowRewardedVideo(0, Rewarded Video)", engine::LogLevel::Info));
    EXPECT_EQ(SaveData::Instance->Gems, 5);  // no provider: watching pays nothing by itself

    // Only this call pays. Together with the repeat below it takes the balance from 5 to 15, not
    // to 25.
    FindWall()->RewardedVideoCompleted();
    FindWall()->RewardedVideoCompleted();  // a double press pays once
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(FindWall()->RewardCollected->activeSelf());
    EXPECT_TRUE(log.Contains("Ads: HideBanner()", engine::LogLevel::Info));
    EXPECT_EQ(SaveData::Instance->Gems, 15);
    // Saved at once: a fresh load of the file sees the gems.
    SaveData::Instance = std::make_unique<SaveData>();
    // The object was replaced by a default one just before, so 15 can only come from the file.
    Tarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance->Gems, 15);

    engine::SceneManager::LoadScene("OfferWallTest2");
    // Longer than the two-second wait, so a panel that is still hidden has been held back and is
    // not merely late. The new wall knows nothing of the payment; the mark that stops it has to
    // live outside the component.
    Run(3.0f);
    ASSERT_TRUE(FindWall() && FindWall()->OfferWall);
    EXPECT_FALSE(FindWall()->OfferWall->activeSelf());
}

// A balance at the top stays there: the sum used to wrap round to -2147483639, hash and all.
TEST_F(ServiceComponents, TheOfferWallsRewardStopsAtTheTopOfTheBalance) {
    BuildOfferWallScene();
    Run(2.1f);
    // The largest 32-bit int. Adding the ten gems has to stop there, since a signed sum beyond it
    // overflows.
    SaveData::Instance->Gems = 2147483647;
    FindWall()->RewardedVideoCompleted();
    EXPECT_EQ(SaveData::Instance->Gems, 2147483647);
    SaveData::Instance = std::make_unique<SaveData>();
    Tarn_SaveLoad::LoadProgress();
    EXPECT_EQ(SaveData::Instance->Gems, 2147483647) << "saved as it is, and read back";
}

TEST_F(ServiceComponents, OfferWallWithoutProgressKeepsTheOffer) {
    BuildOfferWallScene();
    Run(2.1f);
    // Taken away after the panel is shown, so the payment finds no balance to add to. It must log
    // one error, leave SessionAd false and keep the panel open, so the reward is not marked as
    // paid.
    SaveData::Instance.reset();
    LogCapture log;
    FindWall()->RewardedVideoCompleted();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
    EXPECT_FALSE(GameManager::Instance().SessionAd);
    EXPECT_TRUE(FindWall()->OfferWall->activeSelf());
}

// The widgets a screen drops in: the shipped settings, and buttons that reach their components.
TEST_F(ServiceComponents, ServiceWidgetsPayAndReportThroughTheirButtons) {
    const ServiceSettings settings = LoadServiceSettings();
    // Checked before anything is built: the shipped leaderboard id is the key of the score file at
    // the end of this test, and the local service accepts only ids of a valid form.
    ASSERT_FALSE(settings.Leaderboard.empty());
    ASSERT_TRUE(engine::LocalGameServices::IsValidLeaderboardId(settings.Leaderboard));
    Application::SetReachabilityForTests(NetworkReachability::ReachableViaLocalAreaNetwork);

    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    Tarn_OfferWall* wall = BuildOfferWall(canvas->transform(), settings);
    BuildLeaderboardButtons(canvas->transform(), settings);
    Run(2.1f);  // the panel shows, the local user is signed in
    ASSERT_TRUE(wall->OfferWall->activeSelf());
    // Finds a button by its path below the canvas and calls its click handlers directly, with no
    // pointer or frame in between. Since ASSERT_TRUE returns from the lambda alone, the test goes
    // on after a wrong path.
    auto press = [canvas](const char* path) {
        engine::Transform* t = canvas->transform()->Find(path);
        ASSERT_TRUE(t) << path;
        t->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    };
    // No provider plays a video: the watch button says so and pays nothing; "not now" closes.
    press("OfferWall/ShowRewardedVideo");
    EXPECT_TRUE(wall->NoVideo->activeSelf());
    EXPECT_EQ(SaveData::Instance->Gems, 0);
    // The completion has no button of its own, so a player cannot collect the reward by a press;
    // it has to come from the code that plays the video.
    EXPECT_EQ(canvas->transform()->Find("OfferWall/RewardedVideoCompleted"), nullptr);
    press("OfferWall/Close");
    EXPECT_FALSE(wall->OfferWall->activeSelf());
    // A watched video's completion pays, and the notice's OK closes it.
    wall->RewardedVideoCompleted();
    // The balance goes from 0 to the reward although the panel was closed before, so closing the
    // offer does not cancel a video that completes later.
    EXPECT_EQ(SaveData::Instance->Gems, Tarn_OfferWall::kRewardGems);
    EXPECT_TRUE(wall->RewardCollected->activeSelf());
    press("RewardCollected/Close");
    EXPECT_FALSE(wall->RewardCollected->activeSelf());

    // Level 3 means two levels won, hence the 2000 in the texts and the file below.
    SaveData::Instance->Level = 3;
    press("Leaderboard/OnAddScoreToLeaderBorad");
    ASSERT_TRUE(canvas->transform()->Find("LeaderboardPanel")->gameObject()->activeSelf());
    EXPECT_EQ(canvas->transform()
                  ->Find("LeaderboardPanel/LeaderboardBox/LeaderboardText")
                  ->gameObject()
                  ->GetComponent<engine::Text>()
                  ->text,
              "Score 2000 sent.");
    // The board shows the best score kept, with the time it was set.
    press("Leaderboard/OnShowLeaderBoard");
    const std::string shown = canvas->transform()
                                  ->Find("LeaderboardPanel/LeaderboardBox/LeaderboardText")
                                  ->gameObject()
                                  ->GetComponent<engine::Text>()
                                  ->text;
    // rfind with position 0 asks whether the text starts this way. The comparison ends at "set
    // 20", the first two digits of the year, because the rest of the time changes with each run.
    EXPECT_EQ(shown.rfind("Your best score: 2000\nset 20", 0), 0u) << shown;
    // value_or turns a missing file into text that does not parse, so the test fails at the
    // assertion below instead of reading an empty optional.
    const auto file = engine::ParseJson(
        engine::Files::ReadAllText(dir_ / engine::LocalGameServices::kFileName).value_or(""),
        "board");
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)["leaderboards"][settings.Leaderboard]["best"], 2000);
}

}  // namespace
