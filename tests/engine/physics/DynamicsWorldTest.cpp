// The world's own step passes (BulletStepOverrides) must leave every body exactly where Bullet's
// own world leaves it: both are stepped side by side on the same small battle and compared bit
// for bit after every step.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/Broadphase.h"
#include "engine/physics/BulletStepOverrides.h"

namespace {

using engine::detail::DynamicsWorld;
using engine::detail::SplitBroadphase;

constexpr float kStep = 0.02f;
constexpr int kShots = 48;
constexpr int kUnits = 16;
constexpr int kRagdolls = 8;
constexpr int kLimbs = 4;
constexpr int kShotLife = 45;      // steps a shot flies before it goes back to its pool
constexpr int kRagdollEvery = 40;  // steps between two deaths
constexpr int kRagdollLife = 150;  // steps a ragdoll lies before it leaves the world

// A deterministic number in [lo, hi) from a few integers, the same in both worlds.
float Hash(int a, int b, float lo, float hi) {
    uint32_t h = static_cast<uint32_t>(a) * 0x9E3779B1u ^ static_cast<uint32_t>(b) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return lo + (hi - lo) * static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

struct Settings {
    const char* name;
    int substeps = 1;           // fixed steps per stepSimulation call
    bool removeInside = false;  // shots that hit go back from the internal tick callback
    int minimumBatch = -1;      // the solver's minimum batch size; -1 keeps Bullet's default
    bool splitIslands = true;
};

// A battle in miniature, built the way the engine builds its world: static scenery as collision
// objects, walking units as kinematic capsules whose bounds are updated as they are moved, shots
// from a pool (some swept, some meeting nothing, as a shot that only carries triggers), ragdolls
// of capsules joined by cone-twist joints that fall, lie and leave.
template <class World>
struct Battle {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    SplitBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(40, 1, 40)};
    btBoxShape crateShape{btVector3(0.8f, 0.8f, 0.8f)};
    btCapsuleShape unitShape{0.35f, 1.1f};
    btSphereShape shotShape{0.06f};
    btCapsuleShape limbShape{0.12f, 0.35f};
    std::vector<std::unique_ptr<btCollisionObject>> scenery;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // every body, in creation order
    std::vector<std::unique_ptr<btConeTwistConstraint>> joints;
    std::vector<int> units, shots, freeShots, shotAge;
    std::vector<int> ragdollFirst;  // first limb of each ragdoll; -1 before it dies
    Settings settings;
    int step = 0;
    // What the scene went through, so a quiet run cannot pass for a checked one.
    int hits = 0, removedInside = 0, swept = 0, sleeping = 0, jointSteps = 0;

    explicit Battle(const Settings& s) : settings(s) {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        if (s.minimumBatch >= 0) world.getSolverInfo().m_minimumSolverBatchSize = s.minimumBatch;
        world.getSimulationIslandManager()->setSplitIslands(s.splitIslands);
        if (s.removeInside) world.setInternalTickCallback(&Battle::OnTick, this);
        AddScenery(&groundShape, btVector3(0, -1, 0));
        for (int i = 0; i < 8; ++i)
            AddScenery(&crateShape, btVector3(Hash(i, 1, -10, 10), 0.8f, Hash(i, 2, -3, 3)));
        for (int i = 0; i < kUnits; ++i) {
            units.push_back(MakeBody(0.0f, &unitShape, UnitPosition(i, 0), true));
            world.addRigidBody(bodies.back().get());
        }
        for (int i = 0; i < kShots; ++i) {
            shots.push_back(MakeBody(0.05f, &shotShape, btVector3(0, -50, 0), false));
            if (i % 4 == 1) {  // guarded shots sweep their motion
                bodies.back()->setCcdMotionThreshold(0.03f);
                bodies.back()->setCcdSweptSphereRadius(0.05f);
            }
            bodies.back()->setDamping(0.02f, 0.1f);
            freeShots.push_back(kShots - 1 - i);
        }
        shotAge.assign(kShots, -1);
        ragdollFirst.assign(kRagdolls, -1);
        // Crates out of the line of fire, which settle and fall asleep.
        for (int i = 0; i < 3; ++i) {
            MakeBody(2.0f, &crateShape, btVector3(3.0f * static_cast<float>(i), 1.5f, 15.0f),
                     false);
            world.addRigidBody(bodies.back().get());
        }
    }
    ~Battle() {
        for (auto& j : joints)
            if (j) world.removeConstraint(j.get());
        for (auto& b : bodies)
            if (b->isInWorld()) world.removeRigidBody(b.get());
        for (auto& o : scenery) world.removeCollisionObject(o.get());
    }

    void AddScenery(btCollisionShape* shape, const btVector3& at) {
        scenery.push_back(std::make_unique<btCollisionObject>());
        scenery.back()->setCollisionShape(shape);
        scenery.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // Scenery sleeps, as the engine's static solids do: no world pass looks at its bounds.
        scenery.back()->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(scenery.back().get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    // A kinematic body gets its flags before it enters the world, as the engine's do.
    int MakeBody(float mass, btCollisionShape* shape, const btVector3& at, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& b = *bodies.back();
        if (kinematic) {
            b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setActivationState(DISABLE_DEACTIVATION);
        }
        return static_cast<int>(bodies.size()) - 1;
    }
    static btVector3 UnitPosition(int i, int step) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const float t = 0.03f * static_cast<float>(step) + static_cast<float>(i);
        return btVector3(static_cast<float>(i / 2) * 1.5f - 6.0f + 0.6f * std::sin(t), 0.9f,
                         side * (4.0f - 0.02f * static_cast<float>(step % 200)));
    }

    // What the engine's frame does before the step: units walk (their bounds follow at once),
    // units fire pooled shots, someone dies and becomes a ragdoll, old ragdolls leave.
    void BeforeStep() {
        for (int i = 0; i < kUnits; ++i) {
            btRigidBody& u = *bodies[units[i]];
            btTransform t = u.getWorldTransform();
            t.setOrigin(UnitPosition(i, step));
            t.setRotation(btQuaternion(btVector3(0, 1, 0), 0.01f * static_cast<float>(step + i)));
            u.setWorldTransform(t);
            world.updateSingleAabb(&u);
        }
        for (int k = 0; k < 2 && !freeShots.empty(); ++k) Fire(step * 2 + k);
        if (step % kRagdollEvery == 5 && step / kRagdollEvery < kRagdolls)
            SpawnRagdoll(step / kRagdollEvery);
        for (int r = 0; r < kRagdolls; ++r)
            if (ragdollFirst[r] >= 0 && step == r * kRagdollEvery + 5 + kRagdollLife)
                RemoveRagdoll(r);
    }
    void Fire(int n) {
        const int s = freeShots.back();
        freeShots.pop_back();
        btRigidBody& b = *bodies[shots[s]];
        const int from = n % kUnits, to = (n * 7 + 1) % kUnits;
        const btVector3 a = UnitPosition(from, step) + btVector3(0, 0.5f, 0);
        btVector3 dir = UnitPosition(to, step) - a + btVector3(Hash(n, 3, -1, 1), 0.4f, 0);
        if (from % 2 == to % 2) dir = btVector3(Hash(n, 4, -1, 1), 0.3f, from % 2 ? -1.0f : 1.0f);
        dir.normalize();
        b.setWorldTransform(btTransform(btQuaternion::getIdentity(), a + dir * 0.6f));
        b.setInterpolationWorldTransform(b.getWorldTransform());
        b.setLinearVelocity(dir * Hash(n, 5, 30, 60));
        b.setAngularVelocity(btVector3(0, Hash(n, 6, -20, 20), 0));
        b.clearForces();
        b.setHitFraction(1.0f);
        b.activate(true);
        // Every fifth shot meets nothing: a shot that only carries its triggers along.
        if (s % 5 == 3)
            world.addRigidBody(&b, 0, 0);
        else
            world.addRigidBody(&b);
        shotAge[s] = 0;
    }
    void ReturnShot(int s) {
        world.removeRigidBody(bodies[shots[s]].get());
        freeShots.push_back(s);
        shotAge[s] = -1;
    }
    void SpawnRagdoll(int r) {
        const btVector3 at(Hash(r, 7, -5, 5), 1.5f + Hash(r, 8, 0, 2), Hash(r, 9, -2, 2));
        ragdollFirst[r] = static_cast<int>(bodies.size());
        for (int l = 0; l < kLimbs; ++l) {
            MakeBody(0.8f + 0.3f * static_cast<float>(l), &limbShape,
                     at + btVector3(0, 0.5f * static_cast<float>(l), 0), false);
            btRigidBody& b = *bodies.back();
            b.setLinearVelocity(btVector3(Hash(r, l, -4, 4), Hash(r, l + 10, 0, 3), 0));
            b.setAngularVelocity(btVector3(Hash(r, l + 20, -6, 6), 0, Hash(r, l + 30, -6, 6)));
            b.setDamping(0.05f, 0.3f);
            world.addRigidBody(&b);
            if (l == 0) continue;
            btRigidBody& below = *bodies[bodies.size() - 2];
            btTransform fa, fb;
            fa.setIdentity();
            fb.setIdentity();
            fa.setOrigin(btVector3(0, 0.25f, 0));
            fb.setOrigin(btVector3(0, -0.25f, 0));
            joints.push_back(std::make_unique<btConeTwistConstraint>(below, b, fa, fb));
            joints.back()->setLimit(0.6f, 0.4f, 0.3f);
            world.addConstraint(joints.back().get(), true);
        }
    }
    // A ragdoll leaves with its joints, as the engine's does once it has lain long enough.
    void RemoveRagdoll(int r) {
        for (int l = 0; l < kLimbs; ++l) {
            btRigidBody* b = bodies[ragdollFirst[r] + l].get();
            for (auto& j : joints)
                if (j && (&j->getRigidBodyA() == b || &j->getRigidBodyB() == b)) {
                    world.removeConstraint(j.get());
                    j.reset();
                }
            world.removeRigidBody(b);
        }
    }
    // A shot that touched anything goes back to its pool.
    void ReturnShotsThatHit() {
        std::vector<int> gone;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            for (int s = 0; s < kShots; ++s)
                if (shotAge[s] >= 0 && (m->getBody0() == bodies[shots[s]].get() ||
                                        m->getBody1() == bodies[shots[s]].get()))
                    gone.push_back(s);
        }
        std::sort(gone.begin(), gone.end());
        gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
        for (int s : gone) ReturnShot(s);
        hits += static_cast<int>(gone.size());
    }
    static void OnTick(btDynamicsWorld* w, btScalar) {
        auto* self = static_cast<Battle*>(w->getWorldUserInfo());
        const int before = self->hits;
        self->CountSwept();
        self->ReturnShotsThatHit();
        self->removedInside += self->hits - before;
    }
    void AfterStep() {
        if (!settings.removeInside) {
            CountSwept();
            ReturnShotsThatHit();
        }
        for (int s = 0; s < kShots; ++s)
            if (shotAge[s] >= 0 && ++shotAge[s] > kShotLife) ReturnShot(s);
        for (auto& b : bodies)
            if (b->isInWorld()) sleeping += b->getActivationState() == ISLAND_SLEEPING;
        jointSteps += world.getNumConstraints() > 0;
    }
    void CountSwept() {
        for (int s = 0; s < kShots; ++s)
            if (shotAge[s] >= 0) swept += bodies[shots[s]]->getHitFraction() < 1.0f;
    }
    void Step() {
        BeforeStep();
        world.stepSimulation(kStep * static_cast<float>(settings.substeps), settings.substeps,
                             kStep);
        AfterStep();
        ++step;
    }
};

uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}
bool Same(const btVector3& a, const btVector3& b) {
    return Bits(a.x()) == Bits(b.x()) && Bits(a.y()) == Bits(b.y()) && Bits(a.z()) == Bits(b.z());
}
bool Same(const btTransform& a, const btTransform& b) {
    return Same(a.getOrigin(), b.getOrigin()) && Same(a.getBasis()[0], b.getBasis()[0]) &&
           Same(a.getBasis()[1], b.getBasis()[1]) && Same(a.getBasis()[2], b.getBasis()[2]);
}

