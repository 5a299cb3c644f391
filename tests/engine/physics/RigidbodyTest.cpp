/*
 * Runs rigid bodies through fixed steps and compares their velocity and position with values
 * worked out by hand. A typical test adds a body to a ball or box, sets mass and gravity, pushes
 * it, and steps the engine; impulses are also checked before any step, because they must show in
 * the velocity at once. Other tests switch bodies between kinematic and dynamic, move transforms
 * between steps, or pass bad sizes and masses. Free motion is held to tight tolerances, while
 * resting on the ground is allowed a few hundredths.
 */
#include "PhysicsTestSupport.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConstantForce.h"

namespace phys_test {
namespace {

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRule) {
    // With mass 2 and a push of 10, the impulse gives 10 / 2 = 5 and the velocity change ignores
    // mass and gives 10. Over one step the force adds 10 / 2 * 0.02 = 0.1 and the acceleration 10
    // * 0.02 = 0.2.
    struct Case {
        ForceMode mode;
        bool immediate;
        Vector3 expected;  // velocity after the call (immediate) or after one 0.02 s step
    };
    // mass 2, vector (0, 0, 10), gravity off
    const Case cases[] = {
        {ForceMode::Impulse, true, {0, 0, 5}},
        {ForceMode::VelocityChange, true, {0, 0, 10}},
        {ForceMode::Force, false, {0, 0, 10.0f / 2.0f * 0.02f}},
        {ForceMode::Acceleration, false, {0, 0, 10.0f * 0.02f}},
    };
    for (const Case& c : cases) {
        // The fixture resets once per test, not per case; without this the balls of earlier cases
        // would still sit at the same spot and collide with the new one.
        Engine::Reset();
        GameObject* go = Ball("b", {0, 5, 0}, 0.5f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(2.0f);
        rb->SetUseGravity(false);
        rb->AddForce({0, 0, 10}, c.mode);
        if (c.immediate) {
            EXPECT_NEAR(rb->velocity().z, c.expected.z, 1e-4f) << static_cast<int>(c.mode);
        } else {
            EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-6f) << "forces act over the step";
        }
        Steps(1);
        // For the immediate modes this repeats the check after a step, which must neither apply
        // the push a second time nor lose it.
        EXPECT_NEAR(rb->velocity().z, c.expected.z, 1e-3f) << static_cast<int>(c.mode);
    }
}

TEST_F(PhysicsTest, ImpulseGivenBeforeTheBodyEntersTheWorldIsKept) {
    // The death sequence adds a body to an inactive-then-active part and throws it at once.
    GameObject* go = Ball("part", {0, 5, 0}, 0.5f);
    go->SetActive(false);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(4.0f);
    rb->AddForce({0, 8, -8}, ForceMode::Impulse);
    // The velocity can be read while the object is still inactive: 8 / 4 = 2.
    EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-5f);
    go->SetActive(true);
    // Activation has to carry the stored velocity over, neither starting from zero nor applying
    // the impulse again.
    EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, -2.0f, 1e-4f);
}

TEST_F(PhysicsTest, BodyFallsUnderGravityAndComesToRestOnTheGround) {
    Ground();
    GameObject* ball = Ball("ball", {0, 5, 0}, 0.5f);
    auto* rb = ball->AddComponent<Rigidbody>();
    Steps(10);
    EXPECT_LT(ball->transform()->position().y, 5.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    // Five seconds in all with the steps above, enough to fall and settle; the centre then rests
    // one radius, 0.5, above the ground.
    Steps(240);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.06f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
}

TEST_F(PhysicsTest, KinematicBodyIgnoresGravityFollowsItsTransformAndFallsWhenReleased) {
    Ground();
    GameObject* go = Box("crate", {0, 3, 0}, {1, 1, 1});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    Steps(25);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 3.0f);
    go->transform()->SetPosition({5, 3, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({5, 10, 0}, Vec3::down), 20.0f, LayerMask::kAll, hit));
    EXPECT_EQ(hit.HitObject, go) << "a moved kinematic body is found where its transform is";
    // The fall starts from where the transform was moved to, so the crate lands at x 5 with its
    // centre at half its height.
    rb->SetIsKinematic(false);
    Steps(100);
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.06f);
    EXPECT_NEAR(go->transform()->position().x, 5.0f, 0.05f);
}

