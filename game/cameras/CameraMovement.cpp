/*
 * Drives one camera transform through an opening glide, shake and player flight, all inside
 * OnUpdate. Each frame first removes the old jitter, then glides if still opening, applies new
 * jitter and finally adds the flight. originalPos, jittered_ and jitterOn_ carry the unshaken
 * position from one frame to the next, which is why that order matters. Input is smoothed in two
 * stages: the temp fields hold the raw target and MoveX to LookY ease toward it.
 */
#include "game/cameras/CameraMovement.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "game/cameras/CameraMath.h"

namespace game {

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
        // With a rest of 10 and a jittered 10.3, a camera found at 10.5 was moved by 0.2 from
        // elsewhere, so it goes to 10.2.
        self->SetLocalPosition(originalPos + (self->localPosition() - jittered_));
        jitterOn_ = false;
    }

    // Opening glide.
    if (!Initialized) {
        if (TimeDelay < kOpeningGlideSeconds) {
            TimeDelay += dt;
            if (engine::Transform* start = StartPos.Get()) {
                const float k = kOpeningGlideRate * dt;
                // A share of the remaining gap per frame: at 60 frames a second k is 1/30, which
                // leaves about 5% after 1.5 seconds. Time ends the glide, not arrival, so a
                // missing StartPos delays control but cannot block it.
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
    // Taken after the shake, so the difference measured at the end holds only the flight and not
    // the jitter.
    const engine::Vector3 beforeFlight = self->localPosition();

    if (engine::CanvasGroup* group = Group.Get()) group->Show(true);

    tempMoveX = engine::Input::GetAxis("Vertical 1") * MoveSpeed;
    tempMoveY = engine::Input::GetAxis("Horizontal 1") * MoveSpeed;
    tempLookX = engine::Input::GetAxis("Mouse X") * RotateSpeed;
    tempLookY = engine::Input::GetAxis("Mouse Y") * RotateSpeed;

    if (Initialized) {
        // At the default 3 and 60 frames a second, 5% of the gap closes per frame; a released
        // stick therefore coasts to rest.
        const float k = DampTime * dt;
        MoveX = engine::Mathf::Lerp(MoveX, tempMoveX, k);
        MoveY = engine::Mathf::Lerp(MoveY, tempMoveY, k);
        LookX = engine::Mathf::Lerp(LookX, tempLookX, k);
        LookY = engine::Mathf::Lerp(LookY, tempLookY, k);
        MoveCamera(MoveX, MoveY);
        RotateCamera(LookX, LookY);
    }

    // The resting position follows the flight; with no flight it stays exactly as it was.
    if (jitterOn_) {
        jittered_ = self->localPosition();
        originalPos += jittered_ - beforeFlight;
    } else {
        originalPos = self->localPosition();
    }
}

void CameraMovement::Shake(bool& on, float& duration, float amount, float decrease) {
    if (!on) return;
    engine::Transform* self = transform();
    if (duration > 0.0f) {
        jitterOn_ = true;
        self->SetLocalPosition(originalPos + engine::Random::insideUnitSphere() * amount);
        duration -= engine::Time::deltaTime * decrease;
    } else {
        // Refills the channel, so setting its flag again shakes for 1 / decrease seconds. A flag
        // set while the duration is still 0 lands here first: no jitter, only the refill and the
        // switch-off.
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
    // The limits apply to the world position, after a move made in the camera's own axes.
    const camera_math::Box box{xMinLimit, xMaxLimit, yMinLimit, yMaxLimit, zMinLimit, zMaxLimit};
    self->SetPosition(camera_math::ClampToBox(self->position(), box));
}

void CameraMovement::RotateCamera(float x, float y) {
    engine::Transform* self = transform();
    const float dt = engine::Time::deltaTime;
    self->Rotate(engine::Vec3::up, dt * x, engine::Space::World);
    self->Rotate(engine::Vec3::right, -dt * y, engine::Space::Self);
}

}  // namespace game
