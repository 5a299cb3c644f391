// The world's own passes over bodies (bounds, damping and predicted poses, swept contacts,
// integration, island batches) must give exactly what Bullet's passes give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace {

using engine::detail::DynamicsWorld;

constexpr float kPlatformHeight = 100.0f;

// One Bullet world with its parts, stepped the same way as the engine's.
template <class World>
struct Rig {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(30, 1, 30)};
    btBoxShape boxShape{btVector3(0.4f, 0.3f, 0.5f)};
    btSphereShape ballShape{0.35f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btPoint2PointConstraint>> joints;
    std::vector<btRigidBody*> kinematic;

    // `shotsOnly`: a few bodies that meet nothing (no filter group or mask), as a body that only
    // carries triggers is kept, flying and spinning on their own.
    explicit Rig(bool shotsOnly = false) {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        if (shotsOnly) {
            for (int k = 0; k < 3; ++k) {
                btRigidBody* shot = Add(0.2f, &ballShape, btVector3(k, 2.0f, -6.0f), false, true);
                shot->setLinearVelocity(btVector3(1.0f, 6.0f, 20.0f + k));
                shot->setAngularVelocity(btVector3(0, k * 3.0f, 0));
                shot->setDamping(0.1f, 0.2f);
            }
            return;
        }
        Add(0.0f, &groundShape, btVector3(0, -1, 0));
        engine::Random::InitState(7);  // both rigs get the same scene
        for (int i = 0; i < 40; ++i) {
            btCollisionShape* shape = i % 2 ? static_cast<btCollisionShape*>(&ballShape)
                                            : static_cast<btCollisionShape*>(&boxShape);
            btRigidBody* b = Add(1.0f + i % 3, shape,
                                 btVector3(engine::Random::Range(-4.0f, 4.0f), 1.0f + i * 0.5f,
                                           engine::Random::Range(-4.0f, 4.0f)));
            b->setLinearVelocity(btVector3(engine::Random::Range(-3.0f, 3.0f), 0,
                                           engine::Random::Range(-3.0f, 3.0f)));
            b->setAngularVelocity(btVector3(engine::Random::Range(-5.0f, 5.0f), 0,
                                            engine::Random::Range(-5.0f, 5.0f)));
            b->setDamping(0.05f * (i % 4), 0.1f * (i % 3));
            if (i % 5 == 0) {  // a fast thrown one with a sweep, as a guarded shot would be
                b->setCcdMotionThreshold(0.05f);
                b->setCcdSweptSphereRadius(0.2f);
                b->setLinearVelocity(btVector3(0, -30.0f, 25.0f));
            }
            if (i % 9 == 4) b->setActivationState(DISABLE_DEACTIVATION);
        }
        // Two kinematic platforms that the test moves: Bullet derives their velocities. They fly
        // high above the rest: the engine's world leaves their bounds to the engine's own sync,
        // which this rig does not run.
        for (int k = 0; k < 2; ++k) {
            kinematic.push_back(
                Add(0.0f, &boxShape, btVector3(3.0f * k - 1.5f, kPlatformHeight, 0), true));
        }
        // A few chains, so islands carry joints.
        for (size_t i = 1; i + 1 < bodies.size(); i += 6) {
            joints.push_back(std::make_unique<btPoint2PointConstraint>(
                *bodies[i], *bodies[i + 1], btVector3(0, 0.6f, 0), btVector3(0, -0.6f, 0)));
            world.addConstraint(joints.back().get(), true);
        }
    }
    ~Rig() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    // A kinematic body gets its flags before it enters the world, as the engine's do.
    btRigidBody* Add(float mass, btCollisionShape* shape, const btVector3& at,
                     bool kinematic = false, bool meetsNothing = false) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        if (kinematic) {
            btRigidBody& b = *bodies.back();
            b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setActivationState(DISABLE_DEACTIVATION);
        }
        if (meetsNothing)
            world.addRigidBody(bodies.back().get(), 0, 0);
        else
            world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
};

// Moves the kinematic platforms along a circle, as a script would before the step.
template <class World>
void MovePlatforms(Rig<World>& rig, int step) {
    for (size_t k = 0; k < rig.kinematic.size(); ++k) {
        const float a = 0.05f * static_cast<float>(step) + static_cast<float>(k);
        btTransform t = rig.kinematic[k]->getWorldTransform();
        t.setOrigin(btVector3(2.0f * std::cos(a), kPlatformHeight, 2.0f * std::sin(a)));
        rig.kinematic[k]->setWorldTransform(t);
    }
}

