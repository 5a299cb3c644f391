/*
 * Checks that character joints hold limbs to their anchors and that wheel colliders carry a car
 * and find the right ground. The joint tests build their limbs through HangLimb, push the arm,
 * step the world, then map the joint's local anchor through the arm's pose: its distance from the
 * shoulder's centre is the joint's error. The wheel tests let the world step before reading
 * GetGroundHit, then compare the collider that was hit, and for the car also the force and ride
 * height.
 */
#include "PhysicsTestSupport.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/WheelCollider.h"

namespace phys_test {
namespace {

// A limb hanging from a fixed shoulder: the limb's top is the joint's anchor.
struct Limb {
    Rigidbody* shoulder;
    Rigidbody* arm;
    CharacterJoint* joint;
};
Limb HangLimb(float x = 0.0f) {
    GameObject* shoulder = PhysicsTest::Box("shoulder", {x, 5, 0}, {0.5f, 0.5f, 0.5f});
    auto* s = shoulder->AddComponent<Rigidbody>();
    // Kinematic, so gravity and the arm's pull leave the shoulder at y 5 and the tests can compare
    // against a constant point.
    s->SetIsKinematic(true);
    GameObject* arm = PhysicsTest::Box("arm", {x, 4.25f, 0}, {0.3f, 1.0f, 0.3f});
    auto* a = arm->AddComponent<Rigidbody>();
    auto* j = arm->AddComponent<CharacterJoint>();
    j->connectedBody = s;
    // The arm's centre is at 4.25, and 4.25 + 0.75 = 5, so the joint starts with no gap to close.
    j->anchor = {0, 0.75f, 0};  // at the shoulder's centre
    j->axis = {0, 1, 0};
    j->swingAxis = {1, 0, 0};
    // Comes last because the body, anchor and axes above are plain field writes; the joint has to
    // be built from all of them.
    j->Rebuild();
    return {s, a, j};
}

TEST_F(PhysicsTest, CharacterJointHoldsALimbToItsConnectedBody) {
    Limb limb = HangLimb();
    limb.arm->AddForce({3, 0, 0}, ForceMode::VelocityChange);
    Steps(150);
    const Vector3 anchor = limb.arm->transform()->TransformPoint(limb.joint->anchor);
    EXPECT_LT(glm::distance(anchor, Vector3(0, 5, 0)), 0.05f) << "the limb stays on its shoulder";
    // Hanging straight down puts the centre at 5 - 0.75 = 4.25; the 4.5 limit leaves room for some
    // swing.
    EXPECT_LT(limb.arm->transform()->position().y, 4.5f) << "and hangs below it";
    // Without the joint the limb falls away.
    limb.joint->SetEnabled(false);
    Steps(50);
    EXPECT_LT(limb.arm->transform()->position().y, 0.0f);
}

// Every free body is an island of its own; each limb's joint must still reach its own island
// when islands and joints are many and made in turns.
TEST_F(PhysicsTest, JointsReachTheirOwnIslandsAmongManyFreeBodies) {
    std::vector<Limb> limbs;
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 8; ++k) {
            GameObject* ball = Ball("ball", {static_cast<float>(i) * 3 + 1, 8.0f + k, 5}, 0.2f);
            ball->AddComponent<Rigidbody>()->SetUseGravity(k % 2 == 0);
        }
        // Shoulders stand 3 apart and an arm reaches about 1.25 from its anchor, so neighbouring
        // limbs cannot touch and each stays a separate case.
        limbs.push_back(HangLimb(static_cast<float>(i) * 3));
        limbs.back().arm->AddForce({static_cast<float>(i) - 2.5f, 0, 1}, ForceMode::VelocityChange);
    }
    Steps(150);
    for (size_t i = 0; i < limbs.size(); ++i) {
        const Vector3 anchor = limbs[i].arm->transform()->TransformPoint(limbs[i].joint->anchor);
        EXPECT_LT(glm::distance(anchor, Vector3(static_cast<float>(i) * 3, 5, 0)), 0.05f)
            << "limb " << i;
        EXPECT_LT(limbs[i].arm->transform()->position().y, 4.5f) << "limb " << i;
    }
}

