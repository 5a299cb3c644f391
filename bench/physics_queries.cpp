// Physics query and step costs with 4,000 unit colliders on a 200 x 200 ground: ray casts from the
// camera, sphere overlaps by team mask (explosions), and a fixed step while 1,000 units walk; and
// a battle's step: 4,000 walking unit colliders with 2,000 pooled shots flying among them.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

std::vector<GameObject*> BuildField(int units) {
    Engine::Reset();
    Debug::SetConsoleEnabled(false);
    Random::InitState(11);
    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(Layers::kGround);
    ground->AddComponent<MeshCollider>()->SetMesh(PhysicsMesh::Plane(200, 200, 20, 20));
    std::vector<GameObject*> out;
    for (int i = 0; i < units; ++i) {
        GameObject* u = GameObject::Create("Unit");
        u->SetLayer(i % 2 ? Layers::kTeamB : Layers::kTeamA);
        u->transform()->SetPosition(
            {Random::Range(-95.0f, 95.0f), 0.0f, Random::Range(-95.0f, 95.0f)});
        if (i % 3 == 0) {
            u->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
            u->GetComponent<BoxCollider>()->SetCenter({0, 1, 0});
        } else {
            auto* c = u->AddComponent<CapsuleCollider>();
            c->SetCenter({0, 1, 0});
        }
        out.push_back(u);
    }
    PhysicsWorld::Current().FixedStep(0.02f);
    return out;
}

void BM_RaycastFromCamera(benchmark::State& state) {
    BuildField(4000);
    std::vector<Ray> rays;
    for (int i = 0; i < 1024; ++i) {
        const Vector3 aim(Random::Range(-90.0f, 90.0f), 0.0f, Random::Range(-90.0f, 90.0f));
        const Vector3 eye(0, 60, -120);
        rays.emplace_back(eye, aim - eye);
    }
    RaycastHit hit;
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Physics::Raycast(rays[k++ & 1023], INFINITY, LayerMask::kAll, hit));
}
BENCHMARK(BM_RaycastFromCamera)->Unit(benchmark::kMicrosecond);

// As from a contact callback, or with AutoSyncTransforms off.
void BM_RaycastNoSync(benchmark::State& state) {
    BuildField(4000);
    PhysicsWorld::Current().AutoSyncTransforms = false;
    RaycastHit hit;
    const Ray r({0, 60, -120}, {0, -0.5f, 1});
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::Raycast(r, INFINITY, LayerMask::kAll, hit));
}
BENCHMARK(BM_RaycastNoSync)->Unit(benchmark::kMicrosecond);

// Arg 1 = 1: synced first (a query from frame code); 0: as from a contact callback (no sync).
void BM_OverlapSphere(benchmark::State& state) {
    BuildField(4000);
    PhysicsWorld::Current().AutoSyncTransforms = state.range(1) != 0;
    const float radius = static_cast<float>(state.range(0));
    std::vector<Collider*> found;
    size_t total = 0, calls = 0;
    for (auto _ : state) {
        const Vector3 c(Random::Range(-90.0f, 90.0f), 1.0f, Random::Range(-90.0f, 90.0f));
        total += static_cast<size_t>(
            Physics::OverlapSphere(c, radius, LayerMask::Bit(Layers::kTeamB), found));
        ++calls;
    }
    state.counters["found"] = calls ? static_cast<double>(total) / calls : 0.0;
}
BENCHMARK(BM_OverlapSphere)
    ->Args({3, 1})
    ->Args({10, 1})
    ->Args({3, 0})
    ->Args({10, 0})
    ->Unit(benchmark::kMicrosecond);

// One physics step with 4,000 static unit colliders, 1,000 of them moved since the last step.
void BM_StepWithWalkingUnits(benchmark::State& state) {
    auto units = BuildField(4000);
    PhysicsWorld& world = PhysicsWorld::Current();
    for (auto _ : state) {
        for (size_t i = 0; i < 1000; ++i)
            units[i]->transform()->SetPosition(units[i]->transform()->position() +
                                               Vector3(0.01f, 0, 0));
        world.FixedStep(0.02f);
    }
}
BENCHMARK(BM_StepWithWalkingUnits)->Unit(benchmark::kMillisecond);