// Every body's poses, velocities, activation and hit fraction, bit for bit.
template <class A, class B>
::testing::AssertionResult SameBodies(const Battle<A>& plain, const Battle<B>& ours) {
    if (plain.bodies.size() != ours.bodies.size())
        return ::testing::AssertionFailure() << "the battles made different numbers of bodies";
    for (size_t i = 0; i < plain.bodies.size(); ++i) {
        const btRigidBody& a = *plain.bodies[i];
        const btRigidBody& b = *ours.bodies[i];
        const char* what = nullptr;
        if (a.isInWorld() != b.isInWorld())
            what = "being in the world";
        else if (!Same(a.getWorldTransform(), b.getWorldTransform()))
            what = "pose";
        else if (!Same(a.getInterpolationWorldTransform(), b.getInterpolationWorldTransform()))
            what = "interpolation pose";
        else if (!Same(a.getLinearVelocity(), b.getLinearVelocity()))
            what = "linear velocity";
        else if (!Same(a.getAngularVelocity(), b.getAngularVelocity()))
            what = "angular velocity";
        else if (!Same(a.getInterpolationLinearVelocity(), b.getInterpolationLinearVelocity()) ||
                 !Same(a.getInterpolationAngularVelocity(), b.getInterpolationAngularVelocity()))
            what = "interpolation velocity";
        else if (a.getActivationState() != b.getActivationState() ||
                 Bits(a.getDeactivationTime()) != Bits(b.getDeactivationTime()))
            what = "activation";
        else if (Bits(a.getHitFraction()) != Bits(b.getHitFraction()))
            what = "hit fraction";
        if (what) return ::testing::AssertionFailure() << "body " << i << ": " << what;
    }
    return ::testing::AssertionSuccess();
}

