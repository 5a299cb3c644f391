// The cost of each Bullet step pass the physics world replaces, in Bullet's own world and in ours,
// on the bodies of a large battle's physics: 3,000 shots in flight (bodies that meet nothing,
// each carrying a trigger the engine's sync moves), 1,500 walking units (kinematic capsules, moved
// with their bounds), 2,000 sleeping scenery solids and 150 limp ragdolls of 8 limbs on cone-twist
// joints; 60 shots go back to their pool and fly again each step. Each pass's time per step is
// reported as a counter (microseconds), and so is the pool's removing and re-adding;
// integrateTransforms, Bullet's own in both worlds, is timed beside them for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/Broadphase.h"
#include "engine/physics/BulletStepOverrides.h"

namespace {

using engine::detail::DynamicsWorld;
using engine::detail::SplitBroadphase;

// The values index both `kPassNames` and `Timed::spent`, so a new pass goes before `kPassCount`
// and its counter name at the same position in the array.
enum Pass { kKinematic, kDamping, kSweeps, kBounds, kSolve, kIntegrate, kPassCount };
const char* const kPassNames[kPassCount] = {"saveKinematicState_us", "predictMotion_us",
                                            "predictiveContacts_us", "updateAabbs_us",
                                            "solveConstraints_us",   "integrateTransforms_us"};

// Wraps every replaced pass of `World` with a clock.
template <class World>
class Timed final : public World {
public:
    using World::World;
    double spent[kPassCount] = {};

    // Bullet reaches these overrides by virtual call from inside `stepSimulation`. The `World::`
    // qualifier calls the wrapped world's pass directly; a plain call would come back here and
    // recurse without end.
    void updateAabbs() override {
        Time(kBounds, [this] { World::updateAabbs(); });
    }
    void solveConstraints(btContactSolverInfo& info) override {
        Time(kSolve, [this, &info] { World::solveConstraints(info); });
    }

protected:
    void saveKinematicState(btScalar dt) override {
        Time(kKinematic, [this, dt] { World::saveKinematicState(dt); });
    }
    void predictUnconstraintMotion(btScalar dt) override {
        Time(kDamping, [this, dt] { World::predictUnconstraintMotion(dt); });
    }
    // Bullet's own version sweeps only bodies with a nonzero CCD motion threshold. No body here
    // sets one, so in that world this times the walk over the bodies and not the sweeps.
    void createPredictiveContacts(btScalar dt) override {
        Time(kSweeps, [this, dt] { World::createPredictiveContacts(dt); });
    }
    void integrateTransforms(btScalar dt) override {
        Time(kIntegrate, [this, dt] { World::integrateTransforms(dt); });
    }

private:
    template <class F>
    void Time(Pass p, F&& f) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        spent[p] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                        .count();
    }
};

// One battle's bodies in a world of type `World`. Positions and velocities come from index and
// step formulas, with no random source, so both worlds start from the same field. The world keeps
// raw pointers to the dispatcher, broadphase, solver and config, which are therefore declared
// before it.
template <class World>
struct Field {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    SplitBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    Timed<World> world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape ground{btVector3(120, 1, 120)};
    btBoxShape crate{btVector3(0.6f, 0.6f, 0.6f)};
    btCapsuleShape unit{0.35f, 1.1f};
    btCapsuleShape limb{0.1f, 0.3f};
    btSphereShape shotBody{0.05f};
    btSphereShape shotTrigger{0.1f};
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // scenery and shot triggers
    std::vector<std::unique_ptr<btRigidBody>> units, shots, limbs;
    std::vector<btCollisionObject*> triggers;
    std::vector<std::unique_ptr<btConeTwistConstraint>> joints;
    int step = 0;
    double pooling = 0.0;  // microseconds spent taking shots out of the world and back in

