// The battle camera and the placement camera in a bare world: a camera object, its controls'
// panel group and the viewpoints it glides to. Axes are published as the on-screen controls would.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "game/cameras/CameraMath.h"
#include "game/cameras/CameraMovement.h"
#include "game/cameras/PlacementCamera.h"

namespace {

using engine::Vector3;

// One frame at 60 frames a second, so a count of 60 frames in the tests below is one second.
constexpr float k60 = 1.0f / 60.0f;

// The engine, the input state, the random generator and the two camera instances are process-wide,
// so they are put back to a known state here instead of being carried over from the test before.
// Tests that loop over cases call SetUp() again by hand, which gives each case its own fresh
// world.
class CameraTest : public ::testing::Test {
protected:
    // The controls are created last, after the engine reset, so they belong to the world the test
    // then runs in. The fixed seed makes the random shake offsets the same from run to run.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Debug::SetConsoleEnabled(false);
        engine::Random::InitState(7);
        engine::Input::ResetState();
        game::CameraMovement::ResetInstanceForTests();
        game::PlacementCamera::ResetInstanceForTests();
        controls_ = engine::GameObject::Create("Controls")->AddComponent<engine::CanvasGroup>();
    }
    void TearDown() override {
        engine::Input::ResetState();
        engine::Engine::Reset();
        engine::Debug::SetConsoleEnabled(true);
    }
    // Axes and queued touches reach a camera when frames are run, so a test sets its inputs first
    // and then calls this.
    static void Frames(int n, float dt = k60) { engine::Engine::Get().RunFrames(n, dt); }
    static engine::Transform* Point(const char* name, Vector3 at, Vector3 euler = {0, 0, 0}) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        return go->transform();
    }
    // The event waits in the input queue for the next frame. The id ties a later move or end to
    // the finger that began.
    static void Touch(engine::InputEvent::Kind kind, int id, engine::Vector2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.id = id;
        e.position = at;
        engine::Input::QueueEvent(e);
    }
    // Two fingers down this frame, moved apart by `spread` pixels each the next.
    static void Pinch(float spread) {
        using K = engine::InputEvent::Kind;
        // The fingers start 200 pixels apart. With a spread of -20 they go to 520 and 680, a gap
        // of 160, so the pinch closes by 40 pixels, twice the value passed in.
        Touch(K::TouchBegin, 1, {500, 300});
        Touch(K::TouchBegin, 2, {700, 300});
        // The frame in between records both fingers at their starting places, which gives the
        // moves of the next frame something to be compared with.
        Frames(1);
        Touch(K::TouchMove, 1, {500 - spread, 300});
        Touch(K::TouchMove, 2, {700 + spread, 300});
        Frames(1);
        // The lifts are queued without running a frame, so they are handled in the first frame the
        // caller runs. A test that reads the result right after Pinch() sees it with both fingers
        // still down.
        Touch(K::TouchEnd, 1, {500 - spread, 300});
        Touch(K::TouchEnd, 2, {700 + spread, 300});
    }

    // Belongs to the game object made in SetUp(), not to the fixture. A second SetUp() replaces
    // it, so a copy taken before that must not be used afterwards.
    engine::CanvasGroup* controls_ = nullptr;
};

// --- battle camera --------------------------------------------------------------------------

class BattleCameraTest : public CameraTest {
protected:
    // Group is set before any frame runs, so the camera has its panel from its first update.
    // StartPos is left to the test; without one the opening glide has no target and the camera
    // keeps its place.
    game::CameraMovement* MakeCamera(Vector3 at) {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->transform()->SetPosition(at);
        auto* cam = go->AddComponent<game::CameraMovement>();
        cam->Group = controls_;
        return cam;
    }
};

