/*
 * Keeps the polyline's points as given and converts them on demand: bounds() measures
 * WorldPoints(), which copies the list or moves it through the object's matrix.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    points_.resize(std::max(count, 0), Vector3(0.0f));
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3(0.0f);
    return points_[index];
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
    // Setting a point does not grow the list: with 3 points, index 3 is logged as outside 0..2.
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer on '" + gameObject()->name + "': point " +
                        std::to_string(index) + " is outside 0.." +
                        std::to_string(positionCount() - 1) + "; set positionCount first.");
        return;
    }
    points_[index] = p;
}

void LineRenderer::SetPositions(const std::vector<Vector3>& points) {
    points_ = points;
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return points_;
    std::vector<Vector3> out;
    out.reserve(points_.size());
    const Matrix4 m = transform()->localToWorldMatrix();
    for (const Vector3& p : points_) out.push_back(Vector3(m * Vector4(p, 1.0f)));
    return out;
}

Bounds LineRenderer::bounds() const {
    const std::vector<Vector3> pts = WorldPoints();
    if (pts.empty()) return PointBounds(transform()->position());
    Bounds b = PointBounds(pts[0]);
    for (const Vector3& p : pts) Encapsulate(b, p);
    // Half the greater width is added on every side, since the ribbon may turn any way: widths 0.1
    // and 0.3 give w = 0.15, so Size grows by 0.3 per axis.
    const float w = std::max(startWidth, endWidth) * widthMultiplier * 0.5f;
    b.Size += Vector3(w * 2.0f);
    return b;
}

}  // namespace engine
