#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

class Listener : public Behaviour {
public:
    // Has to be set before the first callback, because both callbacks use it without a null check.
    std::vector<std::string>* Log = nullptr;
    void OnApplicationPause(bool paused) override { Log->push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { Log->push_back("quit"); }
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A result that tests false means that start-up succeeded and the test can go on.
        ASSERT_FALSE(Application::Start(StartOptions{.headless = true, .window = {}}));
    }
    void TearDown() override {
        // These settings outlive a single test, so each is put back to its default before
        // shutdown.
        Application::SetUrlOpenerForTests(nullptr);
        Application::SetReachabilityForTests(std::nullopt);
        Application::SetOffline(false);
        Application::Shutdown();
    }
};

TEST_F(ApplicationTest, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.com/store?id=12&x=1", true},
        {"http://example.com", true},
        {"mailto:games@example.com", true},
        {"--help", false},  // would be an option of xdg-open
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},  // spaces split nothing, but are refused outright
        {"https://example.com/\n; rm -rf ~", false},
        {"", false},
    };
    std::vector<std::string> opened;
    // Records the address instead of starting anything, and reports success, so that the result of
    // OpenURL depends only on whether the address was accepted.
    Application::SetUrlOpenerForTests([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(Application::IsOpenableUrl(c.url), c.ok) << c.url;
        EXPECT_EQ(Application::OpenURL(c.url), c.ok) << c.url;
    }
    // Just the three accepted rows may reach the opener; a refused address must be stopped before
    // it.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "https://example.com/store?id=12&x=1");  // one argument, unchanged
    // One error for each of the six refused rows, although both functions see every address, so a
    // row must not be logged twice.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 6);
}

TEST_F(ApplicationTest, HeadlessOpenUrlStartsNoBrowser) {
    LogCapture log;
    // With no opener set this takes the headless path itself, which still reports success to the
    // caller.
    EXPECT_TRUE(Application::OpenURL("https://example.com"));
    EXPECT_TRUE(log.Contains("OpenURL (headless, no browser started): https://example.com",
                             LogLevel::Info));
}

TEST_F(ApplicationTest, ReachabilityAndIdentity) {
    Application::SetReachabilityForTests(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetReachabilityForTests(std::nullopt);
    const NetworkReachability r = Application::internetReachability();  // whatever this machine has
    // The real state depends on the machine, so only the mobile carrier value is ruled out; the
    // test passes with or without a network.
    EXPECT_NE(r, NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Application::platformName(), "Linux");
    EXPECT_FALSE(Application::isMobilePlatform());
    EXPECT_NE(Application::operatingSystem().find("Linux"), std::string::npos);
}

TEST_F(ApplicationTest, OfflineMeansNoInternetWhateverTheInterfacesSay) {
    Application::SetReachabilityForTests(NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetOffline(true);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetOffline(false);
    // Offline mode overrides the reported state but does not overwrite it, so the local network
    // value returns once the mode is off.
    EXPECT_EQ(Application::internetReachability(),
              NetworkReachability::ReachableViaLocalAreaNetwork);
}

// Focus loss, minimising and the background each pause the game; behaviours hear one pause when
// the first begins and one resume when the last ends.
TEST_F(ApplicationTest, FocusLossAndMinimiseAreOnePause) {
    std::vector<std::string> log;
    GameObject::Create("L")->AddComponent<Listener>()->Log = &log;
    using W = WindowChange;
    // Each cause is tracked by itself, and a resume comes only when none is left. In the last
    // stretch focus is lost first, and minimising and restoring change nothing; the background
    // then keeps the pause going when focus returns, until the foreground ends it. Thirteen
    // changes thus give six callbacks.
    for (W change : {W::FocusLost, W::FocusGained,                // pause, resume
                     W::Minimised, W::FocusLost, W::FocusGained,  // pause; still minimised
                     W::Restored,                                 // resume
                     W::FocusLost, W::Minimised, W::Restored,     // pause; still unfocused
                     W::EnteredBackground, W::FocusGained,        // still in the background
                     W::EnteredForeground, W::FocusGained})       // resume; nothing new
        Application::NotifyWindowChange(change);
    EXPECT_EQ(log,
              (std::vector<std::string>{"pause", "resume", "pause", "resume", "pause", "resume"}));
    EXPECT_FALSE(Application::isPaused());
}

// Headless, a presented frame stands for 1/60 s: five game frames of 1/300 s each. A quit asked
// for before a game frame ends the run there, mid-way through a presented frame.
TEST_F(ApplicationTest, HeadlessRunStepsFixedFramesAndEndsWithQuit) {
    std::vector<std::string> log;
    GameObject::Create("L")->AddComponent<Listener>()->Log = &log;
    RunOptions run;
    run.frames = 30;
    run.beforeFrame = [](int frame) {
        if (frame == 22) Application::Quit();
    };
    EXPECT_EQ(Application::Run(run), 0);
    EXPECT_EQ(Time::frameCount, 22);
    EXPECT_EQ(Application::presentStats().presentedFrames, 5);
    EXPECT_NEAR(Time::unscaledTime, 22.0f / 300.0f, 1e-5f);
    EXPECT_NEAR(Time::deltaTime, 1.0f / 300.0f, 1e-7f);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "quit");
    EXPECT_TRUE(Application::isHeadless());
}

// Whatever a presented frame stands for, the game runs the same frames of 1/300 s: the same
// count for the same span of time, and afterFrame sees each one.
TEST_F(ApplicationTest, EveryPresentedFrameLengthRunsTheSameGameFrames) {
    for (float present : {1.0f / 300.0f, 1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.05f}) {
        Engine::Reset();
        RunOptions run;
        run.presentSeconds = present;
        run.frames = static_cast<int>(std::lround(3.0f / present));  // 3 s
        long long seen = 0;
        run.afterFrame = [&seen] {
            ++seen;
            EXPECT_NEAR(Time::unscaledDeltaTime, 1.0f / 300.0f, 1e-7f);
            return true;
        };
        Application::Run(run);
        EXPECT_EQ(Time::frameCount, 900) << present;
        EXPECT_EQ(seen, 900) << present;
    }
}

// afterFrame ends a run at the game frame it says so, not at the end of the presented frame.
TEST_F(ApplicationTest, AfterFrameEndsTheRunAtItsGameFrame) {
    RunOptions run;
    run.presentSeconds = 0.1f;  // 30 game frames a presented frame
    run.afterFrame = [] { return Time::frameCount < 47; };
    Application::Run(run);
    EXPECT_EQ(Time::frameCount, 47);
    EXPECT_EQ(Application::presentStats().presentedFrames, 2);
}

}  // namespace