// Both axes are held at full from the start and are not touched again, so the movement seen at the
// end comes from the same push that had no effect during the 1.5 s glide.
TEST_F(BattleCameraTest, ControlsAreShownButInertDuringTheOpeningGlide) {
    game::CameraMovement* cam = MakeCamera({0, 10, 0});
    cam->MoveSpeed = 20.0f;
    cam->RotateSpeed = 90.0f;
    engine::Input::SetVirtualAxis("Vertical 1", 1.0f);
    engine::Input::SetVirtualAxis("Mouse X", 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(controls_->alpha, 1.0f);
    EXPECT_TRUE(controls_->interactable);
    Frames(85);  // 1.43 s
    EXPECT_FALSE(cam->Initialized);
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 10, 0));
    EXPECT_NEAR(engine::Quat::Angle(cam->transform()->rotation(), engine::Quat::Identity()), 0.0f,
                1e-4f);
    // This makes 116 frames, or 1.93 s, which is past the end of the glide.
    Frames(30);
    EXPECT_TRUE(cam->Initialized);
    EXPECT_GT(cam->transform()->position().z, 0.1f);
}

TEST_F(BattleCameraTest, TheOpeningGlideBringsTheCameraCloseToTheBattleViewpoint) {
    game::CameraMovement* cam = MakeCamera({0, 30, -40});
    engine::Transform* view = Point("StartPos", {10, 20, 0}, {30, 90, 0});
    cam->StartPos = view;
    // Five frames more than the 90 of the glide, so rounding in the timer cannot decide the
    // outcome.
    Frames(95);
    ASSERT_TRUE(cam->Initialized);
    // 90 frames each closing 2/60 of the gap leave under 5 % of it.
    const float left = engine::V3::Distance(cam->transform()->position(), view->position());
    // The two points are about 42.4 apart and 0.9667 to the power of 90 is about 0.047, which
    // leaves about 2.0 against a bound of 2.1.
    EXPECT_LT(left, 0.05f * engine::V3::Distance({0, 30, -40}, view->position()));
    // The turn from no rotation to this view is about 94 degrees; 4.7 % of it is about 4.4, just
    // inside the bound of 5.
    EXPECT_LT(engine::Quat::Angle(cam->transform()->rotation(), view->rotation()), 5.0f);
}

TEST_F(BattleCameraTest, ASmoothedPushClosesFivePercentOfTheGapPerFrame) {
    game::CameraMovement* cam = MakeCamera({0, 10, 0});
    // Setting the flag by hand skips the opening glide, so input counts from the very first frame.
    cam->Initialized = true;
    // 3 per second over a sixtieth of a second is 0.05, the share of the gap between MoveX and the
    // axis that one frame closes.
    cam->DampTime = 3.0f;
    engine::Input::SetVirtualAxis("Vertical 1", 1.0f);
    Frames(1);
    EXPECT_NEAR(cam->MoveX, 0.05f, 1e-5f);
    // The position follows the smoothed value, not the raw axis. The expected figure takes the
    // untouched MoveSpeed as 1.
    EXPECT_NEAR(cam->transform()->position().z, 0.05f * k60, 1e-6f);
    // After n frames 0.95 to the power of n of the gap is left; for 50 frames that is about 0.077.
    Frames(49);
    EXPECT_NEAR(cam->MoveX, 1.0f - std::pow(0.95f, 50.0f), 1e-4f);  // about 92 %
    EXPECT_NEAR(cam->MoveX, 0.92f, 0.005f);
}

TEST_F(BattleCameraTest, APushPastTheBoxStopsOnItsFaceWhileTheOtherAxesMove) {
    game::CameraMovement* cam = MakeCamera({0.9f, 10, 0});
    cam->Initialized = true;
    // 30 units a second is 0.5 a frame. From x = 0.9 the first step would reach 1.4 and is held at
    // the limit of 1, while z gains 0.5 in each of the 30 frames and ends at 15.
    cam->MoveSpeed = 30.0f;
    cam->DampTime = 60.0f;  // no smoothing: full effect from the first frame
    cam->xMinLimit = -5;
    cam->xMaxLimit = 1;
    cam->yMinLimit = 5;
    cam->yMaxLimit = 50;
    engine::Input::SetVirtualAxis("Horizontal 1", 1.0f);
    engine::Input::SetVirtualAxis("Vertical 1", 1.0f);
    Frames(30);
    const Vector3 p = cam->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 10.0f);
    // The full 15 also shows that a push on two axes is not scaled down to unit length; that would
    // give about 10.6.
    EXPECT_NEAR(p.z, 15.0f, 0.01f);
}

