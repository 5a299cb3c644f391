// Small helpers shared by the physics tests: a clean engine per test and objects with colliders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace phys_test {

using namespace engine;

// Every test starts from a reset engine and layer matrix. The helpers are static and return plain
// pointers to objects that live in the engine, so the tests never delete them.
class PhysicsTest : public ::testing::Test {
public:
    void SetUp() override {
        Engine::Reset();
        Physics::ResetLayerCollisionMatrix();
        Debug::SetConsoleEnabled(false);
    }
    void TearDown() override {
        // Has to run before the reset, while the world still holds what the test built. Every test
        // on this fixture thus also checks the world's consistency at its end.
        EXPECT_TRUE(PhysicsWorld::Current().Validate());
        Engine::Reset();
        Physics::ResetLayerCollisionMatrix();
    }
    // Each frame is exactly one fixed step long, so n frames advance physics by n steps; at 0.02 s
    // a step, Steps(50) is one second.
    static void Steps(int n) { Engine::Get().RunFrames(n, Time::fixedDeltaTime); }

    // Size is the full edge length: a box of size 1 at z 5 has its near face at 4.5. No Rigidbody
    // is added, so tests that need motion attach one.
    static GameObject* Box(const std::string& name, const Vector3& pos, const Vector3& size,
                           int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    static GameObject* Ball(const std::string& name, const Vector3& pos, float radius,
                            int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        return go;
    }
    // A 40 x 40 triangle-mesh ground at height 0 on the ground layer.
    static GameObject* Ground() {
        GameObject* go = GameObject::Create("Ground");
        go->SetLayer(Layers::kGround);
        go->AddComponent<MeshCollider>()->SetMesh(PhysicsMesh::Plane(40, 40, 4, 4));
        return go;
    }
};

// Records every contact callback its object receives.
class ContactLog : public Behaviour {
public:
    std::vector<std::string> triggers;  // names of the other objects
    std::vector<std::string> collisions;
    std::vector<Collision> collisionData;
    std::function<void(Collider&)> onTrigger;
    std::function<void(const Collision&)> onCollision;
    void OnTriggerEnter(Collider& other) override {
        triggers.push_back(other.gameObject()->name);
        // Runs after the name is recorded, so the hook already finds this contact in the list.
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c.OtherObject->name);
        // Stores a copy, so a test can read the contact after the callback has returned.
        collisionData.push_back(c);
        if (onCollision) onCollision(c);
    }
};

}  // namespace phys_test