void PrintTo(const Settings& s, std::ostream* os) {
    *os << s.name;
}

class DynamicsWorldTest : public ::testing::TestWithParam<Settings> {};

TEST_P(DynamicsWorldTest, EveryBodyEndsEachStepBitForBitWhereBulletsOwnWorldLeavesIt) {
    Battle<btDiscreteDynamicsWorld> plain(GetParam());
    Battle<DynamicsWorld> ours(GetParam());
    for (int step = 0; step < 400; ++step) {
        plain.Step();
        ours.Step();
        ASSERT_TRUE(SameBodies(plain, ours)) << "after step " << step;
        ASSERT_EQ(plain.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds())
            << "after step " << step;
    }
    EXPECT_GT(ours.hits, 20) << "shots hardly hit anything: contacts and removals went untested";
    EXPECT_GT(ours.swept, 0) << "no swept shot was ever clamped: the sweep went untested";
    EXPECT_GT(ours.sleeping, 0) << "nothing ever fell asleep: deactivation went untested";
    EXPECT_GT(ours.jointSteps, 100) << "joints were rarely in the world";
    if (GetParam().removeInside) {
        EXPECT_GT(ours.removedInside, 0) << "no shot left from inside the step";
    }
    EXPECT_GT(ours.bodies[ours.units[0]]->getLinearVelocity().length(), 0.1f)
        << "the units' velocities were never derived: the kinematic pass went untested";
}