TEST_F(BattleCameraTest, LookInputsTurnRightAndPitchUp) {
    game::CameraMovement* cam = MakeCamera({0, 10, 0});
    cam->Initialized = true;
    // 60 degrees a second for half a second is 30 degrees, where the x part of the view direction
    // is 0.5; the check at 0.4 leaves room.
    cam->RotateSpeed = 60.0f;
    cam->DampTime = 60.0f;
    engine::Input::SetVirtualAxis("Mouse X", 1.0f);
    Frames(30);
    EXPECT_GT(cam->transform()->forward().x, 0.4f);  // turned right, about 30 degrees
    EXPECT_NEAR(cam->transform()->forward().y, 0.0f, 1e-4f);
    // With DampTime at 60 a released axis loses its effect at once, so no leftover turning mixes
    // into the pitch half.
    engine::Input::SetVirtualAxis("Mouse X", 0.0f);
    engine::Input::SetVirtualAxis("Mouse Y", 1.0f);
    Frames(30);
    EXPECT_GT(cam->transform()->forward().y, 0.3f);
    // The camera is already turned by 30 degrees here. Pitching about the world x axis would tilt
    // the right vector, so a level one shows that the pitch is about the camera's own axis.
    EXPECT_NEAR(cam->transform()->right().y, 0.0f, 1e-4f);  // no roll
}

TEST_F(BattleCameraTest, ZoomMovesAlongTheViewFromKeysButtonsAndPinch) {
    game::CameraMovement* cam = MakeCamera({0, 10, 0});
    cam->Initialized = true;
    cam->ZoomSpeed = 12.0f;
    cam->transform()->SetEulerAngles({30, 0, 0});  // looking down toward +z
    // Taken once and used for both halves, since zooming moves the camera without turning it.
    const Vector3 ahead = cam->transform()->forward();
    engine::Input::SetVirtualAxis("Zoom", 1.0f);
    Frames(30);  // half a second at 12 units/s
    EXPECT_NEAR(
        engine::V3::Distance(cam->transform()->position(), Vector3(0, 10, 0) + ahead * 6.0f), 0.0f,
        1e-3f);
    // Left on, the axis would add 12 / 60 = 0.2 units forward in each frame of the pinch.
    engine::Input::SetVirtualAxis("Zoom", 0.0f);
    const Vector3 before = cam->transform()->position();
    Pinch(-20.0f);  // fingers closing by 40 pixels: 2 units back
    // Handles the finger lifts that Pinch() left queued. The distance checked after it shows that
    // lifting the fingers adds no movement.
    Frames(1);
    EXPECT_NEAR(engine::V3::Distance(cam->transform()->position(), before - ahead * 2.0f), 0.0f,
                1e-3f);
    EXPECT_EQ(cam->Followed(), nullptr);
}

