/*
 * Checks the script language in two stages. The ScriptParse tests feed text to Script::Parse alone
 * and look at the steps or the error it gives. The ScriptPlayer tests go through PlayOnDemo, which
 * starts the headless application, opens the demo scene, adds a Probe and plays the parsed script
 * frame by frame. What a script did is then judged from the player's exit code, its two output
 * streams and what the Probe saw of the input. PlayOnDemo leaves the application running, so each
 * caller reads the probe first and then shuts down.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "content/DemoScene.h"
#include "content/ScriptPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using game::Script;
using game::ScriptPlayer;

namespace {

// The error is a fragment looked for anywhere in the message, so a row may leave out the "line N:"
// prefix or the end of the text.
struct ParseCase {
    const char* text;
    const char* error;  // nullptr: parses
};

TEST(ScriptParse, AcceptsEveryStepAndNamesTheLineOfABadOne) {
    const ParseCase cases[] = {
        {"wait 0.5\nwait-until Panel\nwait-until Panel 3\nclick StartBattle\ncell A 3\n"
         "drag B 0 1 2\nkey Escape\nhold W 1\nexpect Money 10\nprint Money\n"
         "expect-active Panel\nexpect-scene GamePlay\nscreenshot out.png\nquit\n",
         nullptr},
        {"# a comment\n\n   \t\nwait 1   # trailing comment\n", nullptr},
        {"wait 1\nfly away\n", "line 2: unknown step \"fly\""},
        {"click\n", "line 1: click needs exactly one name"},
        {"wait soon\n", "line 1: wait needs a number of seconds from 0 to 86400"},
        {"wait -1\n", "line 1: wait needs a number of seconds from 0 to 86400"},
        // A wait longer than a day is a typo that would hang the run, not a plan.
        {"wait 86400\nwait-until Panel 86400\nhold W 86400\n", nullptr},
        {"wait 1e9\n", "line 1: wait needs a number of seconds from 0 to 86400"},
        {"wait-until X 1e30\n", "line 1: wait-until needs a timeout in seconds from 0 to 86400"},
        {"hold W 1e30\n", "line 1: hold needs a number of seconds from 0 to 86400"},
        {"wait 86400.5\n", "line 1: wait needs a number of seconds from 0 to 86400"},
        {"\n\ncell C 3\n", "line 3: cell grid must be A or B"},
        {"cell A\n", "line 1: cell needs a grid (A or B) and one cell index"},
        {"cell A 1 2\n", "line 1: cell needs a grid"},
        {"drag A 1 x\n", "line 1: drag cell index \"x\" is not a whole number >= 0"},
        {"drag A -1\n", "is not a whole number >= 0"},
        {"key Banana\n", "line 1: key unknown key \"Banana\""},
        {"hold W\n", "line 1: hold needs a key name and seconds"},
        {"expect Money\n", "line 1: expect needs a label name and the text"},
        {"quit now\n", "line 1: quit takes no arguments"},
        {"wait-until A 1 2\n", "line 1: wait-until needs an object name and at most a timeout"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        std::optional<Script> s = Script::Parse(c.text, &error);
        if (!c.error) {
            EXPECT_TRUE(s.has_value()) << error;
        } else {
            EXPECT_FALSE(s.has_value());
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// The three spaces after Title separate the name from the text and are dropped. The # in "done#1"
// stands inside a word and stays, while the one after a space starts a comment, which goes
// together with the spaces before it.
TEST(ScriptParse, ExpectTakesTheRestOfTheLineAndKeepsHashesInsideWords) {
    std::optional<Script> s = Script::Parse("expect Title   Level 3/5 done#1  # a note\n");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->steps.size(), 1u);
    EXPECT_EQ(s->steps[0].name, "Title");
    EXPECT_EQ(s->steps[0].text, "Level 3/5 done#1");
    EXPECT_EQ(s->steps[0].line, 1);
}

// Records, frame by frame, which cell of GridA the pointer's ray hits while the primary button is
// down, and for how many frames W is held: what the placement controller would see.
class Probe final : public Behaviour {
public:
    std::vector<int> pressedCells;  // one entry per frame with the button down or held over a cell
    int releases = 0;
    int framesWithW = 0;
    void OnUpdate() override {
        if (Input::GetKey(KeyCode::W)) ++framesWithW;
        // Counted before the returns below, so a release is noted wherever the pointer is.
        if (Input::GetMouseButtonUp(0)) ++releases;
        if (!(Input::GetMouseButtonDown(0) || Input::GetMouseButton(0))) return;
        // The frame of the release adds no entry, so letting go over a cell does not list that
        // cell again.
        if (Input::GetMouseButtonUp(0)) return;
        RaycastHit hit;
        int index = -1;
        if (Physics::Raycast(Camera::main()->ScreenPointToRay(Input::mousePosition()), hit)) {
            // The cell's index is its position among GridA's children. A hit on anything else,
            // such as a cell of another grid, leaves index at -1 and is not recorded.
            Transform* t = hit.HitObject->transform();
            if (t->parent() && t->parent()->gameObject()->name == "GridA")
                for (int i = 0; i < t->parent()->childCount(); ++i)
                    if (t->parent()->GetChild(i) == t) index = i;
        }
        if (index >= 0) pressedCells.push_back(index);
    }
};

// The frames field counts only those the player ran, not the two PlayOnDemo spends on setting up.
struct PlayResult {
    int code = 0;
    std::string out, err;
    Probe* probe = nullptr;
    int frames = 0;
};

// The demo scene, headless, with the script played from its second frame on, as `skirmish
// --script` does.
PlayResult PlayOnDemo(const std::string& text, int maxFrames = 2000) {
    PlayResult r;
    EXPECT_FALSE(Application::Start(StartOptions{.headless = true, .window = {}}));
    game::RegisterDemoScene();
    game::CreateDemoServices();
    EXPECT_TRUE(SceneManager::LoadScene(game::kDemoSceneName));
    // LoadScene only asks for the scene, which opens at the end of this frame; GridA cannot be
    // found before that.
    Engine::Get().Frame(1.0f / 60.0f);
    r.probe = GameObject::Create("Probe")->AddComponent<Probe>();
    // The demo's cells are only drawn; give them the colliders a placement grid has.
    for (Transform* cell : GameObject::Find("GridA")->transform()->children())
        cell->gameObject()->AddComponent<BoxCollider>();
    Engine::Get().Frame(1.0f / 60.0f);
    std::string error;
    std::optional<Script> script = Script::Parse(text, &error);
    EXPECT_TRUE(script) << error;
    std::ostringstream out, err;
    ScriptPlayer player(std::move(*script), out, err);
    // BeforeFrame comes first so that the input a step makes is there for the frame that follows.
    // A script that does not finish is dropped after maxFrames, by default 2000 frames or about 33
    // s of game time.
    for (; r.frames < maxFrames && !player.Finished(); ++r.frames) {
        player.BeforeFrame();
        Engine::Get().Frame(1.0f / 60.0f);
    }
    r.code = player.ExitCode();
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(ScriptPlayer, ClicksDragsHoldsAndChecksThroughTheRealInputPath) {
    PlayResult r = PlayOnDemo(
        "print Label\n"
        "click Button\n"
        "expect Label Skirmish demo - button pressed 1 time\n"
        "drag A 0 1 2 3\n"
        "cell A 9\n"
        "hold W 0.5\n"
        "expect-scene Demo\n"
        "expect-active Button\n");
    EXPECT_EQ(r.code, ScriptPlayer::kExitPassed) << r.err;
    EXPECT_NE(r.out.find("script line 2: click Button\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Label: Skirmish demo - press the button\n"), std::string::npos);
    // The drag crosses one cell per frame and each is seen while the button is held; then a tap.
    EXPECT_EQ(r.probe->pressedCells, (std::vector<int>{0, 1, 2, 3, 9}));
    EXPECT_EQ(r.probe->releases, 3);  // the button, the drag, the tap
    // Half a second at 60 frames a second is 30 frames, give or take one for rounding at the ends.
    EXPECT_NEAR(r.probe->framesWithW, 30, 1);
    Application::Shutdown();
}

struct FailCase {
    const char* script;
    const char* message;  // expected in the error stream
};

TEST(ScriptPlayer, StopsAtTheFirstFailedCheckNamingLineExpectedAndFound) {
    const FailCase cases[] = {
        {"expect-active Button\nexpect Label wrong text\nquit\n",
         "script line 2: expect Label wrong text: expected \"wrong text\", found \"Skirmish demo - "
         "press the button\""},
        {"click Nobody\n", "script line 1: click Nobody: there is no object named \"Nobody\""},
        {"print Nobody\n", "there is no object named \"Nobody\""},
        {"cell A 999\n", "GridA has 32 cells; there is no cell 999"},
        {"expect-scene GamePlay\n", "expected scene \"GamePlay\", the active scene is \"Demo\""},
        {"wait-until Nobody 0.5\n", "there is still no object named \"Nobody\" after 0.5"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.script);
        PlayResult r = PlayOnDemo(c.script);
        EXPECT_EQ(r.code, ScriptPlayer::kExitFailedCheck);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Each case starts the application afresh, so it is shut down before the next one.
        Application::Shutdown();
    }
}

TEST(ScriptPlayer, WaitUntilReturnsOnceTheObjectIsActiveAndQuitEndsEarly) {
    PlayResult r = PlayOnDemo(
        "wait 0.25\n"
        "wait-until Button 1\n"
        "quit\n"
        "expect Label never checked\n");
    EXPECT_EQ(r.code, ScriptPlayer::kExitPassed) << r.err;
    // The wait takes 15 frames, and the steps after it need only a frame or so more because Button
    // is already active.
    EXPECT_NEAR(r.frames, 16, 2);  // 0.25 s at 60 frames a second
    // The player prints steps as it runs them, so the missing text shows that the step after quit
    // was not reached. Had it run, the label would not have matched and the exit code would differ
    // too.
    EXPECT_EQ(r.out.find("never checked"), std::string::npos);
    Application::Shutdown();
}

}  // namespace