bool Same(const btVector3& a, const btVector3& b) {
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

// Every body's pose, velocities, activation and hit fraction, bit for bit.
template <class A, class B>
::testing::AssertionResult SameBodies(const Rig<A>& plain, const Rig<B>& ours) {
    for (size_t i = 0; i < plain.bodies.size(); ++i) {
        const btRigidBody& a = *plain.bodies[i];
        const btRigidBody& b = *ours.bodies[i];
        const char* what = nullptr;
        if (!Same(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin()))
            what = "position";
        else if (!Same(a.getWorldTransform().getBasis()[0], b.getWorldTransform().getBasis()[0]))
            what = "rotation";
        else if (!Same(a.getLinearVelocity(), b.getLinearVelocity()))
            what = "linear velocity";
        else if (!Same(a.getAngularVelocity(), b.getAngularVelocity()))
            what = "angular velocity";
        else if (a.getActivationState() != b.getActivationState())
            what = "activation state";
        else if (a.getHitFraction() != b.getHitFraction())
            what = "hit fraction";
        if (what) return ::testing::AssertionFailure() << "body " << i << ": " << what;
    }
    return ::testing::AssertionSuccess();
}

TEST(DynamicsWorldTest, StepsEveryBodyBitForBitAsBulletsOwnWorldDoes) {
    Rig<btDiscreteDynamicsWorld> plain;
    Rig<DynamicsWorld> ours;
    int swept = 0;
    for (int step = 0; step < 240; ++step) {
        MovePlatforms(plain, step);
        MovePlatforms(ours, step);
        plain.world.stepSimulation(0.02f, 0, 0.02f);
        ours.world.stepSimulation(0.02f, 0, 0.02f);
        ASSERT_TRUE(SameBodies(plain, ours)) << "step " << step;
        for (const auto& b : ours.bodies) swept += b->getHitFraction() < 1.0f;
        ASSERT_EQ(plain.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds());
    }
    EXPECT_GT(swept, 0) << "no swept body was ever clamped: the sweep path went untested";
    EXPECT_GT(ours.kinematic[0]->getLinearVelocity().length(), 0.5f)
        << "the platforms' velocities were never derived: the kinematic pass went untested";
}

TEST(DynamicsWorldTest, BodiesThatMeetNothingFlyBitForBitAsInBulletsOwnWorld) {
    Rig<btDiscreteDynamicsWorld> plain(true);
    Rig<DynamicsWorld> ours(true);
    for (int step = 0; step < 100; ++step) {
        plain.world.stepSimulation(0.02f, 0, 0.02f);
        ours.world.stepSimulation(0.02f, 0, 0.02f);
        ASSERT_TRUE(SameBodies(plain, ours)) << "step " << step;
    }
    EXPECT_LT(ours.bodies[0]->getWorldTransform().getOrigin().y(), 0.0f) << "the shots never fell";
}

TEST(DynamicsWorldTest, BodiesLeaveTheBodyListWithoutLosingOrRepeatingAny) {
    Rig<DynamicsWorld> ours;
    std::vector<btRigidBody*> left;
    for (auto& b : ours.bodies)
        if (!b->isStaticObject()) left.push_back(b.get());
    engine::Random::InitState(11);
    while (left.size() > 3) {
        const size_t k =
            static_cast<size_t>(engine::Random::Range(0, static_cast<int>(left.size())));
        btRigidBody* gone = left[k];
        for (auto& j : ours.joints)  // a body leaves with its joints
            if (&j->getRigidBodyA() == gone || &j->getRigidBodyB() == gone)
                ours.world.removeConstraint(j.get());
        ours.world.removeRigidBody(gone);
        left.erase(left.begin() + static_cast<long>(k));
        const auto& list = ours.world.getNonStaticRigidBodies();
        ASSERT_EQ(list.size(), static_cast<int>(left.size()));
        for (btRigidBody* b : left) {
            const int at = list.findLinearSearch(b);
            ASSERT_LT(at, list.size()) << "a staying body left the list";
            EXPECT_EQ(b->getUserIndex2(), at) << "a body's place in the list is out of date";
        }
        ours.world.stepSimulation(0.02f, 0, 0.02f);
    }
    // The removed bodies go back in (the rig's destructor removes every body again).
    for (auto& b : ours.bodies)
        if (!b->isStaticObject() && b->getUserIndex2() < 0 &&
            std::find(left.begin(), left.end(), b.get()) == left.end())
            ours.world.addRigidBody(b.get());
    EXPECT_EQ(ours.world.getNonStaticRigidBodies().size(),
              static_cast<int>(ours.bodies.size()) - 1);  // every body but the ground
}

}  // namespace
