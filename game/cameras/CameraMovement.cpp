/*
 * Runs the battle camera once per frame. OnUpdate first removes the previous frame's jitter, then
 * applies the opening glide, the shake channels and finally either free flight or following, which
 * share the smoothed look inputs and the box clamp. That order matters because each stage builds
 * on the position left by the one before, and originalPos must end the frame holding the resting
 * position without jitter.
 */
#include "game/cameras/CameraMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "game/cameras/CameraMath.h"

namespace game {

namespace {

// The values fill Box by position, so their order must match its fields: minimum before maximum,
// x, y, then z. Reading the limits at each clamp lets changed limits apply at once.
camera_math::Box BoxOf(const CameraMovement& c) {
    return {c.xMinLimit, c.xMaxLimit, c.yMinLimit, c.yMaxLimit, c.zMinLimit, c.zMaxLimit};
}

}  // namespace

// A camera created while another is registered does not replace it.
void CameraMovement::OnCreate() {
    if (!instance_) instance_ = this;
}

void CameraMovement::OnStart() {
    Self = transform();
    // The shake centre starts where the camera stands, not at the origin.
    originalPos = transform()->localPosition();
    if (engine::CanvasGroup* group = Group.Get()) group->Show(false);
}

void CameraMovement::OnUpdate() {
    engine::Transform* self = transform();
    const float dt = engine::Time::deltaTime;

    // Rest where last frame's jitter started from, plus whatever moved the camera since.
    if (jitterOn_) {
        // For example, rest x 10 and jittered x 10.3: if something moved the camera to 11.3 since,
        // the rest becomes 10 + 1 = 11.
        self->SetLocalPosition(originalPos + (self->localPosition() - jittered_));
        jitterOn_ = false;
    }

    // Opening glide.
    if (!Initialized) {
        // Each frame closes part of the remaining gap, so about 5% of it is left after 1.5 s and
        // flight starts from there, without a snap. Without a StartPos the delay still runs.
        if (TimeDelay < kOpeningGlideSeconds) {
            TimeDelay += dt;
            if (engine::Transform* start = StartPos.Get()) {
                const float k = kOpeningGlideRate * dt;
                self->SetPosition(engine::V3::Lerp(self->position(), start->position(), k));
                self->SetRotation(camera_math::Nlerp(self->rotation(), start->rotation(), k));
            }
        } else {
            Initialized = true;
        }
    }

    // Shake channels (the second overrides the first's jitter in a frame both run).
    originalPos = self->localPosition();
    Shake(shaketrue, shakeDuration, shakeAmount, decreaseFactor);
    Shake(shaketrueMelee, shakeDurationMelee, shakeAmountMelee, decreaseFactorMelee);
    // Taken after the shake, so the difference measured at the end of the frame holds only flight
    // or follow motion.
    const engine::Vector3 beforeFlight = self->localPosition();

    if (engine::CanvasGroup* group = Group.Get()) group->Show(true);

    // The X value comes from the vertical axis and means forward; the Y value means sideways.
    // MoveCamera expects them in that order.
    tempMoveX = engine::Input::GetAxis("Vertical 1") * MoveSpeed;
    tempMoveY = engine::Input::GetAxis("Horizontal 1") * MoveSpeed;
    tempLookX = engine::Input::GetAxis("Mouse X") * RotateSpeed;
    tempLookY = engine::Input::GetAxis("Mouse Y") * RotateSpeed;

    // A real push on the move inputs takes the camera back from the unit it follows.
    constexpr float kTakeOver = 0.2f;
    // Tests the raw inputs, not the smoothed ones, so the hand-back happens in the frame of the
    // push. Both sides carry MoveSpeed, which makes the threshold 0.2 of the axis at any positive
    // speed.
    if (followed_ && (std::fabs(tempMoveX) > kTakeOver * MoveSpeed ||
                      std::fabs(tempMoveY) > kTakeOver * MoveSpeed))
        StopFollowing();

    if (Initialized) {
        // With DampTime 3 and a 0.02 s frame, k is 0.06, so a full push from rest gives 6% of full
        // speed in the first frame.
        const float k = DampTime * dt;
        MoveX = engine::Mathf::Lerp(MoveX, tempMoveX, k);
        MoveY = engine::Mathf::Lerp(MoveY, tempMoveY, k);
        LookX = engine::Mathf::Lerp(LookX, tempLookX, k);
        LookY = engine::Mathf::Lerp(LookY, tempLookY, k);
        const float zoom = ZoomInput();
        if (const engine::Transform* target = followed_.Get()) {
            FollowFrame(*target, zoom);
        } else {
            MoveCamera(MoveX, MoveY);
            RotateCamera(LookX, LookY);
            if (zoom != 0.0f) {
                self->Translate(engine::Vec3::forward * zoom, engine::Space::Self);
                self->SetPosition(camera_math::ClampToBox(self->position(), BoxOf(*this)));
            }
        }
    }

    // The resting position follows the flight; with no flight it stays exactly as it was.
    if (jitterOn_) {
        // Only the flight's share is added to the rest; storing the current position instead would
        // let the jitter accumulate as drift.
        jittered_ = self->localPosition();
        originalPos += jittered_ - beforeFlight;
    } else {
        originalPos = self->localPosition();
    }
}

// Clearing the smoothed move speeds drops what was left from flying before the follow. A null
// target leaves them, and Initialized, untouched.
void CameraMovement::Follow(engine::Transform* target) {
    followed_ = target;
    if (target) {
        Initialized = true;
        MoveX = MoveY = 0.0f;
    }
}

float CameraMovement::ZoomInput() const {
    float zoom = engine::Input::GetAxis("Zoom") * ZoomSpeed * engine::Time::deltaTime;
    if (engine::Input::touchCount() == 2) {
        const engine::Touch a = engine::Input::GetTouch(0);
        const engine::Touch b = engine::Input::GetTouch(1);
        const float before =
            glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        // The pinch is already a per-frame distance, so unlike the axis it is not scaled by the
        // frame time. Fingers going from 200 to 240 pixels apart give 40 x 0.05 = 2 units closer.
        zoom += (glm::length(a.position - b.position) - before) * PinchUnitsPerPixel;
    }
    return zoom;
}

void CameraMovement::FollowFrame(const engine::Transform& target, float zoom) {
    engine::Transform* self = transform();
    // Turning comes first because the wanted position is measured back along the new forward
    // direction.
    RotateCamera(LookX, LookY);
    FollowDistance =
        engine::Mathf::Clamp(FollowDistance - zoom, MinFollowDistance, MaxFollowDistance);
    const engine::Vector3 aim = target.position() + engine::Vector3(0.0f, FollowHeight, 0.0f);
    const engine::Vector3 wanted = aim - self->forward() * FollowDistance;
    // The cap stops a frame longer than 0.2 s, at the default rate of 5, from overshooting the
    // wanted position.
    const float k = std::min(1.0f, FollowRate * engine::Time::deltaTime);
    self->SetPosition(
        camera_math::ClampToBox(engine::V3::Lerp(self->position(), wanted, k), BoxOf(*this)));
}

// Offsets start from originalPos rather than the current position, so they never add up. With
// `decrease` 2, a duration of 1 lasts half a second. On expiry the duration is reset to 1, ready
// for the next time the flag is set.
void CameraMovement::Shake(bool& on, float& duration, float amount, float decrease) {
    if (!on) return;
    engine::Transform* self = transform();
    if (duration > 0.0f) {
        jitterOn_ = true;
        self->SetLocalPosition(originalPos + engine::Random::insideUnitSphere() * amount);
        duration -= engine::Time::deltaTime * decrease;
    } else {
        duration = 1.0f;
        jitterOn_ = false;
        self->SetLocalPosition(originalPos);
        on = false;
    }
}

void CameraMovement::MoveCamera(float x, float y) {
    engine::Transform* self = transform();
    const float dt = engine::Time::deltaTime;
    self->Translate(engine::Vector3(dt * y, 0.0f, dt * x), engine::Space::Self);
    self->SetPosition(camera_math::ClampToBox(self->position(), BoxOf(*this)));
}

void CameraMovement::RotateCamera(float x, float y) {
    engine::Transform* self = transform();
    const float dt = engine::Time::deltaTime;
    // Yaw about the world vertical and pitch about the camera's own right axis keep the horizon
    // level; yawing about its own up axis would build up roll.
    self->Rotate(engine::Vec3::up, dt * x, engine::Space::World);
    self->Rotate(engine::Vec3::right, -dt * y, engine::Space::Self);
}

}  // namespace game
