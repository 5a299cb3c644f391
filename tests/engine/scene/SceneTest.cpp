/*
 * Drives scene loads by queueing them, stepping the engine frame by frame, and reading back the
 * active scene, the objects left alive and a journal of lifecycle calls. The fixture registers
 * three scenes once for the suite and resets the engine around each test, so registrations have to
 * outlive a reset. Each of these scenes is a root with one child, and the root's component writes
 * to the journal through a file-level pointer that the fixture sets and clears.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.1f;
// Lets components reach the running test's journal, since scene builders create them without any
// link to the fixture. Null means that nothing is recorded.
std::vector<std::string>* gJournal = nullptr;

class Marker : public Behaviour {
public:
    std::string Label;
    void OnStart() override {
        if (gJournal) gJournal->push_back("start " + Label);
    }
    void OnDestroy() override {
        // The active scene is looked up at the moment of destruction, so the entry shows whether
        // teardown ran before or after the switch.
        if (gJournal)
            gJournal->push_back("destroy " + Label + " while " +
                                SceneManager::GetActiveScene().name + " active");
    }
};

// Its one use fetches it after the first scene is open, so the expected count of 1 belongs to the
// switch that follows.
class UnloadCounter : public EngineService {
public:
    int Unloads = 0;
    void OnSceneUnloaded() override { ++Unloads; }
};

void BuildScene(const std::string& name) {
    GameObject* root = GameObject::Create(name + "Root");
    // The label is set after the component is added; that is early enough because OnStart runs in
    // a later frame.
    root->AddComponent<Marker>()->Label = name;
    GameObject::Create(name + "Child", root->transform());
}

class SceneTest : public ::testing::Test {
protected:
    // Index 4 leaves a gap after 0 and 1, so treating a build index as a position in the list of
    // three would fail the load by index.
    static void SetUpTestSuite() {
        SceneManager::Register("SplashScreen", 0, [] { BuildScene("SplashScreen"); });
        SceneManager::Register("MainMenu", 1, [] { BuildScene("MainMenu"); });
        SceneManager::Register("GamePlay", 4, [] { BuildScene("GamePlay"); });
    }
    void SetUp() override {
        Engine::Reset();
        gJournal = &journal;
    }
    void TearDown() override {
        // Cleared before the reset, so objects torn down by it write nothing and no pointer to
        // this fixture's member outlives the test.
        gJournal = nullptr;
        Time::timeScale = 1.0f;
        Engine::Reset();
    }
    void Frames(int n) { Engine::Get().RunFrames(n, kFrame); }
    // Opens a scene in one frame and empties the journal. The scene's own "start" entry is not
    // lost, because its components start in the frame after this one.
    void Open(const char* name) {
        ASSERT_TRUE(SceneManager::LoadScene(name));
        Frames(1);
        journal.clear();
    }

    std::vector<std::string> journal;
};

TEST_F(SceneTest, LoadTakesEffectAtTheEndOfTheFrameAndKeepsSurvivors) {
    Open("SplashScreen");
    // A Ref turns false once its object is destroyed, so it can be tested after the switch, where
    // a raw pointer would dangle.
    Ref<GameObject> oldRoot = GameObject::Find("SplashScreenRoot");
    ASSERT_TRUE(oldRoot);
    GameObject* keeper = GameObject::Create("GameManager");
    DontDestroyOnLoad(keeper);
    auto& unloads = Engine::Get().Service<UnloadCounter>();

    EXPECT_TRUE(SceneManager::LoadScene("MainMenu"));
    EXPECT_TRUE(oldRoot);  // nothing happens before the end of the frame
    EXPECT_EQ(SceneManager::GetActiveScene().name, "SplashScreen");
    Frames(1);
    EXPECT_FALSE(oldRoot);
    EXPECT_NE(GameObject::Find("MainMenuRoot"), nullptr);
    EXPECT_NE(GameObject::Find("MainMenuChild"), nullptr);
    EXPECT_NE(GameObject::Find("GameManager"), nullptr);
    EXPECT_EQ(unloads.Unloads, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(SceneManager::IsLoading());
    // The old scene's objects go while it is still the active one; the new ones start next frame.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"start SplashScreen",
                                        "destroy SplashScreen while SplashScreen active"}));
    Frames(1);
    EXPECT_EQ(journal.back(), "start MainMenu");
}

TEST_F(SceneTest, LoadByBuildIndexAndReloadTheActiveScene) {
    ASSERT_TRUE(SceneManager::LoadScene(4));
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
    Ref<GameObject> first = GameObject::Find("GamePlayRoot");
    ASSERT_TRUE(first);

    ASSERT_TRUE(SceneManager::ReloadActiveScene());
    Frames(1);
    EXPECT_FALSE(first);
    GameObject* second = GameObject::Find("GamePlayRoot");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 4);
    // The child hangs under its parent, so one copy of the scene means one root; a second root
    // would mean the old copy had stayed.
    EXPECT_EQ(Engine::Get().Roots().size(), 1u);
}

TEST_F(SceneTest, UnknownScenesAreLoggedAndChangeNothing) {
    Open("MainMenu");
    size_t objects = Engine::Get().ObjectCount();
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Credits"));
    EXPECT_FALSE(SceneManager::LoadScene(9));
    AsyncOperation op = SceneManager::LoadSceneAsync("Credits");
    EXPECT_FALSE(op);
    EXPECT_EQ(op.progress(), 0.0f);
    EXPECT_FALSE(op.isDone());
    Frames(3);
    // One error for each of the three refused requests; the three frames in between add none, so
    // nothing was left queued to fail later.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 3);
    EXPECT_TRUE(
        log.Contains("LoadScene: no scene named \"Credits\" is registered (known: "
                     "SplashScreen, MainMenu, GamePlay); register it with "
                     "SceneManager::Register",
                     LogLevel::Error));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    EXPECT_EQ(Engine::Get().ObjectCount(), objects);
    EXPECT_FALSE(SceneManager::IsLoading());

    Engine::Reset();
    EXPECT_FALSE(SceneManager::ReloadActiveScene());  // nothing open yet
}

TEST_F(SceneTest, RegistrationRefusesClashesAndBadEntries) {
    LogCapture log;
    // Each entry breaks one rule and is otherwise acceptable (indices 7 and 8 are free), so each
    // of the four errors has a single cause.
    EXPECT_FALSE(SceneManager::Register("Other", 1, [] {}));  // index of MainMenu
    EXPECT_FALSE(SceneManager::Register("", 7, [] {}));
    EXPECT_FALSE(SceneManager::Register("Negative", -1, [] {}));
    EXPECT_FALSE(SceneManager::Register("NoBuilder", 8, nullptr));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 4);
    EXPECT_EQ(SceneManager::Names(),
              (std::vector<std::string>{"SplashScreen", "MainMenu", "GamePlay"}));
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    Open("MainMenu");
    SceneManager::SetBackgroundLoadSeconds(1.0f);
    Time::timeScale = 0.0f;  // a frozen level still loads the next one
    AsyncOperation op = SceneManager::LoadSceneAsync("GamePlay");
    ASSERT_TRUE(op);
    op.SetAllowSceneActivation(false);
    EXPECT_EQ(op.progress(), 0.0f);
    EXPECT_EQ(op.sceneName(), "GamePlay");

    // Loading fills the first 0.9 of the progress in proportion to unscaled time: 5 frames of 0.1
    // s out of 1 s give 0.5 * 0.9 = 0.45, and 10 frames give 0.9. The last tenth comes with
    // activation.
    Frames(5);
    EXPECT_NEAR(op.progress(), 0.45f, 1e-4f);
    Frames(5);
    EXPECT_NEAR(op.progress(), 0.9f, 1e-6f);
    Frames(20);
    EXPECT_NEAR(op.progress(), 0.9f, 1e-6f);
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    EXPECT_NE(GameObject::Find("MainMenuRoot"), nullptr);

    op.SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(op.progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
    EXPECT_EQ(GameObject::Find("MainMenuRoot"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadWithActivationOpensWhenReadyAndRepeatsJoin) {
    Open("MainMenu");
    // 0.3 s is three frames of 0.1 s: still loading after two, open at the end of the third. The
    // repeated request shares that load, so both handles finish together.
    SceneManager::SetBackgroundLoadSeconds(0.3f);
    AsyncOperation op = SceneManager::LoadSceneAsync("GamePlay");
    AsyncOperation again = SceneManager::LoadSceneAsync("GamePlay");  // a double tap
    Frames(2);
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    Frames(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_TRUE(again.isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");

    // With no pacing it still takes one frame: never inside the frame that asked.
    SceneManager::SetBackgroundLoadSeconds(0.0f);
    AsyncOperation quick = SceneManager::LoadSceneAsync("MainMenu");
    EXPECT_FALSE(quick.isDone());
    Frames(1);
    EXPECT_TRUE(quick.isDone());
}

TEST_F(SceneTest, NewerRequestReplacesAPendingLoad) {
    Open("MainMenu");
    // No pace is set here, so the test relies on the default being longer than one 0.1 s frame;
    // otherwise the scene would already be open and there would be nothing to replace.
    AsyncOperation op = SceneManager::LoadSceneAsync("GamePlay");
    Frames(1);
    LogCapture log;
    SceneManager::LoadScene("SplashScreen");
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "SplashScreen");
    EXPECT_TRUE(op.isAbandoned());
    EXPECT_FALSE(op.isDone());
    EXPECT_TRUE(
        log.Contains("Scene load of \"GamePlay\" replaced by a load of \"SplashScreen\" "
                     "before it opened",
                     LogLevel::Warning));
    // Two more seconds give the replaced load time to come due, had it still been pending.
    Frames(20);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "SplashScreen");
}

TEST_F(SceneTest, FailingBuilderIsLoggedAndTheSceneStillCountsAsOpen) {
    // Registrations outlive the reset, so "Broken" stays listed for the rest of the process. The
    // tests that expect exactly three names are defined above this one.
    SceneManager::Register("Broken", 9, [] {
        // The root is created before the throw, leaving a half-built scene. Leaving that scene
        // later must still destroy this object.
        GameObject::Create("BrokenRoot");
        throw std::runtime_error("missing layout");
    });
    LogCapture log;
    SceneManager::LoadScene("Broken");
    Frames(2);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Broken");
    Open("MainMenu");  // and the game can leave it
    EXPECT_EQ(GameObject::Find("BrokenRoot"), nullptr);
}

}  // namespace