// A battle's physics step without the battle: 2,000 unit colliders a side walking toward each
// other in ranks (teams do not meet themselves), 2,000 shots in flight (a body carrying a small
// trigger), each going back to its pool once it is past the far ranks and coming out again at its
// muzzle, as pooled projectiles do. Counters: "shots_hitting" per step (trigger entries).
class ShotCounter final : public Behaviour {
public:
    static inline long entries = 0;
    void OnTriggerEnter(Collider&) override { ++entries; }
};

void BM_BattleStep(benchmark::State& state) {
    Engine::Reset();
    Debug::SetConsoleEnabled(false);
    Random::InitState(5);
    Physics::ResetLayerCollisionMatrix();
    Physics::IgnoreLayerCollision(Layers::kTeamA, Layers::kTeamA);
    Physics::IgnoreLayerCollision(Layers::kTeamB, Layers::kTeamB);
    constexpr int kSide = 2000, kRank = 40, kShots = 2000;
    struct Walker {
        Transform* t;
        float dz;
    };
    std::vector<Walker> units;
    for (int i = 0; i < 2 * kSide; ++i) {
        const bool a = i < kSide;
        const int k = i % kSide;
        GameObject* u = GameObject::Create("Unit");
        u->SetLayer(a ? Layers::kTeamA : Layers::kTeamB);
        const float z = (12.0f + 2.0f * static_cast<float>(k / kRank)) * (a ? -1.0f : 1.0f);
        u->transform()->SetPosition({2.0f * static_cast<float>(k % kRank) - 39.0f, 0, z});
        auto* c = u->AddComponent<CapsuleCollider>();
        c->SetCenter({0, 1, 0});
        c->SetRadius(0.4f);
        units.push_back({u->transform(), (a ? 1.0f : -1.0f) * 3.0f * 0.02f});
    }
    struct Shot {
        GameObject* go;
        Rigidbody* body;
        Vector3 muzzle;
        float dir;
    };
    std::vector<Shot> shots;
    for (int i = 0; i < kShots; ++i) {
        const bool a = i % 2 == 0;
        GameObject* s = GameObject::Create("Shot");
        const Vector3 muzzle(Random::Range(-39.0f, 39.0f), 1.2f, (a ? -1.0f : 1.0f) * 14.0f);
        s->transform()->SetPosition(muzzle +
                                    Vector3(0, 0, Random::Range(0.0f, 60.0f) * (a ? 1.0f : -1.0f)));
        auto* body = s->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        auto* trigger = s->AddComponent<SphereCollider>();
        trigger->SetRadius(0.15f);
        trigger->SetIsTrigger(true);
        s->AddComponent<ShotCounter>();
        body->SetVelocity({0, 0, a ? 30.0f : -30.0f});
        shots.push_back({s, body, muzzle, a ? 1.0f : -1.0f});
    }
    PhysicsWorld& world = PhysicsWorld::Current();
    world.FixedStep(0.02f);
    ShotCounter::entries = 0;
    long steps = 0;
    for (auto _ : state) {
        for (Walker& w : units) w.t->SetPosition(w.t->position() + Vector3(0, 0, w.dz));
        world.FixedStep(0.02f);
        // Shots past the far ranks go back to the pool and come out again at their muzzle.
        for (Shot& s : shots) {
            if (s.dir * (s.go->transform()->position().z - s.muzzle.z) < 60.0f) continue;
            s.go->SetActive(false);
            s.go->transform()->SetPosition(s.muzzle);
            s.go->SetActive(true);
            s.body->SetVelocity({0, 0, 30.0f * s.dir});
        }
        ++steps;
    }
    state.counters["shots_hitting"] =
        steps ? static_cast<double>(ShotCounter::entries) / static_cast<double>(steps) : 0.0;
}
// A fixed number of steps: the armies walk through each other, so the counter depends on how far
// the battle got; 300 steps (6 s) keep it comparable between runs and builds.
BENCHMARK(BM_BattleStep)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
