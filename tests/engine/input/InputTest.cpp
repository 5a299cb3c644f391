/*
 * Plays scripted mouse, touch, key and wheel events through the engine and checks what the static
 * Input calls report after each frame. A test hands a ScriptedInput timeline to Input::Play, steps
 * the engine in frames of 0.02 s, then queries Input. Frame n takes the events up to n * 0.02 s,
 * so one stamped 0.03 lands in frame 2. Buttons and keys stay down across scripts until one
 * releases them, which makes the order of the steps within a test matter. The last test parses
 * timelines from text and needs no engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    // Input is read through static calls and a test may end with keys still held, as W is in the
    // axis test, so each test starts and ends on a reset engine.
    void SetUp() override { Engine::Reset(EngineSettings{}); }
    void TearDown() override { Engine::Reset(EngineSettings{}); }
    static void Frame() { Engine::Get().Frame(0.02f); }
};

}  // namespace

// Press and release carry the same time here. The release is held back one frame, otherwise code
// polling GetMouseButton once per frame would miss the tap.
TEST_F(InputTest, AQuickTapIsSpreadOverTwoFrames) {
    Input::Play(ScriptedInput().Click(0.0f, {10, 20}));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::IsScriptPlaying());
}

// Finger 7 touches first and owns the pointer until it lifts; finger 8 is only reported as a
// touch.
TEST_F(InputTest, TouchesReportPhaseMovementAndDriveThePointer) {
    Input::Play(ScriptedInput()
                    .TouchBegin(0.0f, 7, {100, 100})   // frame 1
                    .TouchMove(0.03f, 7, {110, 95})    // frame 2
                    .TouchBegin(0.03f, 8, {300, 300})  // frame 2
                    .TouchEnd(0.07f, 7, {120, 90}));   // frame 4
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the first finger is the primary pointer
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Movement since the previous frame: (110 - 100, 95 - 100) = (10, -5).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -5));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), Vector2(110, 95));
    // No event falls between 0.04 and 0.06 s, so the finger still counts but its delta drops back
    // to zero.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    // An ended touch is reported for one frame and then dropped, which moves finger 8 from index 1
    // to index 0.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 8);
    EXPECT_FALSE(Input::GetMouseButton(0));  // the second finger does not take over the pointer

    LogCapture log;
    // With one touch left, index 3 is out of range: a default touch comes back and one error is
    // logged.
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

TEST_F(InputTest, KeysAndVirtualAxes) {
    Input::Play(ScriptedInput()
                    .KeyDown(0.0f, KeyCode::W)
                    .KeyDown(0.0f, KeyCode::LeftArrow)
                    .Key(0.0f, KeyCode::Escape));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical 1"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal 1"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical 3"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));

    // Q / E move along the placement view and turn the battle camera.
    Input::Play(ScriptedInput().KeyDown(0.0f, KeyCode::Q));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical 3"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Zoom"), 0.0f);

    // + / - zoom the battle camera, from the main keys or the keypad.
    Input::Play(ScriptedInput().KeyUp(0.0f, KeyCode::Q).KeyDown(0.0f, KeyCode::KeypadPlus));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Zoom"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical 3"), 0.0f);
    Input::Play(ScriptedInput().KeyUp(0.0f, KeyCode::KeypadPlus).KeyDown(0.0f, KeyCode::Minus));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Zoom"), -1.0f);
    EXPECT_EQ(KeyCodeFromName("Equals"), KeyCode::Equals);
    Input::Play(ScriptedInput().KeyUp(0.0f, KeyCode::Minus));
    Frame();

    // What an on-screen control publishes adds to the keys, limited to -1..1.
    Input::SetVirtualAxis("Vertical", -0.25f);
    // W has been held since the first script: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.75f);
    Input::SetVirtualAxis("Horizontal", -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    Input::SetVirtualAxis("Custom", 3.0f);
    // The published 3 is cut to the upper limit of 1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Custom"), 1.0f);

    LogCapture log;
    EXPECT_FLOAT_EQ(Input::GetAxis("Nope"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Nope"), 0.0f);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);  // once per name
}

TEST_F(InputTest, RightDragLooksAndWheelPinches) {
    Input::Play(ScriptedInput()
                    .PointerMove(0.0f, {500, 500})
                    .RightDown(0.02f, {500, 500})
                    .PointerMove(0.04f, {505, 498})
                    .Wheel(0.06f, 2.0f));
    Frame();  // the pointer arrives and the right button goes down
    Frame();
    // A tenth of an axis unit per pixel: 5 pixels right give 0.5, 2 pixels down the y scale give
    // -0.2.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 0.5f, 1e-5);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -0.2f, 1e-5);
    EXPECT_EQ(Input::touchCount(), 0);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);  // no movement this frame
    // Two imaginary fingers spread apart by one notch's distance per notch.
    ASSERT_EQ(Input::touchCount(), 2);
    Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    float now = glm::length(a.position - b.position);
    // Subtracting each finger's delta gives its position one frame earlier. The gap grows by 80
    // for 2 notches, so 40 pixels per notch.
    float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    EXPECT_NEAR(now - before, 80.0f, 1e-3);
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The pinch lasts only for the frame that took the wheel event.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(ScriptedInputParse, ReadsTimelinesAndNamesTheFaultyLine) {
    std::string err;
    auto s = ScriptedInput::Parse(
        "# demo\n0.5 click 640 360\n0.1 key Escape\n\n1 axis \"Vertical 1\" 0.5\n2 touch-begin 3 "
        "10 20\n",
        &err);
    ASSERT_TRUE(s.has_value()) << err;
    // Four event lines give six entries, as click and key each become a press and a release.
    // Sorted, the key takes 0 and 1, the click 2 and 3, the axis 4 and the touch 5.
    ASSERT_EQ(s->Entries().size(), 6u);
    EXPECT_FLOAT_EQ(s->Entries()[0].Time, 0.1f);  // sorted by time
    EXPECT_EQ(s->Entries()[0].Event.key, KeyCode::Escape);
    EXPECT_EQ(s->Entries()[4].Event.axis, "Vertical 1");
    EXPECT_EQ(s->Entries()[5].Event.id, 3);

    const struct {
        const char* Text;
        const char* Error;
    } bad[] = {
        {"x click 1 2", "input script line 1: \"x\" is not a time in seconds (>= 0)"},
        {"0 click 1", "input script line 1: click needs x y in pixels"},
        {"\n0 key Banana",
         "input script line 2: unknown key \"Banana\" (names like Escape, A, F1, UpArrow)"},
        {"0 jump", "input script line 1: unknown event \"jump\""},
        {"0 axis \"Vertical 1 0.5", "input script line 1: unclosed quote"},
        {"-1 click 1 2", "input script line 1: \"-1\" is not a time in seconds (>= 0)"},
    };
    for (const auto& c : bad) {
        std::string e;
        EXPECT_FALSE(ScriptedInput::Parse(c.Text, &e).has_value()) << c.Text;
        EXPECT_EQ(e, c.Error);
    }
}
