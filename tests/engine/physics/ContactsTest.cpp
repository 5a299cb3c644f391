#include "PhysicsTestSupport.h"

namespace phys_test {
namespace {

TEST_F(PhysicsTest, TriggerFiresOncePerOverlapOnBothSidesAndAgainAfterReentering) {
    GameObject* wall = Box("wall", {0, 0, 0}, {1, 4, 4});
    auto* wallLog = wall->AddComponent<ContactLog>();
    GameObject* zone = Ball("zone", {-5, 0, 0}, 0.5f);
    zone->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Steps(2);
    EXPECT_TRUE(zoneLog->triggers.empty());

    zone->transform()->SetPosition({0, 0, 0});
    Steps(5);
    EXPECT_EQ(zoneLog->triggers, std::vector<std::string>{"wall"});
    EXPECT_EQ(wallLog->triggers, std::vector<std::string>{"zone"});

    zone->transform()->SetPosition({0.3f, 0.5f, 0});  // still inside
    Steps(5);
    EXPECT_EQ(zoneLog->triggers.size(), 1u);

    zone->transform()->SetPosition({-5, 0, 0});
    Steps(2);
    zone->transform()->SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(zoneLog->triggers.size(), 2u);
    EXPECT_EQ(wallLog->triggers.size(), 2u);

    // Switching the trigger off and on while overlapping is a new entry too (pooled shots).
    zone->SetActive(false);
    Steps(1);
    zone->SetActive(true);
    Steps(1);
    EXPECT_EQ(zoneLog->triggers.size(), 3u);
    EXPECT_TRUE(zoneLog->collisions.empty());
}

TEST_F(PhysicsTest, FlyingTriggerProjectileHitsAStaticUnitCollider) {
    GameObject* unit = Box("unit", {0, 1, 10}, {1, 2, 1}, Layers::kTeamB);
    auto* unitLog = unit->AddComponent<ContactLog>();
    GameObject* arrow = Ball("arrow", {0, 1, 0}, 0.1f, Layers::kTeamA);
    arrow->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* rb = arrow->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* arrowLog = arrow->AddComponent<ContactLog>();
    rb->AddForce({0, 0, 20}, ForceMode::VelocityChange);
    Steps(40);
    EXPECT_EQ(arrowLog->triggers, std::vector<std::string>{"unit"});
    EXPECT_EQ(unitLog->triggers, std::vector<std::string>{"arrow"});
}

TEST_F(PhysicsTest, LayerMatrixKeepsIgnoredLayersApart) {
    Physics::IgnoreLayerCollision(Layers::kTeamA, Layers::kTeamA);
    GameObject* a = Box("a", {0, 0, 0}, {1, 1, 1}, Layers::kTeamA);
    GameObject* b = Ball("b", {0, 0, 0}, 1.0f, Layers::kTeamA);
    b->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* log = a->AddComponent<ContactLog>();
    Steps(3);
    EXPECT_TRUE(log->triggers.empty());
    // Layers change at run time: a unit joins the other team.
    b->SetLayer(Layers::kTeamB);
    Steps(2);
    EXPECT_EQ(log->triggers.size(), 1u);
    // The matrix itself can change too; the world re-filters.
    Physics::IgnoreLayerCollision(Layers::kTeamA, Layers::kTeamB);
    b->transform()->SetPosition({10, 0, 0});
    Steps(1);
    b->transform()->SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(log->triggers.size(), 1u);
}

TEST_F(PhysicsTest, CollisionEnterReachesBothSidesOnceWithTheContact) {
    GameObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20}, Layers::kGround);
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* rock = Ball("rock", {0, 3, 0}, 0.5f);
    rock->AddComponent<Rigidbody>();
    auto* rockLog = rock->AddComponent<ContactLog>();
    Steps(150);
    ASSERT_EQ(rockLog->collisions, std::vector<std::string>{"ground"});
    EXPECT_EQ(groundLog->collisions, std::vector<std::string>{"rock"});
    const Collision& c = rockLog->collisionData[0];
    EXPECT_EQ(c.OtherObject->layer(), Layers::kGround);
    EXPECT_NEAR(c.Point.y, 0.0f, 0.1f);
    EXPECT_GT(c.Normal.y, 0.9f) << "normal points from the ground to the rock";
    EXPECT_LT(c.RelativeVelocity.y, -1.0f);
    EXPECT_TRUE(rockLog->triggers.empty());
}

TEST_F(PhysicsTest, ChangesMadeInsideContactCallbacksAreAppliedAfterTheStep) {
    Ground();
    GameObject* wreck = Box("wreck", {0, 2, 0}, {1, 1, 1});
    auto* rb = wreck->AddComponent<Rigidbody>();
    auto* log = wreck->AddComponent<ContactLog>();
    GameObject* shot = nullptr;
    log->onCollision = [&](const Collision& c) {
        if (c.OtherObject->layer() != Layers::kGround) return;
        // Everything a dying vehicle part does on landing, in one callback.
        rb->SetIsKinematic(true);
        wreck->GetComponent<BoxCollider>()->SetEnabled(false);
        EXPECT_EQ(
            Physics::OverlapSphere(wreck->transform()->position(), 2.0f, LayerMask::Bit(0)).size(),
            0u)
            << "a collider switched off inside a callback is out of queries at once";
        rb->SetIsKinematic(false);
        rb->SetUseGravity(false);
        shot = Ball("spawned", {5, 5, 5}, 0.2f);
        shot->AddComponent<Rigidbody>();
        EXPECT_TRUE(PhysicsWorld::Current().IsStepping());
    };
    Steps(100);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(log->collisions.size(), 1u);
    EXPECT_FALSE(wreck->GetComponent<BoxCollider>()->enabled());
    EXPECT_LT(shot->transform()->position().y, 5.0f) << "the body added in the callback simulates";
    EXPECT_EQ(PhysicsWorld::Current().ColliderCount(), 2) << "ground and the spawned ball";
}

