// LineChart: a small graph of a few series drawn into its rectangle with the UI draw lists: a
// faint frame and baseline, and each series as a polyline of thick segments. The x axis runs from
// 0 to the largest x of any series, the y axis from 0 to the largest y (each at least 1), so the
// chart always fills its box. Meant for tens to a few hundred points per series; nothing is
// cached between frames (one quad per segment per frame).
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class LineChart final : public Graphic {
public:
    struct Series {
        Color color{1, 1, 1, 1};
        std::vector<Vector2> points;  // in data units; x ascending
    };
    std::vector<Series> series;
    float lineWidth = 2.5f;                     // window pixels [> 0]
    Color frameColor{1.0f, 1.0f, 1.0f, 0.25f};  // frame and baseline

    LineChart() { raycastTarget = false; }

    // The largest x and y of the data, each at least 1.
    Vector2 Extent() const;
    // Where a data point lands in `rect` (the chart's own rectangle) for the data's extent.
    Vector2 Plot(const UiRect& rect, Vector2 value) const;

    void Paint(UiPainter& painter, const UiNode& node, const Color& tint) const override;
};

}  // namespace engine
