#include "engine/navigation/NavMeshPath.h"

#include <algorithm>

#include "engine/navigation/NavMeshImpl.h"

namespace engine {

// Storage is taken at first use (the path search reserves its corridor, corners() its corners):
// every unit owns a path, and many never ask for corners, so reserving both here cost an army
// about 4 KB per unit before its first step.
NavMeshPath::NavMeshPath() = default;

const std::vector<Vector3>& NavMeshPath::corners() const {
    if (!cornersDirty_) return corners_;
    cornersDirty_ = false;
    corners_.clear();
    if (corners_.capacity() < kMaxPolys + 1) corners_.reserve(kMaxPolys + 1);
    if (status_ == NavMeshPathStatus::PathInvalid || polys_.empty() || !mesh_) return corners_;
    // The path may outlive its mesh; only a mesh of the same version can read its polygons.
    NavMesh* m = NavMesh::Find();
    if (m != mesh_ || !m->impl().query || m->Epoch() != epoch_) return corners_;
    const int cap = kMaxPolys + 1;
    static thread_local std::vector<float> pts;
    pts.resize(static_cast<size_t>(cap) * 3);
    int n = 0;
    m->impl().query->findStraightPath(&start_.x, &end_.x, polys_.data(),
                                      static_cast<int>(polys_.size()), pts.data(), nullptr, nullptr,
                                      &n, cap);
    for (int i = 0; i < n; ++i) corners_.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
    return corners_;
}

int NavMeshPath::GetCornersNonAlloc(std::span<Vector3> out) const {
    const auto& c = corners();
    const size_t n = std::min(out.size(), c.size());
    std::copy_n(c.begin(), n, out.begin());
    return static_cast<int>(c.size());
}

void NavMeshPath::ClearCorners() {
    status_ = NavMeshPathStatus::PathInvalid;
    polys_.clear();
    corners_.clear();
    cornersDirty_ = false;
}

}  // namespace engine
