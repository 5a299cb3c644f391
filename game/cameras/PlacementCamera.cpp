/*
 * Moves the placement camera in late update, choosing between timed glides and player control,
 * with the pinch handled last. Initialized and SpecialMove are the state: clearing the first
 * starts a glide to the overview, setting the second starts the special flight, and OnLateUpdate
 * flips both back when their timers run out. Player input passes through smoothing into MoveCamera
 * and MoveForward, which clamp the result to the box. The glides set the transform directly and
 * are not clamped themselves.
 */
#include "game/cameras/PlacementCamera.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "game/cameras/CameraMath.h"

namespace game {

namespace {

camera_math::Box BoxOf(const PlacementCamera& c) {
    return {c.xMinLimit, c.xMaxLimit, c.yMinLimit, c.yMaxLimit, c.zMinLimit, c.zMaxLimit};
}

}  // namespace

void PlacementCamera::OnCreate() {
    if (!instance_) instance_ = this;
}

void PlacementCamera::OnStart() {
    Self = transform();
    Cam = GetComponent<engine::Camera>();
    if (!StartPos)
        engine::Debug::LogWarning(
            "The placement camera has no StartPos; it stays where it is instead of gliding to "
            "the overview.");
    // Initialized starts out true, so the player has control until this delayed call clears it and
    // the glide begins.
    Invoke([this] { ChangeBool(); }, startDelay);
}

void PlacementCamera::OnLateUpdate() {
    const float dt = engine::Time::deltaTime;

    // Glide to the overview.
    if (!Initialized) {
        if (TimeDelay < TimeToReachStart) {
            TimeDelay += dt;
            // Closes a share of what is left, so the time limit and not arrival ends the glide. At
            // a rate of 0.75, 6 seconds leave about 1% of the gap.
            if (engine::Transform* start = StartPos.Get()) Glide(*start, speedtime * dt);
        } else {
            Initialized = true;
            showjoystick = true;
            // Cleared for the next glide, which would otherwise count as finished on its first
            // frame.
            TimeDelay = 0.0f;
        }
    }

    // Special flight, else player control.
    if (SpecialMove) {
        if (TimeDelaySpecial < TimeToReachStartSpecial) {
            TimeDelaySpecial += dt;
            if (engine::Transform* to = Destination.Get()) Glide(*to, speedtimeSpecial * dt);
        } else {
            SpecialMove = false;
            TimeDelaySpecial = 0.0f;
            // Hands over to the glide back, which starts next frame; player control stays off in
            // between because this branch excludes it. Without a Destination the camera waits out
            // the flight time and then glides back all the same.
            Initialized = false;
            TimeToReachStart = kGlideBackSeconds;
        }
    } else if (Initialized) {
        PlayerControl(dt);
    }

    Pinch();
}

void PlacementCamera::Glide(const engine::Transform& to, float k) {
    engine::Transform* self = transform();
    // The position swings about the world origin, so the path is generally an arc and not a
    // straight line.
    self->SetPosition(camera_math::SlerpPosition(self->position(), to.position(), k));
    self->SetRotation(engine::Quat::Slerp(self->rotation(), to.rotation(), k));
}

void PlacementCamera::PlayerControl(float dt) {
    if (showjoystick)
        if (engine::CanvasGroup* group = Group.Get()) group->Show(true);

    tempMoveX = engine::Input::GetAxis("Vertical");
    tempMoveY = engine::Input::GetAxis("Horizontal");
    // Both pan axes share one spring state: the second starts from what the first left.
    MoveX = camera_math::SmoothDamp(MoveX, -tempMoveX, yVelocity, DampTime * dt, dt);
    MoveY = camera_math::SmoothDamp(MoveY, -tempMoveY, yVelocity, DampTime * dt, dt);
    // Sideways goes first, ahead second. The signs cancel: a stick held right reads 1, MoveY eases
    // to -1, and MoveCamera negates it again into a step to the right.
    MoveCamera(MoveY, MoveX);

    tempForwardX = engine::Input::GetAxis("Vertical 3") * MoveSpeed;
    ForwardX = engine::Mathf::Lerp(ForwardX, tempForwardX, DampTime * dt);
    MoveForward(ForwardX);
}

// Two fingers (or the mouse wheel, which the input turns into two): closing them zooms out.
void PlacementCamera::Pinch() {
    if (engine::Input::touchCount() != 2) return;
    const engine::Touch a = engine::Input::GetTouch(0);
    const engine::Touch b = engine::Input::GetTouch(1);
    // Subtracting each finger's delta gives its previous position. Fingers 200 pixels apart that
    // close to 180 give a diff of 20, which at 0.5 adds 10 to an orthographic size.
    const float before =
        glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    const float now = glm::length(a.position - b.position);
    const float diff = before - now;
    engine::Camera* cam = Cam.Get();
    if (cam && cam->orthographic) {
        cam->orthographicSize =
            std::max(cam->orthographicSize + diff * orthoZoomSpeed, kMinOrthographicSize);
    } else {
        // Also taken when no camera component was found. MoveForward multiplies the value by the
        // frame time.
        MoveForward(-diff * perspectiveZoomSpeed);
    }
}

void PlacementCamera::MoveCamera(float x, float y) {
    engine::Transform* self = transform();
    const engine::Vector3 from = self->position();
    // Pans along the ground as the camera sees it: right on the stick moves the view right, up
    // moves it toward what the camera looks at, whichever way the scene has it face.
    engine::Vector3 ahead = self->forward();
    ahead.y = 0.0f;
    // A camera looking straight down has no heading on the ground, and normalizing a zero vector
    // would give NaN, so world z stands in.
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : engine::Vector3(0.0f, 0.0f, 1.0f);
    // A quarter turn on the ground: ahead (0, 0, 1) gives right (1, 0, 0).
    const engine::Vector3 right(ahead.z, 0.0f, -ahead.x);
    const engine::Vector3 to = from + right * -x + ahead * -y;
    // The offset is at most one unit per axis at full push, so MoveSpeed acts as units per second
    // on each axis.
    const engine::Vector3 moved = engine::V3::Lerp(from, to, MoveSpeed * engine::Time::deltaTime);
    self->SetPosition(camera_math::ClampToBox(moved, BoxOf(*this)));
}

void PlacementCamera::MoveCamera(float y) {
    engine::Transform* self = transform();
    const engine::Vector3 p = self->position();
    self->SetPosition({p.x, p.y - y, p.z});
    self->SetLocalPosition(camera_math::ClampToBox(self->localPosition(), BoxOf(*this)));
}

void PlacementCamera::MoveForward(float x) {
    engine::Transform* self = transform();
    self->Translate(engine::Vec3::forward * (engine::Time::deltaTime * x), engine::Space::Self);
    self->SetPosition(camera_math::ClampToBox(self->position(), BoxOf(*this)));
}

}  // namespace game
