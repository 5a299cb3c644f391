// Procedural poses of the primitive soldier model: a rig of six named parts ("Body", "Head",
// "ArmL", "ArmR", "LegL", "LegR", found anywhere below the animator's object) moved by closed-form
// curves of the state's playback time. Parts that are missing are skipped, so a model without
// limbs (a car, a drone) is animated only where it has parts.
//
// Cost: at most six local-pose writes per animator per frame; no allocation once bound.
#pragma once

#include <array>

#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"

namespace engine {

enum class RigPart { Body, Head, ArmL, ArmR, LegL, LegR, Count };

// The child names the rig looks for, in RigPart order.
const char* RigPartName(RigPart part);

class PoseRig {
public:
    // Finds the parts below `root` (inactive ones included) and records their rest pose.
    // Returns the number of parts found.
    int Bind(const GameObject& root);
    bool IsBound() const { return bound_; }
    int PartCount() const;

    // Writes the pose of `kind` at `time` seconds into the state (`length` = the state's length)
    // relative to the rest pose. Writes only this rig's parts and leaves Transform::PositionEpoch
    // to the caller (Transform::SetLocalPartPose), so rigs may be posed in parallel.
    void Apply(PoseKind kind, float time, float length) const;

private:
    struct Part {
        Ref<Transform> Bone;
        Vector3 RestPosition{0.0f};
        Quaternion RestRotation{1, 0, 0, 0};
    };
    bool bound_ = false;  // first: the animator's every-frame test reads it beside its own state
    std::array<Part, static_cast<int>(RigPart::Count)> parts_{};
};

}  // namespace engine
