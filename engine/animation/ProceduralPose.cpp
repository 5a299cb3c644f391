/*
 * Turns a state's playback time into offsets and turns for up to six parts and writes them onto a
 * model. Bind comes first, while the model stands in its rest pose, because the local transforms
 * it finds become the baseline. Apply then has Evaluate compute a whole pose from kind, time and
 * length and combines it with that baseline, so nothing accumulates between frames and equal
 * inputs give equal poses.
 */
#include "engine/animation/ProceduralPose.h"

#include <cmath>

namespace engine {

namespace {
// Indexed by RigPart, both to name a part and to find it in Bind, so the order must match the
// enum.
constexpr const char* kPartNames[] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};

// Rotation about the part's local x axis (pitch), in degrees: the swing axis of every limb.
Quaternion Pitch(float degrees) {
    return Quat::AngleAxis(degrees, Vec3::right);
}
Quaternion Roll(float degrees) {
    return Quat::AngleAxis(degrees, Vec3::forward);
}

// The defaults mean no change, so a part that a pose does not mention goes back to rest instead of
// keeping its last turn.
struct PartPose {
    Vector3 Offset{0.0f};
    Quaternion Turn{1, 0, 0, 0};
};
using FullPose = std::array<PartPose, static_cast<int>(RigPart::Count)>;

FullPose Evaluate(PoseKind kind, float time, float length) {
    FullPose p{};
    auto& body = p[static_cast<int>(RigPart::Body)];
    auto& head = p[static_cast<int>(RigPart::Head)];
    auto& armL = p[static_cast<int>(RigPart::ArmL)];
    auto& armR = p[static_cast<int>(RigPart::ArmR)];
    auto& legL = p[static_cast<int>(RigPart::LegL)];
    auto& legR = p[static_cast<int>(RigPart::LegR)];
    // Not wrapped at 1: looping poses feed it to a sine, which repeats by itself. At 0.9 s of a
    // 0.6 s state it is 1.5 cycles, while `u` below stays at 1 for one-shot poses.
    const float phase = length > 0.0f ? time / length : 0.0f;  // cycles (or 0..1 for a one-shot)
    const float u = Mathf::Clamp01(phase);
    const float wave = std::sin(phase * 2.0f * Mathf::PI);
    switch (kind) {
        case PoseKind::Rest:
            break;
        case PoseKind::Idle:
            body.Offset = {0.0f, 0.02f * wave, 0.0f};
            armL.Turn = Roll(-3.0f * wave);
            armR.Turn = Roll(3.0f * wave);
            break;
        case PoseKind::Run:
            // The absolute value gives two bobs per cycle, one for each leg swing. Arm and leg of
            // one side take opposite signs, so at wave = 1 the left arm is at 50 degrees and the
            // left leg at -45.
            body.Offset = {0.0f, 0.05f * std::fabs(wave), 0.0f};
            body.Turn = Pitch(12.0f);
            armL.Turn = Pitch(50.0f * wave);
            armR.Turn = Pitch(-50.0f * wave);
            legL.Turn = Pitch(-45.0f * wave);
            legR.Turn = Pitch(45.0f * wave);
            break;
        case PoseKind::Walk:
            armL.Turn = Pitch(25.0f * wave);
            armR.Turn = Pitch(-25.0f * wave);
            legL.Turn = Pitch(-25.0f * wave);
            legR.Turn = Pitch(25.0f * wave);
            break;
        case PoseKind::Strike: {
            // Raise quickly over the first third, then chop down and across.
            const float swing =
                u < 0.33f ? -150.0f * (u / 0.33f) : -150.0f + 190.0f * ((u - 0.33f) / 0.67f);
            // Both branches meet at -150 degrees at u = 0.33; the chop ends at -150 + 190 = 40,
            // beyond the rest angle, where the arm stays until the state changes.
            armR.Turn = Pitch(swing);
            body.Turn = Quat::AngleAxis(-15.0f * std::sin(u * Mathf::PI), Vec3::up);
            break;
        }
        case PoseKind::Thrust: {
            // Half a sine: 0 at the start, 1 at u = 0.5 and 0 again at the end, so the pose leaves
            // from rest and returns to it without a jump.
            const float push = std::sin(u * Mathf::PI);
            armL.Turn = Pitch(-90.0f * push);
            armR.Turn = Pitch(-90.0f * push);
            body.Turn = Pitch(10.0f * push);
            break;
        }
        case PoseKind::Flinch: {
            const float jerk = std::sin(u * Mathf::PI);
            body.Turn = Pitch(-20.0f * jerk);
            head.Turn = Pitch(-15.0f * jerk);
            armL.Turn = Pitch(-40.0f * jerk);
            armR.Turn = Pitch(-40.0f * jerk);
            break;
        }
        case PoseKind::Fall: {
            // Tip over backwards about the feet and stay down.
            const float fall = u * u;
            // Squaring makes the fall speed up: at half time it is a quarter done, -22.5 of -90
            // degrees. Since `u` is clamped, later times hold the full fall.
            body.Turn = Pitch(-90.0f * fall);
            body.Offset = {0.0f, -0.6f * fall, -0.5f * fall};
            armL.Turn = Pitch(-60.0f * fall);
            armR.Turn = Pitch(-60.0f * fall);
            break;
        }
        case PoseKind::Aim:
            body.Offset = {0.0f, 0.015f * wave, 0.0f};
            armL.Turn = Pitch(-80.0f) * Roll(-20.0f);
            armR.Turn = Pitch(-85.0f);
            break;
        case PoseKind::Recoil: {
            // A sharp kick over the first fifth, a slow settle back onto the aim.
            const float kick = u < 0.2f ? u / 0.2f : 1.0f - (u - 0.2f) / 0.8f;
            // `kick` is 0 at the start, 1 at u = 0.2 and 0 at the end, so the right arm goes from
            // -85 to -110 degrees and back. The base angles equal those of Aim; change them
            // together or the arms jump between the two poses.
            body.Turn = Pitch(-6.0f * kick);
            armL.Turn = Pitch(-80.0f - 25.0f * kick) * Roll(-20.0f);
            armR.Turn = Pitch(-85.0f - 25.0f * kick);
            break;
        }
        case PoseKind::Throw: {
            const float arm =
                u < 0.4f ? -170.0f * (u / 0.4f) : -170.0f + 130.0f * ((u - 0.4f) / 0.6f);
            // The wind-up reaches -170 degrees at u = 0.4 and the hurl ends at -40. The body
            // twists by a full sine, 25 degrees one way at u = 0.25 and 25 the other way at 0.75.
            armR.Turn = Pitch(arm);
            armL.Turn = Pitch(-40.0f * std::sin(u * Mathf::PI));
            body.Turn = Quat::AngleAxis(25.0f * std::sin(u * 2.0f * Mathf::PI), Vec3::up);
            break;
        }
        case PoseKind::Ride:
            body.Offset = {0.0f, 0.04f * std::fabs(wave), 0.0f};
            body.Turn = Pitch(8.0f);
            legL.Turn = Pitch(-75.0f) * Roll(-12.0f);
            legR.Turn = Pitch(-75.0f) * Roll(12.0f);
            armL.Turn = Pitch(-35.0f);
            armR.Turn = Pitch(-35.0f);
            break;
    }
    return p;
}
}  // namespace

