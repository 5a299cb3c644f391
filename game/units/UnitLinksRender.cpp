#include "engine/render/SkinnedMeshRenderer.h"
#include "game/units/UnitLinks.h"

namespace game {

bool RendererWorldSize(const RendererLink& renderer, engine::Vector3& size) {
    const engine::SkinnedMeshRenderer* r = renderer.Get();
    if (!r) return false;
    size = r->bounds().Size;
    return true;
}

}  // namespace game