TEST_F(BattleCameraTest, AFollowedUnitStaysInTheMiddleOfTheViewAndZoomChangesTheDistance) {
    game::CameraMovement* cam = MakeCamera({0, 22, -42});
    cam->transform()->SetEulerAngles({32, 0, 0});
    engine::Transform* unit = Point("Unit", {5, 0, 10});
    cam->FollowDistance = 14.0f;
    cam->Follow(unit);
    EXPECT_TRUE(cam->Initialized);  // no opening glide left to wait for
    // The cross product with the unit-length view direction has the length of the distance from
    // the aim point to the view axis, in world units. 0 means the aim point is exactly in the
    // middle.
    const auto offCentre = [&] {
        const Vector3 aim = unit->position() + Vector3(0, cam->FollowHeight, 0);
        const Vector3 toAim = aim - cam->transform()->position();
        return glm::length(glm::cross(toAim, cam->transform()->forward()));
    };
    // Measured to the same raised point as offCentre, because FollowDistance counts from there and
    // not from the unit's origin.
    const auto distance = [&] {
        return engine::V3::Distance(cam->transform()->position(),
                                    unit->position() + Vector3(0, cam->FollowHeight, 0));
    };
    Frames(120);
    EXPECT_LT(offCentre(), 0.05f);
    EXPECT_NEAR(distance(), 14.0f, 0.05f);
    for (int i = 0; i < 120; ++i) {  // the unit walks off; the camera keeps up
        // 0.05 a frame on two axes is about 4.2 units a second.
        unit->Translate(Vector3(0.05f, 0, 0.05f), engine::Space::World);
        Frames(1);
    }
    // A second with the unit standing still lets the camera's lag run out before the tight checks.
    Frames(60);
    EXPECT_LT(offCentre(), 0.05f);
    engine::Input::SetVirtualAxis("Zoom", 1.0f);
    Frames(600);  // zooms in as far as it may, not past the nearest distance
    engine::Input::SetVirtualAxis("Zoom", 0.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(cam->FollowDistance, cam->MinFollowDistance);
    EXPECT_NEAR(distance(), cam->MinFollowDistance, 0.05f);
    EXPECT_LT(offCentre(), 0.05f);

    // The unit gone, the camera stays where it was.
    engine::Destroy(unit->gameObject());
    Frames(1);
    const Vector3 left = cam->transform()->position();
    Frames(30);
    EXPECT_EQ(cam->Followed(), nullptr);
    EXPECT_EQ(cam->transform()->position(), left);
}

TEST_F(BattleCameraTest, APushOnTheMoveInputsTakesTheCameraBackFromTheUnit) {
    game::CameraMovement* cam = MakeCamera({0, 22, -42});
    cam->MoveSpeed = 16.0f;
    engine::Transform* unit = Point("Unit", {0, 0, 0});
    cam->Follow(unit);
    Frames(30);
    engine::Input::SetVirtualAxis("Mouse X", 1.0f);  // turning orbits and keeps the unit
    Frames(30);
    EXPECT_EQ(cam->Followed(), unit);
    engine::Input::SetVirtualAxis("Mouse X", 0.0f);
    engine::Input::SetVirtualAxis("Vertical 1", 1.0f);
    Frames(1);
    // One frame of push is enough to let go of the unit.
    EXPECT_EQ(cam->Followed(), nullptr);
    const Vector3 at = cam->transform()->position();
    Frames(30);
    EXPECT_GT(engine::V3::Distance(cam->transform()->position(), at), 1.0f);  // flies on its own
}

// The two request methods neither raise their flags nor move the camera; a shake starts when a
// flag is set directly, as in the next test. With no StartPos set, any change of position here
// could come only from a shake.
TEST_F(BattleCameraTest, ShakeRequestsMoveNothing) {
    game::CameraMovement* cam = MakeCamera({3, 10, -2});
    Frames(1);
    for (int i = 0; i < 10; ++i) {
        cam->CameraShake();
        cam->CameraShakeMelee();
        Frames(1);
    }
    EXPECT_EQ(cam->transform()->position(), Vector3(3, 10, -2));
    EXPECT_FALSE(cam->shaketrue);
    EXPECT_FALSE(cam->shaketrueMelee);
}

TEST_F(BattleCameraTest, ASetShakeFlagJittersThenReturnsExactlyToThePosition) {
    // The two kinds of shake keep separate flags and durations, so the same steps run once for
    // each.
    struct Case {
        bool melee;
    };
    for (Case c : {Case{false}, Case{true}}) {
        // Also clears the camera instance and restarts the random sequence, so the second case
        // does not depend on the first.
        SetUp();
        const Vector3 rest(3, 10, -2);
        game::CameraMovement* cam = MakeCamera(rest);
        (c.melee ? cam->shaketrueMelee : cam->shaketrue) = true;
        (c.melee ? cam->shakeDurationMelee : cam->shakeDuration) = 0.5f;
        float farthest = 0.0f;
        // 29 frames are 0.483 s, just inside the 0.5 s set above, so each distance is taken while
        // the shake is on.
        for (int i = 0; i < 29; ++i) {
            Frames(1);
            const float d = engine::V3::Distance(cam->transform()->position(), rest);
            EXPECT_LE(d, 0.7f + 1e-4f) << "melee " << c.melee;
            farthest = std::max(farthest, d);
        }
        // Without this a camera that never moved would pass the bound above.
        EXPECT_GT(farthest, 0.1f) << "melee " << c.melee;
        // 32 frames are 0.533 s, so the shake is over. The position must match exactly, with no
        // offset left behind, and the duration is back at 1 for the next shake.
        Frames(3);
        EXPECT_EQ(cam->transform()->position(), rest) << "melee " << c.melee;
        EXPECT_FALSE(c.melee ? cam->shaketrueMelee : cam->shaketrue);
        EXPECT_FLOAT_EQ(c.melee ? cam->shakeDurationMelee : cam->shakeDuration, 1.0f);
    }
}

// --- placement camera -----------------------------------------------------------------------

class PlacementCameraTest : public CameraTest {
protected:
    // The lens goes on before PlacementCamera, so it is already there when that component starts.
    // The panel begins hidden, so its alpha tells whether the camera has shown the joystick.
    game::PlacementCamera* MakeCamera(Vector3 at, bool orthographic = false) {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->transform()->SetPosition(at);
        auto* lens = go->AddComponent<engine::Camera>();
        lens->orthographic = orthographic;
        auto* cam = go->AddComponent<game::PlacementCamera>();
        cam->Group = controls_;
        controls_->Show(false);
        return cam;
    }
};

TEST_F(PlacementCameraTest, PansBeforeTheJoystickIsShownInTheJoysticksDirections) {
    // A push moves the view the way it points on screen: up toward what the camera looks at,
    // right to its right, however the camera is turned.
    struct Case {
        const char* axis;
        float yaw;
        Vector3 way;  // where a full push moves the camera
    };
    for (Case c : {Case{"Vertical", 0, {0, 0, 1}}, Case{"Horizontal", 0, {1, 0, 0}},
                   Case{"Vertical", 180, {0, 0, -1}}, Case{"Horizontal", 180, {-1, 0, 0}},
                   Case{"Vertical", 90, {1, 0, 0}}}) {
        SetUp();
        game::PlacementCamera* cam = MakeCamera({0, 20, 0});
        // The camera looks down by 30 degrees while the expected directions are level: panning
        // follows the heading alone and keeps the height.
        cam->transform()->SetEulerAngles({30.0f, c.yaw, 0.0f});
        cam->MoveSpeed = 2.0f;
        engine::Input::SetVirtualAxis(c.axis, 1.0f);
        Frames(30);  // half of startDelay
        const Vector3 moved = cam->transform()->position() - Vector3(0, 20, 0);
        EXPECT_GT(glm::dot(moved, c.way), 0.05f) << c.axis << " at yaw " << c.yaw;
        // Takes away the part along the expected way; what is left is sideways or vertical drift,
        // which must be nil.
        EXPECT_NEAR(glm::length(moved - c.way * glm::dot(moved, c.way)), 0.0f, 1e-4f)
            << c.axis << " at yaw " << c.yaw;
        EXPECT_FALSE(cam->showjoystick);
        EXPECT_FLOAT_EQ(controls_->alpha, 0.0f);
    }
}

TEST_F(PlacementCameraTest, TheForwardControlMovesAlongTheView) {
    game::PlacementCamera* cam = MakeCamera({0, 20, 0});
    // Unlike the panning axes, this control follows the pitch too, so at 45 degrees down the
    // camera sinks as it advances.
    cam->transform()->SetEulerAngles({45, 0, 0});
    cam->MoveSpeed = 3.0f;
    engine::Input::SetVirtualAxis("Vertical 3", 1.0f);
    Frames(30);
    const Vector3 moved = cam->transform()->position() - Vector3(0, 20, 0);
    EXPECT_GT(glm::length(moved), 0.1f);
    // 0.9999 allows about 0.8 degrees between the movement and the view. The length is checked
    // first because a zero vector has no direction to normalise.
    EXPECT_GT(glm::dot(glm::normalize(moved), cam->transform()->forward()), 0.9999f);
}

TEST_F(PlacementCameraTest, GlidesToTheOverviewAfterTheDelayThenShowsTheJoystick) {
    game::PlacementCamera* cam = MakeCamera({0, 40, -60});
    engine::Transform* overview = Point("StartPos", {0, 25, -30}, {40, 0, 0});
    cam->StartPos = overview;
    // 55 frames are 0.92 s, still within the start delay of 1 s. Initialized is true before and
    // after a glide and false while one runs: it is off at 65 frames, still off at 415 (6.92 s)
    // and on again at 430 (7.17 s), after 1 s of delay and 6 s of glide.
    Frames(55);
    EXPECT_TRUE(cam->Initialized);
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 40, -60));
    Frames(10);
    EXPECT_FALSE(cam->Initialized);
    Frames(6 * 60 - 10);  // 6.9 s: the glide is still on
    EXPECT_FALSE(cam->Initialized);
    Frames(15);
    EXPECT_TRUE(cam->Initialized);
    EXPECT_TRUE(cam->showjoystick);
    EXPECT_FLOAT_EQ(controls_->alpha, 1.0f);
    EXPECT_FLOAT_EQ(cam->TimeDelay, 0.0f);
    // 6 s at 0.75 of the gap per second leave about 1 %.
    EXPECT_LT(engine::V3::Distance(cam->transform()->position(), overview->position()), 0.5f);
    EXPECT_LT(engine::Quat::Angle(cam->transform()->rotation(), overview->rotation()), 1.0f);
}

