/*
 * Places a sprite's rectangle in the world around its pivot and derives the bounds from those same
 * four corners. Without a sprite the corners all fall on the object's origin, so the bounds hold
 * just that point.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void SpriteRenderer::WorldCorners(Vector3 out[4]) const {
    const Vector2 size = sprite ? sprite->worldSize() : Vector2(0.0f);
    const Vector2 pivot = sprite ? sprite->pivot() : Vector2(0.5f);
    // A 2 x 1 sprite with pivot (0.5, 0) spans x -1..1 and y 0..1.
    const Vector2 lo = -pivot * size, hi = (Vector2(1.0f) - pivot) * size;
    const Matrix4 m = transform()->localToWorldMatrix();
    const Vector2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(local[i], 0.0f, 1.0f));
}

Bounds SpriteRenderer::bounds() const {
    Vector3 c[4];
    WorldCorners(c);
    Bounds b = PointBounds(c[0]);
    for (int i = 1; i < 4; ++i) Encapsulate(b, c[i]);
    return b;
}

}  // namespace engine
