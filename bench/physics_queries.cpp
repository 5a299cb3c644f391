// Physics query and step costs with 4,000 unit colliders on a 200 x 200 ground: ray casts from the
// camera, sphere overlaps by team mask (explosions), and a fixed step while 1,000 units walk.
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

}  // namespace

BENCHMARK_MAIN();
