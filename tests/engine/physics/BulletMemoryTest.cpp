// The physics allocator keeps freed blocks for the next world only while that world lives.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

TEST(BulletMemory, AGoneWorldsBlocksGoBackToTheHeapAndTheNextWorldStillSteps) {
    Engine::Reset();
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("crate");
        go->transform()->SetPosition(Vector3(static_cast<float>(i), 1.0f, 0.0f));
        go->AddComponent<BoxCollider>();
        go->AddComponent<Rigidbody>();
    }
    PhysicsWorld::Current().FixedStep(0.02f);
    const size_t held = detail::GetBulletMemoryStats().heldChunks;
    // Destroying the objects puts their Bullet blocks on the free lists; the reset hands back
    // every chunk they emptied. Only chunks shared with a long-lived block (an array that keeps
    // its room between steps) may stay.
    Engine::Reset();
    EXPECT_GT(held, 20u);
    EXPECT_LT(detail::GetBulletMemoryStats().heldChunks, held / 4);

    GameObject* go = GameObject::Create("crate");
    go->transform()->SetPosition(Vector3(0.0f, 5.0f, 0.0f));
    go->AddComponent<BoxCollider>();
    go->AddComponent<Rigidbody>();
    for (int i = 0; i < 10; ++i) PhysicsWorld::Current().FixedStep(0.02f);
    EXPECT_LT(go->transform()->position().y, 5.0f);  // it falls: the world works on fresh blocks
    Engine::Reset();
}