TEST_F(PhysicsTest, ConstantForceAcceleratesItsBody) {
    GameObject* go = Ball("rocket", {0, 0, 0}, 0.5f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(2.0f);
    rb->SetUseGravity(false);
    auto* cf = go->AddComponent<ConstantForce>();
    cf->force = {0, 0, 4};
    // The acceleration is 4 / 2 = 2, so after one second the speed is 2 and the distance 0.5 * 2 *
    // 1 = 1. Summing step by step, with the velocity updated first, would give 1.02, which the
    // tolerance admits.
    Steps(50);  // one second
    EXPECT_NEAR(rb->velocity().z, 2.0f, 0.02f);
    EXPECT_NEAR(go->transform()->position().z, 1.0f, 0.05f);
    cf->SetEnabled(false);
    Steps(10);
    // Disabling ends the push but not the motion: with gravity off the speed stays at 2.
    EXPECT_NEAR(rb->velocity().z, 2.0f, 0.02f) << "no push once disabled";
}

TEST_F(PhysicsTest, WeightlessWreckWithItsColliderOffSinksAtOneUnitPerSecondSquared) {
    // A wreck part that stops colliding: tiny mass, gravity off, tiny constant push down.
    Ground();
    GameObject* part = Box("turret", {0, 0.5f, 0}, {1, 1, 1});
    auto* rb = part->AddComponent<Rigidbody>();
    Steps(5);
    rb->SetIsKinematic(true);
    part->GetComponent<BoxCollider>()->SetEnabled(false);
    // The body turns dynamic again while its only collider is off, so it has to move with no
    // active shape to rest on.
    rb->SetIsKinematic(false);
    rb->SetUseGravity(false);
    rb->SetMass(1e-8f);
    // The distance expected below assumes a start from rest.
    rb->SetVelocity(Vec3::zero);
    // Force and mass are equally tiny, so the acceleration is 1. This works only if a mass of 1e-8
    // is taken as it is and not raised to some minimum.
    part->AddComponent<ConstantForce>()->force = {0, -1e-8f, 0};
    const float y0 = part->transform()->position().y;
    Steps(100);  // 2 s: 0.5 * 1 * 2^2 = 2 units down
    // The part ends near y -1.5, below the ground at 0, which it can reach only with its collider
    // off.
    EXPECT_NEAR(part->transform()->position().y, y0 - 2.0f, 0.1f);
    EXPECT_NEAR(rb->velocity().y, -2.0f, 0.05f);
}

TEST_F(PhysicsTest, GuidedProjectileMovesItsTransformWhileTheBodyKeepsItsVelocity) {
    GameObject* shot = Ball("shot", {0, 10, 0}, 0.1f);
    shot->GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* rb = shot->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddForce({0, 0, 5}, ForceMode::Impulse);
    Steps(1);
    // Adds to the position left by the first step, so the z already travelled is kept and only x
    // changes.
    shot->transform()->SetPosition(shot->transform()->position() + Vector3(1, 0, 0));
    Steps(1);
    const Vector3 p = shot->transform()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f) << "the transform move sticks";
    // Two steps at speed 5 give 2 * 0.02 * 5 = 0.2, so the move in between must not cost a step of
    // motion.
    EXPECT_NEAR(p.z, 0.2f, 1e-3f) << "and the launch velocity still carries it";
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-4f);
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheirBody) {
    Ground();
    GameObject* car = GameObject::Create("car");
    car->transform()->SetPosition({0, 3, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    GameObject* hull = Box("hull", {0, 3.5f, 0}, {2, 1, 4});
    // With true the hull keeps its world position of 3.5, which is 0.5 above the car. When the
    // hull rests with its centre at 0.5, the car's own origin is therefore at 0.
    hull->transform()->SetParent(car->transform(), true);
    EXPECT_EQ(hull->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    Steps(150);
    EXPECT_NEAR(hull->transform()->position().y, 0.5f, 0.08f) << "the hull rests on the ground";
    EXPECT_NEAR(car->transform()->position().y, 0.0f, 0.08f);
    EXPECT_NEAR(rb->centerOfMass().y, 0.5f, 1e-3f) << "automatic centre of mass: the hull's centre";
}

TEST_F(PhysicsTest, BadMassIsRefusedWithAWarning) {
    LogCapture log;
    GameObject* go = Ball("b", {0, 0, 0}, 0.5f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(3.0f);
    // Each value must leave the mass at 3 and log one warning, which makes the four counted below.
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
        rb->SetMass(bad);
        EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 4);
    rb->SetUseGravity(false);
    rb->AddForce({3, 0, 0}, ForceMode::Impulse);
    // 3 / 3 = 1 shows that the motion also uses the old mass, not just that the getter returns it.
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, DegenerateColliderSizesAreLoggedAndStillCollide) {
    LogCapture log;
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* flat = Box("flat", {0, 2, 0}, {1, 0, 1});
    auto* caps = flat->AddComponent<CapsuleCollider>();
    // The sign is dropped, so -2 becomes a radius of 2.
    caps->SetRadius(-2.0f);
    EXPECT_FLOAT_EQ(caps->radius(), 2.0f);
    // Left on, a capsule of radius 2 would hold the object well above the floor; with it off, the
    // landing rests on the flat box alone.
    caps->SetEnabled(false);
    flat->AddComponent<Rigidbody>();
    Steps(100);
    EXPECT_GE(log.CountLevel(LogLevel::Warning), 2);
    EXPECT_NEAR(flat->transform()->position().y, 0.0f, 0.06f)
        << "a near-flat box still lands on the ground";
}

TEST_F(PhysicsTest, ThrownOffPartGetsItsBodyColliderAndImpulsesInOneGo) {
    // A dying unit detaches a part, gives it a body and a box, and throws it up and back.
    Ground();
    GameObject* unit = GameObject::Create("unit");
    unit->transform()->SetPosition({0, 0, 0});
    unit->transform()->SetRotation(Quat::Euler(0, 90, 0));  // facing does not matter: world axes
    GameObject* part = GameObject::Create("turret", unit->transform());
    part->transform()->SetLocalPosition({0, 2, 0});
    // Detaching with true keeps the world position, so the part starts its flight at height 2.
    part->transform()->SetParent(nullptr, true);
    auto* rb = part->AddComponent<Rigidbody>();
    part->AddComponent<BoxCollider>()->SetSize({1, 0.5f, 1});
    rb->AddForce({0, 5, -5}, ForceMode::Impulse);
    rb->AddTorque({5, 0, 5}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().y, 5.0f, 1e-4f);
    // The unit's quarter turn would send a push along local z off along x; the full -5 on z shows
    // that world axes are used.
    EXPECT_NEAR(rb->velocity().z, -5.0f, 1e-4f);
    // Only a lower bound, because the spin depends on the shape's inertia as well as on the
    // torque.
    EXPECT_GT(glm::length(rb->angularVelocity()), 1.0f);
    Steps(10);
    EXPECT_GT(part->transform()->position().y, 2.0f);
    EXPECT_LT(part->transform()->position().z, -0.5f);
    Steps(250);
    // The box measures 1 x 0.5 x 1, so its centre rests at 0.25 when flat and at 0.5 when on its
    // side; the limit allows for both.
    EXPECT_LT(part->transform()->position().y, 0.6f) << "and lands on the ground";
}

}  // namespace
}  // namespace phys_test
