// The broadphase keeps static solids apart from each other, grows leaves around walking colliders
// and keeps bodies without solids out of its trees; none of that may change who meets whom, when,
// or what a query finds.
#include "PhysicsTestSupport.h"
#include "engine/physics/CapsuleCollider.h"

namespace phys_test {
namespace {

// A unit collider walking in steps smaller than its leaf's growth margin meets a resting trigger
// on the step its shape first touches, not when its grown leaf does; queries find it where it is.
TEST_F(PhysicsTest, SlowWalkingColliderMeetsATriggerWhenItsShapeTouches) {
    GameObject* zone = Ball("zone", {3.02f, 1, 0}, 0.5f);
    zone->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* log = zone->AddComponent<ContactLog>();
    GameObject* unit = GameObject::Create("unit");
    unit->SetLayer(Layers::kTeamA);
    auto* capsule = unit->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 1, 0});
    capsule->SetRadius(0.4f);
    capsule->SetHeight(2.0f);
    Steps(1);
    // Surfaces meet when the unit stands at x = 3.02 - 0.5 - 0.4 = 2.12.
    int metAt = -1;
    for (int step = 1; step <= 60 && metAt < 0; ++step) {
        unit->transform()->SetPosition({0.05f * static_cast<float>(step), 0, 0});
        Steps(1);
        if (!log->triggers.empty()) metAt = step;
    }
    EXPECT_EQ(metAt, 43);  // x = 2.15; at 2.10 it is still 0.02 short
    EXPECT_EQ(log->triggers, std::vector<std::string>{"unit"});

    // Queries between steps see the walked collider at its new place, not its old leaf.
    unit->transform()->SetPosition({-6.0f, 0, 0});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Ray({-6.0f, 5, 0}, {0, -1, 0}), 10.0f,
                                 LayerMask::Bit(Layers::kTeamA), hit));
    EXPECT_EQ(hit.HitObject, unit);
    std::vector<Collider*> found;
    EXPECT_EQ(Physics::OverlapSphere({2.1f, 1, 0}, 0.3f, LayerMask::Bit(Layers::kTeamA), found), 0);
    EXPECT_EQ(Physics::OverlapSphere({-6.0f, 1, 0}, 0.3f, LayerMask::Bit(Layers::kTeamA), found),
              1);
}

// A body whose only collider is a trigger (a projectile) carries that trigger; the body itself is
// in no pair and no query. Once it gains a solid collider it lands on the ground like any body.
TEST_F(PhysicsTest, BodyWithoutSolidsCarriesItsTriggerAndGainsContactsWithASolid) {
    Ground();
    GameObject* target = Box("target", {0, 1, 6}, {1, 2, 1}, Layers::kTeamB);
    auto* targetLog = target->AddComponent<ContactLog>();
    GameObject* shot = Ball("shot", {0, 1, 0}, 0.15f, Layers::kTeamA);
    shot->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* rb = shot->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddForce({0, 0, 30}, ForceMode::VelocityChange);
    Steps(1);
    std::vector<Collider*> found;
    Physics::OverlapSphere(shot->transform()->position(), 0.5f, LayerMask::kAll, found, false);
    EXPECT_TRUE(found.empty());  // the shot is only a trigger; its body is nothing to find
    Steps(20);
    EXPECT_EQ(targetLog->triggers, std::vector<std::string>{"shot"});

    GameObject* rock = GameObject::Create("rock");
    rock->transform()->SetPosition({5, 3, 0});
    auto* rockBody = rock->AddComponent<Rigidbody>();
    auto* rockLog = rock->AddComponent<ContactLog>();
    Steps(25);
    EXPECT_LT(rock->transform()->position().y, 2.5f);  // falls, touching nothing
    EXPECT_TRUE(rockLog->collisions.empty());
    rock->AddComponent<SphereCollider>()->SetRadius(0.5f);
    rockBody->WakeUp();
    Steps(150);
    EXPECT_EQ(rockLog->collisions, std::vector<std::string>{"Ground"});
    EXPECT_NEAR(rock->transform()->position().y, 0.5f, 0.05f);
}

// Thousands of static solids standing and walking among each other make no pairs at all; a
// trigger among them meets exactly those it overlaps.
TEST_F(PhysicsTest, CrowdOfStaticCollidersMakesNoPairsAmongItself) {
    Ground();
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 400; ++i) {
        GameObject* u =
            Box("u" + std::to_string(i),
                {static_cast<float>(i % 20) * 0.9f - 9, 1, static_cast<float>(i / 20) * 0.9f - 9},
                {1, 2, 1}, i % 2 ? Layers::kTeamA : Layers::kTeamB);
        u->AddComponent<ContactLog>();
        crowd.push_back(u);
    }
    GameObject* zone = Ball("zone", {-9, 1, -9}, 0.2f);
    zone->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    for (int s = 0; s < 5; ++s) {
        for (GameObject* u : crowd)
            u->transform()->SetPosition(u->transform()->position() + Vector3(0.03f, 0, 0));
        Steps(1);
    }
    for (GameObject* u : crowd) EXPECT_TRUE(u->GetComponent<ContactLog>()->collisions.empty());
    // Only the unit the small trigger sits in (the first, walked 0.15 to the side) is met; the
    // trigger also meets the ground it does not touch: never.
    EXPECT_EQ(zoneLog->triggers, std::vector<std::string>{"u0"});
}

// Pooled shots leave the world while they overlap several colliders and come back in the same
// place: each leaving drops exactly its own pairs, each return is a new entry with every collider
// it overlaps, and the colliders' pairs with the shots that stayed are untouched.
TEST_F(PhysicsTest, TriggersLeavingAmongOthersDropOnlyTheirOwnPairs) {
    Physics::IgnoreLayerCollision(Layers::kTeamA, Layers::kTeamA);  // shots pass each other
    std::vector<GameObject*> walls;
    for (int i = 0; i < 3; ++i)
        walls.push_back(Box("w" + std::to_string(i), {static_cast<float>(i), 0, 0}, {1.2f, 1, 1}));
    std::vector<ContactLog*> shots;
    for (int i = 0; i < 6; ++i) {
        GameObject* s = Ball("s" + std::to_string(i), {0.5f + 0.2f * static_cast<float>(i), 0, 0},
                             0.3f, Layers::kTeamA);
        s->GetComponent<SphereCollider>()->SetIsTrigger(true);
        shots.push_back(s->AddComponent<ContactLog>());
    }
    Steps(2);
    std::vector<size_t> first;
    for (ContactLog* s : shots) {
        EXPECT_GE(s->triggers.size(), 1u) << s->gameObject()->name;
        first.push_back(s->triggers.size());
    }
    for (int round = 1; round <= 3; ++round) {
        for (size_t i = 0; i < shots.size(); i += 2) shots[i]->gameObject()->SetActive(false);
        Steps(1);
        for (size_t i = 0; i < shots.size(); i += 2) shots[i]->gameObject()->SetActive(true);
        Steps(2);
        for (size_t i = 0; i < shots.size(); ++i)
            EXPECT_EQ(shots[i]->triggers.size(), first[i] * (i % 2 ? 1 : round + 1))
                << shots[i]->gameObject()->name << " round " << round;
        EXPECT_TRUE(PhysicsWorld::Current().Validate());
    }
}

}  // namespace
}  // namespace phys_test
