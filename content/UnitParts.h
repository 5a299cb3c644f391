// Small pieces that unit templates are put together from: coloured primitives, muzzles, the
// ragdoll rig of the primitive soldier, and the hidden body or wreck that replaces a dead model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace game {
class NPCBehaviourType;
}

namespace game {

// A coloured primitive under `parent` at `local` with `scale`; `blend` Additive also makes it
// unlit (flashes, tracers).
engine::GameObject* Shape(engine::Transform& parent, const char* name, engine::PrimitiveType type,
                          const engine::Vector3& local, const engine::Vector3& scale,
                          const engine::Color& colour,
                          engine::BlendMode blend = engine::BlendMode::Auto);

// The material of that colour, name and blend, one for every part that asks for it: parts never
// recolour themselves through it (a renderer that needs its own colour takes material(), a copy),
// and an army would otherwise carry one copy of the same few colours per part.
const std::shared_ptr<engine::Material>& SharedMaterial(
    const engine::Color& colour, const std::string& name,
    engine::BlendMode blend = engine::BlendMode::Auto);

// One primitive of a merged shape, placed in its parent's space (no turn of its own).
struct ShapePart {
    engine::PrimitiveType Type;
    engine::Vector3 Local;
    engine::Vector3 Scale;
};

// Parts of one colour riding one parent, collected and then made into as few objects as their
// colours allow: one object per colour, its mesh the parts merged (made once per name and layout,
// shared by every unit). The look is the same as one Shape per part; an army is spared an object,
// a renderer and a mesh filter per extra part.
class ShapeBatch {
public:
    void Add(const char* name, engine::PrimitiveType type, const engine::Vector3& local,
             const engine::Vector3& scale, const engine::Color& colour);
    // Makes the objects under `parent`, in the order their colours first came; a colour with one
    // part becomes a plain Shape. Returns the first object made (null when empty).
    engine::GameObject* Emit(engine::Transform& parent);

private:
    struct Group {
        const char* Name;  // the first part's name
        engine::Color Colour;
        std::vector<ShapePart> Parts;
    };
    std::vector<Group> groups_;
};

// An empty child of `parent` at `local`: a bone of a rig, a pivot that turns, a muzzle.
engine::GameObject* Pivot(engine::Transform& parent, const char* name,
                          const engine::Vector3& local);

// The first object named `name` in `root`'s hierarchy (inactive ones included), or null.
engine::GameObject* FindBelow(engine::GameObject& root, const char* name);

// Bodies, boxes and joints on the soldier rig's bones below "Model", and a disabled
// DestroyRagdoll on the model that `kind.RagDoll` points at. No-op without a soldier rig.
void AddRagdoll(engine::GameObject& root, game::NPCBehaviourType& kind);

// A hidden replacement next to the live model: `kind.Current` is the model, `kind.DeadReplacement`
// a lying body, or a crater with debris when `wreck` is set.
void AddReplacement(engine::GameObject& root, game::NPCBehaviourType& kind, bool wreck);

// An empty child of `root` at `local`, to shoot from.
engine::Transform* Muzzle(engine::GameObject& root, const char* name, const engine::Vector3& local);

}  // namespace game