TEST_F(PlacementCameraTest, DuringAGlideTheJoystickIsIgnoredButAPinchZooms) {
    game::PlacementCamera* cam = MakeCamera({0, 20, 0}, true);
    cam->StartPos = Point("StartPos", {0, 20, 0});  // the glide itself stays put
    // Starts the glide at once, without waiting for the start delay.
    cam->ChangeBool();
    engine::Input::SetVirtualAxis("Vertical", 1.0f);
    engine::Input::SetVirtualAxis("Vertical 3", 1.0f);
    engine::Camera* lens = cam->GetComponent<engine::Camera>();
    lens->orthographicSize = 10.0f;
    Pinch(-20.0f);  // fingers closing by 40 pixels: zoom out
    EXPECT_FALSE(cam->Initialized);
    EXPECT_EQ(cam->transform()->position(), Vector3(0, 20, 0));
    // On an orthographic camera the pinch changes the lens size by a fixed amount per pixel, with
    // no frame time in it, and leaves the position alone.
    EXPECT_FLOAT_EQ(lens->orthographicSize, 10.0f + 40.0f * cam->orthoZoomSpeed);
}

TEST_F(PlacementCameraTest, APerspectivePinchMovesAlongTheView) {
    struct Case {
        float spread;  // pixels per finger
        float way;     // +1: forward
    };
    for (Case c : {Case{30.0f, 1.0f}, Case{-30.0f, -1.0f}}) {
        SetUp();
        game::PlacementCamera* cam = MakeCamera({0, 20, 0});
        // A delay far longer than the test keeps the opening glide from moving the camera.
        cam->startDelay = 100.0f;
        Pinch(c.spread);
        const float along =
            glm::dot(cam->transform()->position() - Vector3(0, 20, 0), cam->transform()->forward());
        // The 60 pixels are the travel of both fingers together. Here the frame time does scale
        // the step, unlike the orthographic zoom.
        EXPECT_NEAR(along, c.way * 60.0f * cam->perspectiveZoomSpeed * k60, 1e-4f) << c.spread;
    }
}