TEST_F(PhysicsTest, JointProjectionPullsADriftingLimbBack) {
    for (bool projection : {false, true}) {
        Engine::Reset();
        Limb limb = HangLimb();
        limb.joint->enableProjection = projection;
        // Set after HangLimb has already called Rebuild, so this test relies on the projection
        // fields taking effect without another one.
        limb.joint->projectionDistance = 0.1f;
        limb.arm->AddForce({400, 0, 0}, ForceMode::VelocityChange);  // a violent hit
        // A single step, so the gap is measured before later steps could close it.
        Steps(1);
        const Vector3 anchor = limb.arm->transform()->TransformPoint(limb.joint->anchor);
        const float gap = glm::distance(anchor, Vector3(0, 5, 0));
        if (projection)
            EXPECT_LE(gap, 0.1f + 1e-3f);
        else
            EXPECT_GT(gap, 0.1f) << "the hit does tear it off without projection";
    }
}

TEST_F(PhysicsTest, WheelCollidersAddedAtRunTimeCarryACarOnItsSuspension) {
    Ground();
    GameObject* car = Box("car", {0, 1.5f, 0}, {2, 1, 4});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1000.0f);
    std::vector<WheelCollider*> wheels;
    for (int i = 0; i < 4; ++i) {
        GameObject* w = GameObject::Create("wheel");
        w->transform()->SetParent(car->transform(), false);
        // Odd wheels sit at x 0.8 and even ones at -0.8; the first two are at z 1.5, the others at
        // -1.5. All four share the load evenly.
        w->transform()->SetLocalPosition({i % 2 ? 0.8f : -0.8f, -0.5f, i < 2 ? 1.5f : -1.5f});
        auto* wc = w->AddComponent<WheelCollider>();
        wc->SetRadius(0.4f);
        wc->SetSuspensionDistance(0.3f);
        wheels.push_back(wc);
    }
    auto* log = car->AddComponent<ContactLog>();
    Steps(200);
    for (WheelCollider* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.HitCollider->gameObject()->name, "Ground");
        // Each wheel bears a quarter of the weight: 1000 * 9.81 / 4 = 2452.5.
        EXPECT_NEAR(hit.Force, 1000.0f * 9.81f / 4.0f, 300.0f);
    }
    // Weight / 4 = 35000 * (compression - 0.15) -> compression 0.22 -> the car rides at 0.98.
    EXPECT_NEAR(car->transform()->position().y, 0.98f, 0.06f);
    // Riding at 0.98, the hull's underside is at 0.98 - 0.5 = 0.48.
    EXPECT_TRUE(log->collisions.empty()) << "the hull never touches the ground";
    // The body sits on the parent car, not on the wheel's own object.
    EXPECT_EQ(wheels[0]->GetComponent<WheelCollider>()->attachedRigidbody(), rb);
    for (Collider* c :
         Physics::OverlapSphere(wheels[0]->transform()->position(), 0.5f, LayerMask::kAll))
        EXPECT_EQ(dynamic_cast<WheelCollider*>(c), nullptr) << "wheels take no part in queries";
}

}  // namespace

TEST_F(PhysicsTest, AWheelLooksPastCollidersOnLayersItDoesNotMeetAndFindsTheGroundBelow) {
    Ground();
    // A standing unit's collider right under the wheel, on a layer the wheel's layer ignores;
    // a crate on a layer it meets.
    constexpr int kWheelLayer = 20, kUnitLayer = 21;
    Physics::IgnoreLayerCollision(kWheelLayer, kUnitLayer);
    Box("unit", {0, 0.25f, 0}, {1, 0.5f, 1}, kUnitLayer);
    Box("crate", {5, 0.25f, 0}, {1, 0.5f, 1});
    struct Case {
        float x;
        const char* expected;
    };
    for (const Case c : {Case{0.0f, "Ground"}, Case{5.0f, "crate"}}) {
        GameObject* w = GameObject::Create("wheel");
        w->SetLayer(kWheelLayer);
        // The wheel reaches down to 1.0 - 0.5 - 0.6 = -0.1, just past the ground, while both boxes
        // have their tops at 0.5. The box is therefore met first, and only the layer rule decides
        // whether it counts.
        w->transform()->SetPosition({c.x, 1.0f, 0});
        auto* wc = w->AddComponent<WheelCollider>();
        wc->SetRadius(0.5f);
        wc->SetSuspensionDistance(0.6f);
        Steps(2);
        WheelHit hit;
        ASSERT_TRUE(wc->GetGroundHit(hit)) << c.expected;
        EXPECT_EQ(hit.HitCollider->gameObject()->name, c.expected);
        Destroy(w);
        // Lets the destroyed wheel leave the world before the next case.
        Steps(1);
    }
    // Undoes the ignored pair so that it does not outlast this test.
    Physics::ResetLayerCollisionMatrix();
}

}  // namespace phys_test
