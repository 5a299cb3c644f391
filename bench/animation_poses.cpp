// What the soldiers' animation costs per frame, posed every frame (a window draws every frame) and
// posed on demand (headless: the state machines advance, the bones wait for a reader).
//
//   BM_SoldierAnimation/N/mode   N primitive soldiers walking their run cycle, one 1/300 s frame
//                                per iteration. mode 0: on demand, no reader; 1: on demand, every
//                                soldier's pose read once per 0.02 s physics step (six frames), as
//                                if every unit fired a posed muzzle that often; 2: every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "content/PrimitiveSoldier.h"
#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Parallel.h"

using namespace engine;

namespace {

void BM_SoldierAnimation(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    const Parallel::ScopedWorkers oneCore(1);  // the reference workload's one core
    Engine::Reset();
    const int soldiers = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    std::vector<Animator*> animators;
    for (int i = 0; i < soldiers; ++i) {
        GameObject* root = GameObject::Create("Soldier");
        root->transform()->SetPosition(
            {static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)});
        animators.push_back(game::BuildPrimitiveSoldier(*root->transform(), game::PoliceLook(),
                                                        game::SoldierGear::Gun)
                                .Animator);
    }
    Engine& e = Engine::Get();
    e.Service<AnimationService>().PoseEveryFrame = mode == 2;
    e.RunFrames(2, 1.0f / 300.0f);  // start: rigs bound
    for (Animator* a : animators) a->Play("Chase");
    long long frame = 0;
    for (auto _ : state) {
        e.Frame(1.0f / 300.0f);
        if (mode == 1 && ++frame % 6 == 0)
            for (Animator* a : animators) a->SyncPose();
    }
    state.SetItemsProcessed(state.iterations() * soldiers);
    Engine::Reset();
}

}  // namespace

BENCHMARK(BM_SoldierAnimation)->ArgsProduct({{4000}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
