/*
 * Turns a string into world-space glyph quads and measures the space they take. Measuring and
 * building each run the default font's layout afresh and scale it so that one line is
 * `characterSize` high, so a changed field shows in the next call. Colour and visibility are
 * worked out apart from that, from a MeshRenderer beside the text.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {
// One buffer per thread: its quads last only until the next `BlockSize` or `BuildGlyphs` there,
// which clears it first.
thread_local std::vector<GlyphQuad> tQuads;  // reused layout buffer
}

Color TextMesh::DrawColor() const {
    Color c = color;
    if (const MeshRenderer* mr = GetComponent<MeshRenderer>()) {
        const Color m = mr->sharedMaterial()->color;
        c = Color{c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
    }
    return c;
}

bool TextMesh::Hidden() const {
    const MeshRenderer* mr = GetComponent<MeshRenderer>();
    return text.empty() || (mr && !mr->enabled());
}

Vector2 TextMesh::BlockSize() const {
    const Font& font = Font::Default();
    tQuads.clear();
    const Vector2 px = font.Layout(text, alignment, tQuads);
    const Vector3 s = transform()->lossyScale();
    const float k = std::max(characterSize, 0.0f) / font.lineHeight();
    return Vector2(px.x * k * std::abs(s.x), px.y * k * std::abs(s.y));
}

void TextMesh::BuildGlyphs(const Vector3& right, const Vector3& up,
                           std::vector<WorldGlyph>& out) const {
    const Font& font = Font::Default();
    tQuads.clear();
    const Vector2 block = font.Layout(text, alignment, tQuads);
    const Vector3 s = transform()->lossyScale();
    const float k = std::max(characterSize, 0.0f) / font.lineHeight();
    const Vector3 r = right * (k * std::abs(s.x)), u = up * (k * std::abs(s.y));
    const int a = static_cast<int>(anchor);
    // TextAnchor runs row by row, three to a row, so a % 3 is the column and a / 3 the row;
    // reordering the enum breaks this. MiddleCenter is 4 (column 1, row 1): a 40 x 10 block gets
    // ox = -20, oy = 5.
    const float ox = (a % 3 == 0) ? 0.0f : (a % 3 == 1) ? -block.x * 0.5f : -block.x;
    const float oy = (a / 3 == 0) ? 0.0f : (a / 3 == 1) ? block.y * 0.5f : block.y;
    const Vector3 origin = transform()->position();
    for (const GlyphQuad& q : tQuads) {
        // Layout runs y down from the top line; the world plane runs y up.
        const float x0 = q.x0 + ox, x1 = q.x1 + ox, y0 = oy - q.y1, y1 = oy - q.y0;
        WorldGlyph g;
        g.corner[0] = origin + r * x0 + u * y0;
        g.corner[1] = origin + r * x1 + u * y0;
        g.corner[2] = origin + r * x1 + u * y1;
        g.corner[3] = origin + r * x0 + u * y1;
        // v is swapped because the corners run upwards: the bottom edge takes the glyph's v1.
        g.uvMin = Vector2(q.u0, q.v1);
        g.uvMax = Vector2(q.u1, q.v0);
        out.push_back(g);
    }
}

Bounds TextMesh::bounds() const {
    const Vector2 size = BlockSize();
    // The block may turn to face any camera: a cube around the position holds it at every turn.
    const float reach = glm::length(size);
    // A corner anchor puts the opposite corner a whole diagonal away, so half of it would not do:
    // a 3 x 4 block has reach 5.
    return Bounds{transform()->position(), Vector3(reach * 2.0f)};
}

}  // namespace engine