TEST_F(PlacementCameraTest, AnOrthographicCameraNeverZoomsInBelowATenth) {
    game::PlacementCamera* cam = MakeCamera({0, 20, 0}, true);
    engine::Camera* lens = cam->GetComponent<engine::Camera>();
    lens->orthographicSize = 0.3f;
    // The gap grows by 400 pixels, far more zoom than a size of 0.3 has room for, so the result is
    // the limit itself.
    Pinch(200.0f);
    EXPECT_FLOAT_EQ(lens->orthographicSize, game::PlacementCamera::kMinOrthographicSize);
}

TEST_F(PlacementCameraTest, AfterASpecialFlightEveryGlideToTheOverviewLastsNineSeconds) {
    game::PlacementCamera* cam = MakeCamera({0, 20, 0});
    cam->StartPos = Point("StartPos", {0, 25, -30});
    cam->Destination = Point("Destination", {40, 10, 40});
    // 8 s cover the 1 s delay and the 6 s glide.
    Frames(8 * 60);  // first glide over
    ASSERT_TRUE(cam->Initialized);
    cam->ChangeCameraToSpecial();
    // The special flight takes 6 s and hands over to the glide back by itself; the five extra
    // frames already belong to that glide.
    Frames(6 * 60 + 5);
    EXPECT_FALSE(cam->SpecialMove);
    EXPECT_FALSE(cam->Initialized);
    EXPECT_FLOAT_EQ(cam->TimeToReachStart, 9.0f);
    // The glide back, then one asked for by the button: 9 s each.
    for (int round = 0; round < 2; ++round) {
        // With those five frames the first round stands at 535 of 540 frames here and at 550 after
        // the next 15. The second round starts from the button, so it stands at 530 and then 545.
        Frames(9 * 60 - 10);
        EXPECT_FALSE(cam->Initialized) << round;
        Frames(15);
        EXPECT_TRUE(cam->Initialized) << round;
        cam->ChangeCameraToSStart();
    }
}

