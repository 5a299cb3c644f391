// DrawGroup: a model made of many renderers (a unit: body, head, cap, weapon...) that the render
// system draws as one. It sits on the model's root. The opaque mesh and skinned-mesh renderers
// below it leave the render system's own list and join the group, so that a camera:
//   - culls the whole model once, by a sphere around its root, on a grid (CullGrid.h), instead of
//     every part by its own box;
//   - draws a model far away (under FarPixels across on screen) as one instance of a merged mesh
//     of its parts (its far model, built once per look: same meshes, same colours) instead of a
//     dozen instances, and without posing it;
//   - poses a model it sees up close just before drawing it: the animators below the group leave
//     their poses pending in every frame (Animator::PoseWhenDrawn), and whatever else reads a bone
//     asks for the pose as it always does (Animator::SyncPose), so drawing never changes what
//     happens.
// A model that stops holding together (a part thrown off, a body gone limp, a mount left behind)
// is handed back with Break(): its renderers rejoin the render system's list and are drawn and
// culled one by one again, and its animators pose every drawn frame again.
//
// Membership: a renderer joins the nearest group above it when it is enabled, and a group adopts
// the renderers below it when it is enabled. A renderer moved out of the model stays a member
// until it is disabled; Break() the group first when that happens to a living model.
//
// Cost: per model drawn far, one root matrix and one instance record (80 bytes); up close, its
// pose and its parts as before. Building a far model costs a pass over its parts' vertices, once
// per look.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Renderer;
class Animator;
class Mesh;
class Texture;

class DrawGroup final : public Behaviour {
public:
    ~DrawGroup() override;

    // Below this size on screen (pixels across its bounding sphere) the model is drawn as its far
    // model [>= 0; 0 = never].
    float FarPixels = 40.0f;

    // Hands the renderers and animators back for good (see the top of the file).
    void Break();
    bool IsBroken() const { return broken_; }

    const std::vector<Renderer*>& members() const { return members_; }

    // The group a renderer on `go` or below it belongs to when enabled now (nullptr: none).
    static DrawGroup* Around(const Renderer& r);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;
    friend class RenderSystem;
    friend class CameraFrameBuilder;
    friend struct RenderRegistry;

    void Adopt(Renderer* r);
    void Drop(Renderer* r);
    void ReleaseAll();
    // Size, animators and far model: measured at the first draw after the parts changed.
    void Measure();
    // Writes the pending poses of the animators below (the model is seen up close).
    void SyncPoses();
    void BuildFarModel(const Matrix4& worldToRoot);

    std::vector<Renderer*> members_;
    std::vector<Ref<Animator>> animators_;
    bool broken_ = false;
    bool measured_ = false;
    int registryIndex_ = -1;
    int lastFarFrame_ = -1;  // drawn as its far model in this frame
    Vector3 localCentre_{0.0f};
    float localRadius_ = 1.0f;
    // Shared by every group of the same look; null when some part cannot be merged (a blended or
    // bending skin).
    std::shared_ptr<const Mesh> farMesh_;
    std::shared_ptr<const Texture> farPalette_;
};

}  // namespace engine
