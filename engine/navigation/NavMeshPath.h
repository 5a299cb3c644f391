// NavMeshPath: a path over the navigation mesh, filled by CalculatePath and handed to an agent with
// SetPath. Keep one per unit and reuse it: once warm (first use reserves room for the longest path)
// filling it again allocates nothing. Corners are worked out when first read after a change, so a
// mover that only re-plans and hands the path on never pays for them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

namespace detail {
// The last nearest-polygon query made for one path, agent or obstacle: the point and reach asked
// for, and the polygon and point on it found (ref 0: none). Movers ask for the same point step
// after step (a target that stands, an obstacle that only turns in place), and the query is a
// pure function of the point, the reach, the mesh and its settings, so a memo of the same mesh
// version (mesh, epoch, settings all equal) gives exactly what the query would.
struct NearestMemo {
    uint64_t mesh = 0;  // 0: empty; else the id of the mesh that answered
    uint64_t epoch = 0;
    uint64_t settings = 0;
    Vector3 point{0.0f};
    int reach = -1;
    uint32_t ref = 0;
    Vector3 onPoly{0.0f};
};
}  // namespace detail

enum class NavMeshPathStatus {
    PathComplete = 0,  // ends at the destination
    PathPartial = 1,   // ends at the reachable point nearest the destination
    PathInvalid = 2,   // no path (no mesh, start off the mesh, nothing computed yet)
};

class NavMeshPath {
public:
    static constexpr int kMaxPolys = 255;  // longest corridor kept; longer paths end partial

    NavMeshPath();

    NavMeshPathStatus status() const { return status_; }
    // Start, turning points and end, in order (world positions on the mesh).
    const std::vector<Vector3>& corners() const;
    // Copies up to out.size() corners; returns how many the path has.
    int GetCornersNonAlloc(std::span<Vector3> out) const;
    void ClearCorners();

private:
    friend class NavMesh;
    friend class NavMeshAgent;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
    std::vector<uint32_t> polys_;  // corridor of polygons, start first
    Vector3 start_{0.0f};
    Vector3 end_{0.0f};          // on the mesh
    uint32_t requestedEnd_ = 0;  // polygon nearest the destination
    bool endOnMesh_ = false;     // the destination itself lies on the mesh
    uint64_t epoch_ = 0;         // mesh version the polygons belong to
    const class NavMesh* mesh_ = nullptr;
    mutable std::vector<Vector3> corners_;
    mutable bool cornersDirty_ = false;
    detail::NearestMemo endMemo_;  // the destination's polygon
};

}  // namespace engine