    Field() {
        // With this off, Bullet's `updateAabbs` skips inactive objects, so the sleeping crates
        // cost it no bounds update.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        Static(&ground, btVector3(0, -1, 0), false);
        for (int i = 0; i < 2000; ++i)
            Static(&crate, btVector3(Spread(i, 110), 0.6f, Spread(i * 7 + 3, 110)), false);
        for (int i = 0; i < 1500; ++i) {
            units.push_back(Body(0.0f, &unit, UnitAt(i, 0)));
            btRigidBody& u = *units.back();
            // Mass 0 made the body static; this replaces that flag. It has to happen before
            // `addRigidBody`, which puts static bodies to sleep and leaves them out of the list
            // the step passes walk.
            u.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            u.setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(&u);
        }
        for (int i = 0; i < 3000; ++i) {
            shots.push_back(Body(0.05f, &shotBody, btVector3(0, 1, 0)));
            triggers.push_back(Static(&shotTrigger, btVector3(0, 1, 0), true));
            // `Fire` reads `shots[i]` and gives the body its real start, so it comes after the
            // push. A shot and its trigger share the index `i`.
            Fire(i);
        }
        for (int r = 0; r < 150; ++r)
            Ragdoll(btVector3(Spread(r, 80), 1.0f, Spread(r * 5 + 1, 80)));
    }
    // Members are destroyed in reverse order, bodies before the world, so everything is taken out
    // of the world here first. Joints go before bodies because removing a joint updates the
    // constraint lists of both its bodies.
    ~Field() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto* list : {&units, &shots, &limbs})
            for (auto& b : *list) world.removeRigidBody(b.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    // A repeatable scatter within -half..half: the same index gives the same place. `Spread(0,
    // 110)` is 110 * sin(78.233), about 33.2.
    static float Spread(int i, float half) {
        return half * std::sin(static_cast<float>(i) * 12.9898f + 78.233f);
    }
    // A unit sways up to 0.5 along x around a fixed spot, its phase shifted by its index; one step
    // moves it at most 0.01. The height 0.9 is half the capsule (0.55 + 0.35), so it stands on the
    // ground at y = 0.
    static btVector3 UnitAt(int i, int step) {
        const float t = 0.02f * static_cast<float>(step) + static_cast<float>(i);
        return btVector3(Spread(i, 100) + 0.5f * std::sin(t), 0.9f, Spread(i * 3 + 2, 100));
    }
    btCollisionObject* Static(btCollisionShape* shape, const btVector3& at, bool trigger) {
        objects.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *objects.back();
        o.setCollisionShape(shape);
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                            (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        o.forceActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        // Everything but the static group. Bullet files kinematic bodies under that group too, so
        // triggers pair with the limbs but not with units, crates or ground.
        world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        return &o;
    }
    // The body is returned outside the world, so that callers can set flags, damping or a start
    // position before adding it.
    std::unique_ptr<btRigidBody> Body(float mass, btCollisionShape* shape, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        return std::make_unique<btRigidBody>(info);
    }
    // A pooled shot leaves and comes back with a new flight; it meets nothing itself.
    void Fire(int i) {
        btRigidBody& b = *shots[i];
        if (b.isInWorld()) world.removeRigidBody(&b);
        b.setWorldTransform(btTransform(btQuaternion::getIdentity(), UnitAt(i, step)));
        // `setWorldTransform` leaves the interpolation transform where the last flight ended, so
        // it is moved as well.
        b.setInterpolationWorldTransform(b.getWorldTransform());
        b.setLinearVelocity(btVector3(Spread(i + step, 1), 0.2f, 1.0f).normalized() * 40.0f);
        b.setAngularVelocity(btVector3(0, 0, 0));
        // Group and mask 0 match no other object, so the broadphase forms no pairs for the shot.
        world.addRigidBody(&b, 0, 0);
    }
    void Ragdoll(const btVector3& at) {
        btRigidBody* below = nullptr;
        for (int l = 0; l < 8; ++l) {
            limbs.push_back(Body(1.0f, &limb, at + btVector3(0, 0.4f * static_cast<float>(l), 0)));
            btRigidBody& b = *limbs.back();
            b.setDamping(0.05f, 0.3f);
            world.addRigidBody(&b);
            if (below) {
                // Limbs sit 0.4 apart, so +0.2 on the lower and -0.2 on the upper are the same
                // point: for the first pair, 1.0 + 0.2 = 1.4 - 0.2.
                btTransform fa(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0));
                btTransform fb(btQuaternion::getIdentity(), btVector3(0, -0.2f, 0));
                joints.push_back(std::make_unique<btConeTwistConstraint>(*below, b, fa, fb));
                joints.back()->setLimit(0.6f, 0.4f, 0.3f);
                // `true` turns off collision between the two joined limbs; their capsules are 0.5
                // long and overlap by 0.1.
                world.addConstraint(joints.back().get(), true);
            }
            // The pointer survives growth of `limbs`, since the vector holds owners of heap bodies
            // and not the bodies themselves.
            below = &b;
        }
    }
    // The engine's frame: units walk, shot triggers follow their shots, old shots come back.
    void Step() {
        for (size_t i = 0; i < units.size(); ++i) {
            units[i]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), UnitAt(static_cast<int>(i), step)));
            // Called directly and not through `updateAabbs`, so this time is in the benchmark's
            // step time but not in `updateAabbs_us`.
            world.updateSingleAabb(units[i].get());
        }
        for (size_t i = 0; i < shots.size(); ++i) {
            triggers[i]->setWorldTransform(shots[i]->getWorldTransform());
            world.updateSingleAabb(triggers[i]);
        }
        // Shots return in blocks of 60, so each flies 3000 / 60 = 50 steps, or 1 s. Step 51 gives
        // 3060 % 3000 = 60. The shot count must stay a multiple of 60, or `firstBack + k` could
        // run past the end.
        const int firstBack = (step * 60) % static_cast<int>(shots.size());
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 60; ++k) Fire(firstBack + k);
        pooling += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                       .count();
        // With 0 substeps allowed, Bullet takes the given time as one variable step, so each pass
        // total divides evenly by the number of `Step` calls.
        world.stepSimulation(0.02f, 0, 0.02f);
        ++step;
    }
};

template <class World>
void BM_StepPasses(benchmark::State& state) {
    Field<World> field;
    for (int i = 0; i < 20; ++i) field.Step();  // ragdolls land, pairs form
    // Clears what the warm-up added, so the averages below cover the timed steps alone.
    // `field.step` runs on, so the pool rotation continues from shot 20 * 60 = 1200.
    for (double& s : field.world.spent) s = 0.0;
    field.pooling = 0.0;
    int steps = 0;
    for (auto _ : state) {
        field.Step();
        ++steps;
    }
    double passes = 0.0;
    for (int p = 0; p < kPassCount; ++p) {
        state.counters[kPassNames[p]] = field.world.spent[p] / steps;
        passes += field.world.spent[p];
    }
    // The sum includes `integrateTransforms` but not the rest of the step, such as the narrow
    // phase, nor the pooling, so it stays below the reported time per iteration.
    state.counters["passes_us"] = passes / steps;
    state.counters["shotsBackAndOut_us"] = field.pooling / steps;
}
BENCHMARK(BM_StepPasses<btDiscreteDynamicsWorld>)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StepPasses<DynamicsWorld>)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
