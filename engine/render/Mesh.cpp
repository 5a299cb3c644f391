/*
 * Builds primitive meshes by appending vertices and triangles, merges placed parts into one mesh,
 * and splits a rigidly skinned mesh into one piece per bone. CreateWithDetail sets the shared
 * slice and stack counts, runs the builder for the shape and computes the bounds; Primitive caches
 * the results and hangs a low-detail version on the round ones. Callers edit the arrays directly,
 * so a change counts only after MarkChanged, which renews the bounds and moves the version that
 * RigidBoneParts checks its cache against.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>

#include "engine/render/GpuResource.h"

namespace engine {

namespace {

// Detail of round primitives: slices around the Y axis, stacks pole to pole. Set per build: the
// shared primitives come in a full and a low-detail version (see Mesh::lowDetail).
int gSlices = 20;
int gStacks = 12;
struct Detail {
    int slices, stacks;
};
// Both stack counts are even, so that row gStacks / 2 lies on the equator, where a capsule is
// split. A sphere gets 12 * 20 * 2 = 480 triangles at full detail and 6 * 8 * 2 = 96 at low.
constexpr Detail kFull{20, 12};
constexpr Detail kLow{8, 6};

void AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& t) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(t);
}

void AddTri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Grid of (rows + 1) x (cols + 1) vertices where the row index runs down the surface and the
// column index around it; faces wind so that they show from outside.
void AddBand(Mesh& m, uint32_t first, int rows, int cols) {
    // On round bodies the last column repeats the position of the first, so that u can end at 1
    // instead of jumping back to 0. With first = 0 and cols = 20 the first cell is a = 0, b = 21,
    // c = 22, d = 1.
    const uint32_t stride = cols + 1;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const uint32_t a = first + i * stride + j, b = a + stride, c = b + 1, d = a + 1;
            AddTri(m, a, c, b);
            AddTri(m, a, d, c);
        }
}

// Each face has four vertices of its own, 24 in all, because a corner shared by three faces could
// not hold three normals.
void BuildCube(Mesh& m) {
    const std::array<Vector3, 6> n = {Vector3(1, 0, 0),  Vector3(-1, 0, 0), Vector3(0, 1, 0),
                                      Vector3(0, -1, 0), Vector3(0, 0, 1),  Vector3(0, 0, -1)};
    for (const Vector3& nf : n) {
        // u, v with cross(u, v) == n, so (0, 1, 2) winds the front face.
        Vector3 u = std::abs(nf.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // On the top and bottom faces u starts as X, since Y would be parallel to the normal and
        // make this product zero. The +X face gets u = (0, 1, 0) and v = (0, 0, 1), so its first
        // corner is (0.5, -0.5, -0.5).
        Vector3 v = glm::cross(nf, u);
        u = glm::cross(v, nf);
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        const Vector3 c = nf * 0.5f;
        u *= 0.5f, v *= 0.5f;
        AddVertex(m, c - u - v, nf, {0, 0});
        AddVertex(m, c + u - v, nf, {1, 0});
        AddVertex(m, c + u + v, nf, {1, 1});
        AddVertex(m, c - u + v, nf, {0, 1});
        AddTri(m, base, base + 1, base + 2);
        AddTri(m, base, base + 2, base + 3);
    }
}

// Sphere of radius 0.5 whose upper half is lifted by `halfLength` and lower half lowered by it
// (0 = sphere; 0.5 = the standard capsule).
void BuildRoundBody(Mesh& m, float halfLength) {
    const float r = 0.5f;
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    int rows = 0;
    for (int i = 0; i <= gStacks; ++i) {
        // A capsule stores the equator ring twice, once raised and once lowered, and the band
        // between the two copies becomes its straight wall. With halfLength 0.5 the wall runs from
        // y = 0.5 to -0.5 and the poles sit at 1 and -1. Both copies have v = 0.5, so the texture
        // does not vary with height along the wall.
        const int copies = (halfLength > 0.0f && i == gStacks / 2) ? 2 : 1;  // split the equator
        for (int k = 0; k < copies; ++k) {
            const float theta = Mathf::PI * i / gStacks;
            const float lift =
                (i < gStacks / 2 || (i == gStacks / 2 && k == 0)) ? halfLength : -halfLength;
            for (int j = 0; j <= gSlices; ++j) {
                const float phi = 2.0f * Mathf::PI * j / gSlices;
                const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                                std::sin(theta) * std::sin(phi));
                AddVertex(
                    m, n * r + Vector3(0, lift, 0), n,
                    {static_cast<float>(j) / gSlices, 1.0f - static_cast<float>(i) / gStacks});
            }
            ++rows;
        }
    }
    AddBand(m, first, rows - 1, gSlices);
}

// The rim gets its own vertices even where a wall already has a ring there, because the cap's
// normals point along Y and the wall's point outward.
void AddDisc(Mesh& m, float y, float r, bool up) {
    const Vector3 n(0, up ? 1.0f : -1.0f, 0);
    const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int j = 0; j <= gSlices; ++j) {
        const float phi = 2.0f * Mathf::PI * j / gSlices;
        AddVertex(m, {std::cos(phi) * r, y, std::sin(phi) * r}, n,
                  {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    // Rim vertices advance from +X toward +Z, so (centre, b, a) faces up and (centre, a, b) faces
    // down.
    for (int j = 0; j < gSlices; ++j) {
        const uint32_t a = centre + 1 + j, b = a + 1;
        if (up)
            AddTri(m, centre, b, a);
        else
            AddTri(m, centre, a, b);
    }
}

void BuildCylinder(Mesh& m) {
    const float r = 0.5f;
    // The two wall rings must follow each other from `first`, top ring first, because AddBand
    // finds vertices by row; the caps are appended after them.
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= gSlices; ++j) {
            const float phi = 2.0f * Mathf::PI * j / gSlices;
            const Vector3 n(std::cos(phi), 0, std::sin(phi));
            AddVertex(m, n * r + Vector3(0, i == 0 ? 1.0f : -1.0f, 0), n,
                      {static_cast<float>(j) / gSlices, i == 0 ? 1.0f : 0.0f});
        }
    AddBand(m, first, 1, gSlices);
    AddDisc(m, 1.0f, r, true);
    AddDisc(m, -1.0f, r, false);
}

void BuildCone(Mesh& m) {
    const float r = 0.5f, h = 1.0f;
    for (int j = 0; j < gSlices; ++j) {
        const float p0 = 2.0f * Mathf::PI * j / gSlices, p1 = 2.0f * Mathf::PI * (j + 1) / gSlices;
        const float pm = 0.5f * (p0 + p1);
        // Perpendicular to the slanted side, which drops by h while moving out by r: at phi = 0
        // the normal (1, 0.5, 0) and the slope (0.5, -1, 0) have a dot product of 0.
        auto side = [&](float phi) {
            return glm::normalize(Vector3(std::cos(phi) * h, r, std::sin(phi) * h));
        };
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        // The apex is repeated for each slice with the normal of the slice's middle, as no single
        // normal suits all sides.
        AddVertex(m, {0, h * 0.5f, 0}, side(pm), {0.5f, 1});
        AddVertex(m, {std::cos(p0) * r, -h * 0.5f, std::sin(p0) * r}, side(p0),
                  {static_cast<float>(j) / gSlices, 0});
        AddVertex(m, {std::cos(p1) * r, -h * 0.5f, std::sin(p1) * r}, side(p1),
                  {static_cast<float>(j + 1) / gSlices, 0});
        AddTri(m, base, base + 2, base + 1);
    }
    AddDisc(m, -h * 0.5f, r, false);
}

void BuildPlane(Mesh& m) {
    // The positions below assume 10 cells of one unit, from -5 to 5; another count would change
    // the size and shift the plane off centre.
    const int n = 10;
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    // Rows run toward -Z so that AddBand's winding faces +Y.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            AddVertex(m, {-5.0f + j, 0, 5.0f - i}, {0, 1, 0},
                      {static_cast<float>(j) / n, 1.0f - static_cast<float>(i) / n});
    AddBand(m, first, n, n);
}

// The indices are absolute, with no base added, so the quad must be the first geometry in the
// mesh.
void BuildQuad(Mesh& m) {
    const Vector3 n(0, 0, -1);
    AddVertex(m, {-0.5f, -0.5f, 0}, n, {0, 0});
    AddVertex(m, {0.5f, -0.5f, 0}, n, {1, 0});
    AddVertex(m, {0.5f, 0.5f, 0}, n, {1, 1});
    AddVertex(m, {-0.5f, 0.5f, 0}, n, {0, 1});
    AddTri(m, 0, 2, 1);
    AddTri(m, 0, 3, 2);
}

}  // namespace

Mesh::Mesh() : gpuId_(detail::NextGpuResourceId()) {}

// The version starts again at 1 and the bone-part cache is left empty, so the copy builds its own
// pieces on first use.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      normals(o.normals),
      uv(o.uv),
      indices(o.indices),
      boneIndices(o.boneIndices),
      bindPoses(o.bindPoses),
      bounds_(o.bounds_),
      gpuId_(detail::NextGpuResourceId()) {}

Mesh::~Mesh() {
    detail::QueueGpuRelease(gpuId_);
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
    bounds_ = Bounds::FromMinMax(lo, hi);
}

// The cross product's length is twice the triangle's area, so larger faces weigh more in a shared
// vertex's normal. Vertices that are not shared, like the cube's, keep hard edges. Triangles with
// an index out of range are skipped.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        const Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n, normals[b] += n, normals[c] += n;
    }
    for (Vector3& n : normals) n = V3::Normalized(n);
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++version_;
}

std::shared_ptr<Mesh> Mesh::Create(PrimitiveType type) {
    return CreateWithDetail(type, false);
}

std::shared_ptr<Mesh> Mesh::CreateWithDetail(PrimitiveType type, bool low) {
    const Detail d = low ? kLow : kFull;
    gSlices = d.slices;
    gStacks = d.stacks;
    auto m = std::make_shared<Mesh>();
    m->name = PrimitiveTypeName(type);
    switch (type) {
        case PrimitiveType::Cube:
            BuildCube(*m);
            break;
        case PrimitiveType::Sphere:
            BuildRoundBody(*m, 0.0f);
            break;
        case PrimitiveType::Capsule:
            BuildRoundBody(*m, 0.5f);
            break;
        case PrimitiveType::Cylinder:
            BuildCylinder(*m);
            break;
        case PrimitiveType::Cone:
            BuildCone(*m);
            break;
        case PrimitiveType::Plane:
            BuildPlane(*m);
            break;
        case PrimitiveType::Quad:
            BuildQuad(*m);
            break;
    }
    m->RecalculateBounds();
    return m;
}

const std::shared_ptr<Mesh>& Mesh::Primitive(PrimitiveType type) {
    // One slot per PrimitiveType, indexed by its value; a new enumerator needs a larger array.
    static std::array<std::shared_ptr<Mesh>, 7> cache;
    auto& slot = cache[static_cast<size_t>(type)];
    if (!slot) {
        slot = Create(type);
        const bool round = type == PrimitiveType::Sphere || type == PrimitiveType::Capsule ||
                           type == PrimitiveType::Cylinder || type == PrimitiveType::Cone;
        if (round) slot->lowDetail = CreateWithDetail(type, true);
    }
    return slot;
}

std::shared_ptr<Mesh> Mesh::Combine(const std::vector<MeshPart>& parts) {
    auto out = std::make_shared<Mesh>();
    // Found before any vertex is copied, so that once one part has a bone, every vertex gets an
    // entry, -1 included. RigidBoneParts needs as many bone indices as vertices. The result's
    // bindPoses stay empty.
    bool skinned = false;
    for (const MeshPart& p : parts) skinned = skinned || p.bone >= 0;
    for (const MeshPart& p : parts) {
        if (!p.mesh) continue;
        const Mesh& src = *p.mesh;
        const uint32_t base = static_cast<uint32_t>(out->vertices.size());
        // The inverse transpose keeps normals perpendicular under uneven scale: doubling x turns
        // the tangent (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into (0.5, 1, 0), whose
        // dot product is still 0. The transform must be invertible.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(p.transform)));
        for (size_t i = 0; i < src.vertices.size(); ++i) {
            out->vertices.push_back(Vector3(p.transform * Vector4(src.vertices[i], 1.0f)));
            out->normals.push_back(i < src.normals.size() ? V3::Normalized(nm * src.normals[i])
                                                          : Vector3(0, 1, 0));
            out->uv.push_back(i < src.uv.size() ? src.uv[i] : Vector2(0.0f));
            if (skinned) out->boneIndices.push_back(p.bone);
        }
        for (uint32_t idx : src.indices) out->indices.push_back(base + idx);
    }
    out->RecalculateBounds();
    // Far away, the same parts at low detail (when any part has a low-detail version).
    bool anyLow = false;
    for (const MeshPart& p : parts) anyLow = anyLow || (p.mesh && p.mesh->lowDetail);
    if (anyLow) {
        // Parts without a low-detail version keep their mesh. The recursion goes one level deeper
        // for each further lowDetail link and stops when no part has one; with the shared
        // primitives it runs once.
        std::vector<MeshPart> low = parts;
        for (MeshPart& p : low)
            if (p.mesh && p.mesh->lowDetail) p.mesh = p.mesh->lowDetail;
        out->lowDetail = Combine(low);
    }
    return out;
}

const std::vector<Mesh::BonePart>& Mesh::RigidBoneParts() const {
    if (bonePartsVersion_ == version_) return boneParts_;
    // Recorded before the work, so that an empty result is cached too and a mesh that is not rigid
    // is not scanned on each call. It starts at 0 and version_ at 1, so the first call builds.
    bonePartsVersion_ = version_;
    boneParts_.clear();
    if (boneIndices.size() != vertices.size()) return boneParts_;
    auto boneOf = [&](uint32_t v) { return boneIndices[v] < 0 ? -1 : boneIndices[v]; };
    // Grown on demand: if the first triangle rides bone 2, its key is 3, the table grows to four
    // entries and entry 3 becomes part 0. Negative bones all share key 0.
    std::vector<int> partOfBone;  // bone + 1 -> index in boneParts_
    std::vector<std::vector<int32_t>> remap;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        const int bone = boneOf(a);
        if (boneOf(b) != bone || boneOf(c) != bone) {
            boneParts_.clear();  // a triangle bends between bones: not rigid
            return boneParts_;
        }
        const size_t key = static_cast<size_t>(bone + 1);
        if (partOfBone.size() <= key) partOfBone.resize(key + 1, -1);
        if (partOfBone[key] < 0) {
            partOfBone[key] = static_cast<int>(boneParts_.size());
            auto m = std::make_shared<Mesh>();
            m->name = name + "/bone" + std::to_string(bone);
            boneParts_.push_back(BonePart{bone, m});
            remap.emplace_back(vertices.size(), -1);
        }
        const int p = partOfBone[key];
        Mesh& part = *boneParts_[p].mesh;
        for (uint32_t v : {a, b, c}) {
            // Maps a source vertex to its place in this part, -1 until copied, so triangles that
            // share a vertex still share it in the piece.
            int32_t& to = remap[p][v];
            if (to < 0) {
                to = static_cast<int32_t>(part.vertices.size());
                part.vertices.push_back(vertices[v]);
                part.normals.push_back(v < normals.size() ? normals[v] : Vector3(0, 1, 0));
                part.uv.push_back(v < uv.size() ? uv[v] : Vector2(0.0f));
            }
            part.indices.push_back(static_cast<uint32_t>(to));
        }
    }
    for (BonePart& p : boneParts_) p.mesh->RecalculateBounds();
    return boneParts_;
}

const char* PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Cone:
            return "Cone";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "Mesh";
}

}  // namespace engine