const char* RigPartName(RigPart part) {
    // Count and values outside the enum give an empty string instead of reading past the table.
    const int i = static_cast<int>(part);
    return i >= 0 && i < static_cast<int>(RigPart::Count) ? kPartNames[i] : "";
}

int PoseRig::Bind(const GameObject& root) {
    // Clears an earlier binding first; a part left over would count as found below and keep the
    // old model's transform.
    for (Part& part : parts_) part = Part{};
    root.VisitHierarchy(true, [&](const GameObject& go) {
        for (int i = 0; i < static_cast<int>(RigPart::Count); ++i) {
            // The first object visited with a part's exact name takes the slot; later ones with
            // that name are ignored.
            if (parts_[i].Bone || go.name != kPartNames[i]) continue;
            Transform* t = const_cast<GameObject&>(go).transform();
            parts_[i].Bone = t;
            parts_[i].RestPosition = t->localPosition();
            parts_[i].RestRotation = t->localRotation();
        }
        return true;
    });
    // Set even when no part was found, so IsBound tells that the search ran, not that there is
    // anything to move.
    bound_ = true;
    return PartCount();
}

int PoseRig::PartCount() const {
    int n = 0;
    for (const Part& part : parts_) n += part.Bone ? 1 : 0;
    return n;
}

void PoseRig::Apply(PoseKind kind, float time, float length) const {
    if (!bound_) return;
    const FullPose pose = Evaluate(kind, time, length);
    for (int i = 0; i < static_cast<int>(RigPart::Count); ++i) {
        Transform* bone = parts_[i].Bone.Get();
        if (!bone) continue;
        // The offset is added along the parent's axes, while the turn is multiplied on the right
        // and so acts about the part's own rest axes.
        bone->SetLocalPartPose(parts_[i].RestPosition + pose[i].Offset,
                               parts_[i].RestRotation * pose[i].Turn);
    }
}

}  // namespace engine
