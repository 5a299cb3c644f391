/*
 * Holds the process-wide table of which layers meet and hands gravity and queries to the current
 * physics world. The table has one 32-bit row per layer and a version number that every write
 * raises, so a reader can compare versions instead of rows. Layer arguments are range-checked
 * before they index a row.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// The rows stay symmetric: bit b of row a equals bit a of row b, because each write touches both.
struct Matrix {
    uint32_t rows[32];
    uint64_t version = 1;
    Matrix() { Reset(); }
    void Reset() {
        for (auto& r : rows) r = LayerMask::kAll;
        ++version;
    }
};
Matrix& TheMatrix() {
    static Matrix m;
    return m;
}
bool ValidLayer(int l) {
    return l >= 0 && l < Layers::kCount;
}
}  // namespace

Transform* RaycastHit::transform() const {
    return HitObject ? HitObject->transform() : nullptr;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Debug::LogWarning("IgnoreLayerCollision needs layers 0 to 31; the matrix is unchanged.");
        return;
    }
    Matrix& m = TheMatrix();
    // Ignoring layers 3 and 5 clears bit 5 of row 3 and bit 3 of row 5. With the same layer twice,
    // both statements hit the same bit.
    if (ignore) {
        m.rows[layerA] &= ~LayerMask::Bit(layerB);
        m.rows[layerB] &= ~LayerMask::Bit(layerA);
    } else {
        m.rows[layerA] |= LayerMask::Bit(layerB);
        m.rows[layerB] |= LayerMask::Bit(layerA);
    }
    ++m.version;
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    // An invalid layer counts as ignored, which agrees with the empty mask LayerCollisionMask
    // returns for it.
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return true;
    return (TheMatrix().rows[layerA] & LayerMask::Bit(layerB)) == 0;
}

uint32_t Physics::LayerCollisionMask(int layer) {
    return ValidLayer(layer) ? TheMatrix().rows[layer] : 0u;
}
void Physics::ResetLayerCollisionMatrix() {
    TheMatrix().Reset();
}
uint64_t Physics::LayerMatrixVersion() {
    return TheMatrix().version;
}

Vector3 Physics::gravity() {
    return PhysicsWorld::Current().gravity();
}
void Physics::SetGravity(const Vector3& g) {
    PhysicsWorld::Current().SetGravity(g);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                      bool hitTriggers) {
    return PhysicsWorld::Current().Raycast(ray, maxDistance, layerMask, hit, hitTriggers);
}

std::span<Collider* const> Physics::OverlapSphere(const Vector3& center, float radius,
                                                  uint32_t layerMask, bool hitTriggers) {
    return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask, hitTriggers);
}

int Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                           std::vector<Collider*>& out, bool hitTriggers) {
    return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask, out, hitTriggers);
}

}  // namespace engine
