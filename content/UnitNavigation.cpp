/*
 * Gives a unit its agent and obstacle, and builds the flat ground with the navigation mesh for
 * units to move on. The two functions share no state of their own; they meet only in the engine's
 * current navigation mesh.
 */
#include "content/UnitNavigation.h"

#include "content/UnitFieldBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsMesh.h"

namespace game {

void AddUnitNavigation(engine::GameObject& root, const UnitTemplateDesc& desc) {
    if (!desc.Navigation) return;
    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->SetRadius(desc.AgentRadius);
    agent->SetHeight(2.0f);
    agent->SetAcceleration(desc.AgentAcceleration);
    agent->SetAngularSpeed(desc.AgentAngularSpeed);
    agent->SetStoppingDistance(desc.AgentStoppingDistance);
    agent->SetSpeed(desc.MoveSpeed);
    auto* obstacle = root.AddComponent<engine::NavMeshObstacle>();
    // Same radius and height as the agent, so change them together. The centre is half the height,
    // which puts the obstacle from 0 to 2 above the root.
    obstacle->radius = desc.AgentRadius;
    obstacle->height = 2.0f;
    obstacle->center = {0.0f, 1.0f, 0.0f};
}

engine::GameObject* BuildFlatField(float size) {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->SetLayer(engine::Layers::kGround);
    // Walkable plane y = 0; the collider is a slab under it, for whatever falls.
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->SetSize({size, 1.0f, size});
    // Half the slab's thickness down, so its top lies exactly at y = 0.
    box->SetCenter({0.0f, -0.5f, 0.0f});
    ground->AddComponent<engine::NavMeshSource>()->mesh =
        engine::PhysicsMesh::Plane(size, size, 4, 4);
    // Must follow the source's mesh assignment, or the bake would miss this ground.
    engine::NavMesh::Current().Bake();
    return ground;
}

}  // namespace game
