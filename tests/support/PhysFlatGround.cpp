/*
 * Hands one plane mesh to both the collider and the navigation source, so units collide with the
 * same shape they navigate on; baking waits until the source holds that mesh.
 */
#include "PhysFlatGround.h"

#include "engine/core/Layers.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/MeshCollider.h"

namespace test_support {

engine::GameObject* MakeFlatGround(float size, bool bake) {
    using namespace engine;
    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(Layers::kGround);
    auto mesh = PhysicsMesh::Plane(size, size, 4, 4);
    ground->AddComponent<MeshCollider>()->SetMesh(mesh);
    ground->AddComponent<NavMeshSource>()->mesh = mesh;
    if (bake) NavMesh::Current().Bake();
    return ground;
}

}  // namespace test_support
