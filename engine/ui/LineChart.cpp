/*
 * Draws a frame and polylines by mapping data points into the chart's local rectangle, then to
 * window pixels, and emitting one quad per segment. Thickness is applied after the mapping, so
 * lines keep their pixel width whatever the canvas scale. Data and rectangle are read afresh on
 * each paint.
 */
#include "engine/ui/LineChart.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiPainter.h"

namespace engine {

namespace {

// A segment as a quad `width` pixels thick, in window pixels.
void Segment(UiPainter& painter, ImVec2 a, ImVec2 b, float width, const Color& c) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A segment this short has no usable direction, and dividing by its length would blow up the
    // normal.
    if (len < 1e-4f) return;
    // Half the width along the unit normal. From (0, 0) to (10, 0) with width 2 this is (0, 1), so
    // the quad reaches one pixel to each side.
    const float nx = -dy / len * 0.5f * width, ny = dx / len * 0.5f * width;
    const ImVec2 quad[4] = {ImVec2(a.x + nx, a.y + ny), ImVec2(b.x + nx, b.y + ny),
                            ImVec2(b.x - nx, b.y - ny), ImVec2(a.x - nx, a.y - ny)};
    painter.Quad(quad, c);
}

}  // namespace

Vector2 LineChart::Extent() const {
    // Starting at 1 keeps Plot from dividing by zero for empty or all-zero data.
    Vector2 e{1.0f, 1.0f};
    for (const Series& s : series)
        for (const Vector2& p : s.points) {
            // One infinite coordinate would otherwise flatten the whole axis.
            if (std::isfinite(p.x)) e.x = std::max(e.x, p.x);
            if (std::isfinite(p.y)) e.y = std::max(e.y, p.y);
        }
    return e;
}

Vector2 LineChart::Plot(const UiRect& rect, Vector2 value) const {
    const Vector2 e = Extent();
    // Values below zero sit on the lower edge. With an extent of 10, x = 5 lands halfway across
    // the rectangle.
    const float tx = std::clamp(value.x / e.x, 0.0f, 1.0f);
    const float ty = std::clamp(value.y / e.y, 0.0f, 1.0f);
    return {rect.x + tx * rect.width, rect.y + ty * rect.height};
}

void LineChart::Paint(UiPainter& painter, const UiNode& node, const Color& tint) const {
    const float alpha = node.Group.Alpha * crossFadeAlpha;
    const UiRect& r = node.Local;
    if (alpha <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    auto at = [&](Vector2 local, ImVec2& out) { return painter.Map(node, local, out); };
    const Color frame = UiMultiply(frameColor, tint, alpha);
    const Vector2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    for (int i = 0; i < 4; ++i) {
        ImVec2 a, b;
        // The modulo joins the last corner back to the first; an edge with an unmappable end is
        // left out on its own.
        if (at(corners[i], a) && at(corners[(i + 1) % 4], b)) Segment(painter, a, b, 1.0f, frame);
    }
    for (const Series& s : series) {
        const Color c = UiMultiply(s.color, tint, alpha);
        // Starts at 1 because each segment needs its predecessor, so a series with fewer than two
        // points draws nothing.
        for (size_t i = 1; i < s.points.size(); ++i) {
            ImVec2 a, b;
            if (at(Plot(r, s.points[i - 1]), a) && at(Plot(r, s.points[i]), b))
                Segment(painter, a, b, lineWidth, c);
        }
    }
}

}  // namespace engine
