// Unit battles: N melee soldiers against N on a flat field, started and run for 10 simulated
// seconds at a fixed frame time of 1/300 s (the rate the battle manager asks for), reporting wall
// time per simulated frame; and the nearest-enemy search over 2,000 enemies.
//
// The soldiers strike with real melee weapons, so the armies thin out over the run; the counters
// say what share of all units is still alive and what share is attacking at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "content/UnitFieldBuilder.h"
#include "content/UnitTemplates.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "game/battle/NPCManager.h"
#include "game/state/GameManager.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"

namespace {

constexpr float kFrame = 1.0f / 300.0f;

void RegisterBenchTemplates() {
    static bool done = false;
    if (done) return;
    done = true;
    game::UnitTemplateDesc soldier;
    soldier.Name = "bench_soldier";
    soldier.Role = game::UnitRole::Melee;
    soldier.AttackRange = 8.0f;
    soldier.AttackDelay = 6.0f;
    game::RegisterUnitTemplate(soldier);
    soldier.Name = "bench_soldier_still";  // no navigation: for the search alone
    soldier.Navigation = false;
    game::RegisterUnitTemplate(soldier);
    engine::Templates::Register("bench_marker", [](engine::GameObject&) {});
}

game::NPCManager* NewBattlefield(bool withField) {
    engine::Debug::SetConsoleEnabled(false);
    engine::Engine::Reset();
    engine::Random::InitState(1);
    game::GameManager::ResetForTests();
    RegisterBenchTemplates();
    if (withField) game::BuildFlatField(200.0f);
    auto* manager = engine::GameObject::Create("BattleManager")->AddComponent<game::NPCManager>();
    engine::Engine::Get().RunFrames(1, kFrame);
    return manager;
}

// A block of n units of `team`, 1.5 apart, its front row `gap` / 2 from the middle line.
std::vector<game::NPCBehaviour*> Army(const char* templ, game::NPCTeams team, int n, float gap) {
    std::vector<game::NPCBehaviour*> out;
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    const float side = team == game::NPCTeams::TeamA ? -1.0f : 1.0f;
    for (int i = 0; i < n; ++i) {
        const float x =
            (static_cast<float>(i % columns) - 0.5f * static_cast<float>(columns)) * 1.5f;
        const float z = side * (0.5f * gap + 1.5f * static_cast<float>(i / columns));
        engine::GameObject* go = engine::Instantiate(engine::Templates::Find(templ), {x, 0, z},
                                                     engine::Quat::Identity());
        auto* unit = go->GetComponent<game::NPCBehaviour>();
        unit->Team = team;
        unit->AttackRange = 8.0f;
        unit->AttackDelay = 6.0f;
        go->GetComponent<game::NPCMovement>()->MoveSpeed = 3.5f;
        out.push_back(unit);
    }
    return out;
}

void BM_Battle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    constexpr int kFrames = 3000;  // 10 simulated seconds
    double wallSeconds = 0.0;
    double attacking = 0.0;
    double alive = 0.0;
    for (auto _ : state) {
        game::NPCManager* manager = NewBattlefield(true);
        Army("bench_soldier", game::NPCTeams::TeamA, n, 20.0f);
        Army("bench_soldier", game::NPCTeams::TeamB, n, 20.0f);
        engine::Engine::Get().RunFrames(2, kFrame);  // first activation: everyone registers
        manager->StartBattle();
        const auto start = std::chrono::steady_clock::now();
        engine::Engine::Get().RunFrames(kFrames, kFrame);
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // How much of the armies reached an enemy: the share of units in their attack state.
        int inAttack = 0;
        for (const auto* list : {&manager->TeamA_NPC, &manager->TeamB_NPC})
            for (const game::NPCs& e : *list)
                if (e.AI && e.AI->NPC_State && e.AI->NPC_State->State == game::NPCStates::Attack)
                    ++inAttack;
        attacking += static_cast<double>(inAttack) / (2.0 * n);
        alive += static_cast<double>(manager->TeamACount + manager->TeamBCount) / (2.0 * n);
        engine::Engine::Reset();
    }
    const double perFrame = wallSeconds / static_cast<double>(state.iterations() * kFrames);
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["wall_fps"] = 1.0 / perFrame;
    state.counters["units"] = 2.0 * n;
    state.counters["attacking"] = attacking / static_cast<double>(state.iterations());
    state.counters["alive"] = alive / static_cast<double>(state.iterations());
}

void BM_FindNearestNPC(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    game::NPCManager* manager = NewBattlefield(false);
    Army("bench_soldier_still", game::NPCTeams::TeamB, n, 20.0f);
    game::NPCBehaviour* searcher = Army("bench_soldier_still", game::NPCTeams::TeamA, 1, 0.0f)[0];
    engine::Engine::Get().RunFrames(2, kFrame);
    engine::Transform* self = searcher->Self.Get();
    int64_t calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager->FindNearestNPC(game::NPCTeams::TeamA, self, searcher,
                                                         !searcher->NPCAttackers.empty()));
        // Every search appends its improvements to the searcher's list, as in a battle; keep
        // the list short so the measurement stays about the scan.
        if ((++calls & 1023) == 0) searcher->NPCAttackers.clear();
    }
    state.SetItemsProcessed(state.iterations() * n);
    engine::Engine::Reset();
}

}  // namespace

BENCHMARK(BM_Battle)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(
    benchmark::kSecond);
BENCHMARK(BM_FindNearestNPC)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