TEST_F(PlacementCameraTest, BothGlidesActInTheSameFramesTheSpecialOneLast) {
    game::PlacementCamera* cam = MakeCamera({0, 20, 0});
    cam->StartPos = Point("StartPos", {0, 25, -30}, {40, 0, 0});
    cam->Destination = Point("Destination", {40, 10, 40}, {10, 200, 0});
    cam->ChangeBool();
    // One frame of the overview glide runs first, and the expected pose starts from where that
    // leaves the camera.
    Frames(1);
    cam->ChangeCameraToSpecial();
    Vector3 expected = cam->transform()->position();
    engine::Quaternion expectedTurn = cam->transform()->rotation();
    for (int i = 0; i < 20; ++i) {
        const float k = 0.75f * k60;
        // Each frame closes 0.0125 of the gap to the overview and then 0.0125 of what is now the
        // gap to the destination. The order matters: swapped, the steps end in a slightly
        // different place.
        expected = game::camera_math::SlerpPosition(expected, {0, 25, -30}, k);
        expected = game::camera_math::SlerpPosition(expected, {40, 10, 40}, k);
        expectedTurn = engine::Quat::Slerp(expectedTurn, cam->StartPos->rotation(), k);
        expectedTurn = engine::Quat::Slerp(expectedTurn, cam->Destination->rotation(), k);
    }
    Frames(20);
    EXPECT_LT(engine::V3::Distance(cam->transform()->position(), expected), 1e-3f);
    EXPECT_LT(engine::Quat::Angle(cam->transform()->rotation(), expectedTurn), 0.05f);
    // Both flags together show that the special flight did not end the overview glide.
    EXPECT_FALSE(cam->Initialized);
    EXPECT_TRUE(cam->SpecialMove);
}

TEST_F(PlacementCameraTest, TheHeightControlLowersTheCameraInsideTheBox) {
    game::PlacementCamera* cam = MakeCamera({2, 20, 3});
    cam->yMinLimit = 8.0f;
    // The amount is taken off the height at once, without a frame: 20 - 5 = 15. The next call
    // would reach -5 and is held at yMinLimit, with x and z untouched.
    cam->MoveCamera(5.0f);
    EXPECT_EQ(cam->transform()->position(), Vector3(2, 15, 3));
    cam->MoveCamera(20.0f);
    EXPECT_EQ(cam->transform()->position(), Vector3(2, 8, 3));
}

TEST_F(PlacementCameraTest, ThePanSpringSharesOneVelocityAcrossBothAxes) {
    game::PlacementCamera* cam = MakeCamera({0, 20, 0});
    cam->startDelay = 100.0f;
    engine::Input::SetVirtualAxis("Vertical", 1.0f);
    Frames(1);
    // x = 2 / DampTime: e = 1 / (1 + 2 + 1.92 + 1.88); toward -1 from rest: -1 + 3e.
    EXPECT_NEAR(cam->MoveX, -1.0f + 3.0f / 6.8f, 1e-5f);
    // The sideways spring started from the forward one's velocity, overshot its target of 0 and
    // was stopped on it, which also stopped the shared velocity.
    EXPECT_FLOAT_EQ(cam->MoveY, 0.0f);
    EXPECT_FLOAT_EQ(cam->yVelocity, 0.0f);
}

}  // namespace