INSTANTIATE_TEST_SUITE_P(Scenes, DynamicsWorldTest,
                         ::testing::Values(Settings{"OneStepPerFrame"},
                                           Settings{"SubstepsShotsLeaveInsideTheStep", 3, true},
                                           Settings{"EachIslandSolvedAlone", 1, false, 1},
                                           Settings{"IslandsNotSplit", 1, false, -1, false}),
                         [](const ::testing::TestParamInfo<Settings>& info) {
                             return std::string(info.param.name);
                         });

TEST(DynamicsWorldBodyList, BodiesLeaveWithoutLosingOrRepeatingAny) {
    Battle<DynamicsWorld> ours(Settings{"list"});
    for (int step = 0; step < 300; ++step) {
        ours.Step();
        const auto& list = ours.world.getNonStaticRigidBodies();
        int listed = 0;
        for (const auto& b : ours.bodies) {
            if (!b->isInWorld()) {
                ASSERT_EQ(b->getUserIndex2(), -1) << "a body out of the world keeps a place";
                continue;
            }
            ++listed;
            ASSERT_LT(b->getUserIndex2(), list.size());
            ASSERT_EQ(list[b->getUserIndex2()], b.get()) << "a body's place is out of date";
        }
        ASSERT_EQ(list.size(), listed) << "after step " << step;
    }
}

}  // namespace