TEST_F(PhysicsTest, DestroyedOrDisabledColliderLeavesContactsAtOnce) {
    GameObject* unit = Box("unit", {0, 0, 0}, {1, 1, 1});
    GameObject* zone = Ball("zone", {5, 0, 0}, 1.0f);
    zone->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* log = zone->AddComponent<ContactLog>();
    unit->GetComponent<BoxCollider>()->SetEnabled(false);
    zone->transform()->SetPosition({0, 0, 0});
    Steps(3);
    EXPECT_TRUE(log->triggers.empty());
    Destroy(unit);
    Steps(3);
    EXPECT_TRUE(log->triggers.empty());
}

}  // namespace
}  // namespace phys_test

namespace phys_test {
namespace {

// A pile of falling boxes run twice ends in the same poses, bit for bit.
TEST_F(PhysicsTest, SimulationIsRepeatable) {
    auto run = [] {
        Engine::Reset();
        Ground();
        std::vector<GameObject*> boxes;
        for (int i = 0; i < 20; ++i) {
            GameObject* b = Box("b", {(i % 4) * 0.6f, 1.0f + i * 0.8f, (i % 3) * 0.5f}, {1, 1, 1});
            b->transform()->SetRotation(Quat::Euler(i * 7.0f, i * 13.0f, 0));
            b->AddComponent<Rigidbody>();
            boxes.push_back(b);
        }
        Steps(150);
        std::vector<Vector3> out;
        for (GameObject* b : boxes) out.push_back(b->transform()->position());
        return out;
    };
    const auto first = run();
    const auto second = run();
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

}  // namespace
}  // namespace phys_test

namespace phys_test {
namespace {

class TriggerOnly : public Behaviour {
public:
    int entries = 0;
    void OnTriggerEnter(Collider&) override { ++entries; }
};
class CollisionOnly : public Behaviour {
public:
    int entries = 0;
    void OnCollisionEnter(const Collision&) override { ++entries; }
};
// Counts its calls and ends in the empty default: to the world, a class that does not handle
// triggers once it has seen that default run.
class EndsInDefault : public Behaviour {
public:
    int calls = 0;
    void OnTriggerEnter(Collider& other) override {
        ++calls;
        Behaviour::OnTriggerEnter(other);
    }
};

// Classes whose contact hook is the empty default stop being offered that kind of contact after
// their first; classes that handle a kind keep getting every one of that kind, whatever else shares
// the object, and one added later gets the next.
TEST_F(PhysicsTest, ContactHooksReachEveryHandlerWhileEmptyDefaultsDropOut) {
    Ground();
    GameObject* zone = Ball("zone", {-5, 1, 0}, 0.5f);
    zone->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* endsInDefault = zone->AddComponent<EndsInDefault>();
    auto* triggers = zone->AddComponent<TriggerOnly>();
    auto* collisionsHere = zone->AddComponent<CollisionOnly>();
    GameObject* post = Box("post", {0, 1, 0}, {1, 2, 1});
    auto* postTriggers = post->AddComponent<TriggerOnly>();
    TriggerOnly* late = nullptr;
    EndsInDefault* lateDefault = nullptr;
    for (int round = 0; round < 3; ++round) {
        zone->transform()->SetPosition({0, 1, 0});
        Steps(2);
        zone->transform()->SetPosition({-5, 1, 0});
        Steps(2);
        if (round == 0) {
            late = zone->AddComponent<TriggerOnly>();
            lateDefault = post->AddComponent<EndsInDefault>();  // its class is known by now
        }
    }
    EXPECT_EQ(triggers->entries, 3);
    EXPECT_EQ(postTriggers->entries, 3);
    EXPECT_EQ(late->entries, 2);
    EXPECT_EQ(collisionsHere->entries, 0);
    EXPECT_EQ(endsInDefault->calls, 1);
    EXPECT_EQ(lateDefault->calls, 0);

    // A body landing on the post: its collision handler hears it although CollisionOnly's trigger
    // hook and TriggerOnly's collision hook are known defaults by now.
    GameObject* crate = Box("crate", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    crate->AddComponent<Rigidbody>();
    auto* crateTriggers = crate->AddComponent<TriggerOnly>();
    auto* crateCollisions = crate->AddComponent<CollisionOnly>();
    Steps(60);
    EXPECT_GE(crateCollisions->entries, 1);
    EXPECT_EQ(crateTriggers->entries, 0);
    zone->transform()->SetPosition({0, 1, 0});
    Steps(2);
    EXPECT_EQ(triggers->entries, 4) << "trigger handlers still hear triggers";
}

}  // namespace
}  // namespace phys_test
