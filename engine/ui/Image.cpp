/*
 * Draws a sprite or flat colour as one quad, or as a fan of triangles for a partial radial fill.
 * Paint first settles the full rectangle, shrunk if the aspect is preserved, and fixes the texture
 * mapping to it; only then does it cut out the filled part. Texture coordinates therefore come
 * from the uncut rectangle, and a partial fill crops the picture instead of squeezing it. Points
 * stay in the node's local space until the painter maps them to the window, and one failed mapping
 * drops the whole image.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPainter.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// UV of a point of the rectangle, in ImGui's convention (v = 0 at the top of the image).
struct UvMap {
    UiRect r;
    float u0 = 0, u1 = 1, vBottom = 1, vTop = 0;
    ImVec2 At(Vector2 p) const {
        // An empty side maps to the first edge instead of dividing by zero.
        float tx = r.width > 0 ? (p.x - r.x) / r.width : 0.0f;
        float ty = r.height > 0 ? (p.y - r.y) / r.height : 0.0f;
        return ImVec2(u0 + (u1 - u0) * tx, vBottom + (vTop - vBottom) * ty);
    }
};

// Where a ray from the centre at `angle` leaves the rectangle.
Vector2 Boundary(const UiRect& r, float angle) {
    Vector2 c = r.center();
    Vector2 d{std::cos(angle), std::sin(angle)};
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    // Distance along the ray to the left or right side. A ray almost parallel to those sides gets
    // a huge distance, so the other axis wins the minimum below.
    float tx = std::fabs(d.x) > 1e-6f ? hx / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? hy / std::fabs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
}

}  // namespace

void Image::SetFillAmount(float amount) {
    // Tested before clamping because NaN compares false with everything; infinities also become 0,
    // not 1.
    fillAmount_ = std::isfinite(amount) ? Mathf::Clamp01(amount) : 0.0f;
}

void Image::SetNativeSize() {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt || !sprite) return;
    rt->sizeDelta = {sprite->rect().width, sprite->rect().height};
}

void Image::Paint(UiPainter& painter, const UiNode& node, const Color& tint) const {
    Color c = UiMultiply(color, tint, node.Group.Alpha * crossFadeAlpha);
    // Fully faded images stop here, before any geometry is built.
    if (c.a <= 0.0f) return;
    UiRect r = node.Local;
    if (r.width <= 0.0f || r.height <= 0.0f) return;

    const Texture* tex = nullptr;
    UvMap uv;
    if (sprite && sprite->texture()) {
        tex = sprite->texture().get();
        Vector2 a = sprite->uvMin(), b = sprite->uvMax();  // v up
        uv.u0 = a.x;
        uv.u1 = b.x;
        // Sprite coordinates have v pointing up and the painter's have it pointing down, hence the
        // flip: a sprite covering v 0 to 0.25 gets vBottom 1 and vTop 0.75.
        uv.vBottom = 1.0f - a.y;
        uv.vTop = 1.0f - b.y;
        if (preserveAspect && sprite->rect().height > 0.0f) {
            float aspect = sprite->rect().width / sprite->rect().height;
            // The rectangle is wider than the sprite, so the height stays and the width shrinks
            // about the centre. A square sprite in a 200 x 100 rectangle becomes 100 wide and
            // moves right by 50.
            if (r.width / r.height > aspect) {
                float w = r.height * aspect;
                r.x += (r.width - w) * 0.5f;
                r.width = w;
            } else {
                float h = r.width / aspect;
                r.y += (r.height - h) * 0.5f;
                r.height = h;
            }
        }
    }
    // Must follow the aspect adjustment and precede the fill cut, as the texture spans exactly
    // this rectangle.
    uv.r = r;

    // The part of the rectangle shown.
    UiRect part = r;
    float f = type == ImageType::Filled ? fillAmount_ : 1.0f;
    if (f <= 0.0f) return;
    if (type == ImageType::Filled && fillMethod == FillMethod::Horizontal) {
        part.width = r.width * f;
        // Filling from the far side keeps the right edge fixed: 0.25 of a 200-wide rectangle shows
        // its last 50 units.
        if (fillOrigin == 1) part.x = r.xMax() - part.width;
    } else if (type == ImageType::Filled && fillMethod == FillMethod::Vertical) {
        part.height = r.height * f;
        if (fillOrigin == 1) part.y = r.yMax() - part.height;
    } else if (type == ImageType::Filled && fillMethod == FillMethod::Radial360 && f < 1.0f) {
        // A fan around the centre from the origin's edge, through every corner the sweep passes.
        static const float kStart[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};
        // Indexed by fillOrigin, with angles counter-clockwise from the right as atan2 gives them;
        // the clamp keeps a stray origin inside the table.
        float start = kStart[std::clamp(fillOrigin, 0, 3)];
        float dir = fillClockwise ? -1.0f : 1.0f;
        float sweep = f * 2.0f * kPi;
        // Angles along the sweep where the outline has a vertex, measured from the start in the
        // fill direction.
        std::vector<float> along{0.0f, sweep};
        Vector2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
        Vector2 ctr = r.center();
        for (Vector2 k : corners) {
            float a = std::atan2(k.y - ctr.y, k.x - ctr.x);
            // Turns the corner's angle into its distance along the sweep. The added two turns keep
            // the fmod argument positive. For a square filled clockwise from the top, the
            // top-right corner gives (45 - 90) * -1 = 45 degrees.
            float d = std::fmod((a - start) * dir + 4.0f * kPi, 2.0f * kPi);
            // Strict bounds, since both ends of the sweep are already in the list and a repeat
            // would add an empty triangle.
            if (d > 0.0f && d < sweep) along.push_back(d);
        }
        // The corners were visited in a fixed order; neighbours must be adjacent along the sweep
        // for the triangles to tile it.
        std::sort(along.begin(), along.end());
        std::vector<ImVec2> pos, uvs;
        ImVec2 centre;
        if (!painter.Map(node, ctr, centre)) return;
        for (size_t i = 0; i + 1 < along.size(); ++i) {
            Vector2 p0 = Boundary(r, start + dir * along[i]);
            Vector2 p1 = Boundary(r, start + dir * along[i + 1]);
            ImVec2 m0, m1;
            if (!painter.Map(node, p0, m0) || !painter.Map(node, p1, m1)) return;
            pos.insert(pos.end(), {centre, m0, m1});
            uvs.insert(uvs.end(), {uv.At(ctr), uv.At(p0), uv.At(p1)});
        }
        painter.Triangles(tex, pos, uvs, c);
        return;
    }

    Vector2 local[4] = {{part.xMin(), part.yMin()},
                        {part.xMax(), part.yMin()},
                        {part.xMax(), part.yMax()},
                        {part.xMin(), part.yMax()}};
    ImVec2 p[4], t[4];
    for (int i = 0; i < 4; ++i) {
        if (!painter.Map(node, local[i], p[i])) return;
        // Sampled at the cut corner but against the whole rectangle, which is what makes a linear
        // fill crop.
        t[i] = uv.At(local[i]);
    }
    if (tex)
        painter.ImageQuad(tex, p, t, c);
    else
        painter.Quad(p, c);
}

}  // namespace engine
