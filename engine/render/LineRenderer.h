// LineRenderer: a polyline drawn as a ribbon that turns to face the camera, with a width and a
// colour that run from the first point to the last (beams, tracers, aim lines). Points are in
// world space, or in the object's space when `useWorldSpace` is false.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Line; }
    Bounds bounds() const override;

    int positionCount() const { return static_cast<int>(points_.size()); }
    void SetPositionCount(int count);               // new points start at the origin; negative = 0
    Vector3 GetPosition(int index) const;           // out of range gives the origin
    void SetPosition(int index, const Vector3& p);  // out of range is logged and ignored
    void SetPositions(const std::vector<Vector3>& points);
    // Points in world space, whatever `useWorldSpace` says.
    std::vector<Vector3> WorldPoints() const;

    bool useWorldSpace = true;
    float startWidth = 0.1f;  // world units [>= 0]
    float endWidth = 0.1f;
    float widthMultiplier = 1.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};

private:
    std::vector<Vector3> points_;
};

}  // namespace engine
