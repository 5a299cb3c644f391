#include "engine/animation/Animator.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/units/UnitLinks.h"

namespace game {

bool RendererWorldSize(const RendererLink& renderer, engine::Vector3& size) {
    const engine::SkinnedMeshRenderer* r = renderer.Get();
    if (!r) return false;
    // The skin's bounds follow its bones: read them in the current pose.
    engine::Animator::SyncPoseAbove(*r->transform());
    size = r->bounds().Size;
    return true;
}

}  // namespace game
