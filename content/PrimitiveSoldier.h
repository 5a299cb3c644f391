// The primitive soldier model: a capsule body, a sphere head and box limbs in faction colours,
// rigged for the animator's procedural poses (parts "Body", "Head", "ArmL", "ArmR", "LegL",
// "LegR") and carrying one rank variant per upgrade level (children of the head named "0".."3":
// a taller cap with more bands, then a badge, shoulder boards, and gold at the top level). A build
// for a known upgrade (Templates::BuildingVariant) makes that variant alone.
//
// The uniform (body, arms, legs) is one skinned mesh whose bones are the rig's parts, so its world
// bounds follow the pose; head, caps, accents and the weapon are plain mesh renderers riding the
// bones. A soldier is about 2 units tall and 0.8 wide, standing on its root's origin, facing +z.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class SkinnedMeshRenderer;
class Animator;
}  // namespace engine

namespace game {

struct FactionLook {
    engine::Color Uniform;  // body, arms, legs
    engine::Color Accent;   // belt or tie, cap band, mount trim
    engine::Color Cap;      // cap or fedora
    engine::Color Skin{0.87f, 0.70f, 0.56f, 1.0f};
    engine::Color Metal{0.25f, 0.25f, 0.27f, 1.0f};  // weapons
    engine::Color Badge{0.80f, 0.82f, 0.86f, 1.0f};  // silver badge or tie pin, rank pips
    bool Fedora = false;                             // a brimmed hat instead of a peaked cap
};

// US Police: navy uniform, light-blue accents, white cap. Mob: charcoal suit, red tie, fedora.
FactionLook PoliceLook();
FactionLook MobLook();

enum class SoldierGear { Fists, Baton, Gun };

struct SoldierModel {
    engine::GameObject* Model = nullptr;             // the rig root, carries the animator
    engine::SkinnedMeshRenderer* Uniform = nullptr;  // bounds for ranges and splat sizes
    engine::Animator* Animator = nullptr;
    std::vector<engine::GameObject*> Levels;  // cap variants built, for upgrade ids 0..3
};

// Builds the model under `parent` (local origin) at `height` above it (a rider sits higher).
SoldierModel BuildPrimitiveSoldier(engine::Transform& parent, const FactionLook& look,
                                   SoldierGear gear, float height = 0.0f);

// A mount for riders under `parent`: a horse-like box body with four legs in `body` colour, or a
// motorbike-like frame with two wheels when `wheels` is set. Returns its root; the seat is at
// about 1.3 units.
engine::GameObject* BuildPrimitiveMount(engine::Transform& parent, const FactionLook& look,
                                        bool wheels);

}  // namespace game
