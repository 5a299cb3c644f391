// SpriteRenderer: a sprite drawn as a flat, alpha-blended quad in the object's XY plane (rotate the
// object to lay it on the ground), tinted by `color`. No sprite = nothing drawn.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Sprite; }
    Bounds bounds() const override;

    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;

    // The quad's corners in world space: bottom-left, bottom-right, top-right, top-left.
    void WorldCorners(Vector3 out[4]) const;
};

}  // namespace engine
