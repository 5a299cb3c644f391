// The whole battle, second by second: what each second of game time costs from the first shot to
// the last body put away, against the mean of the battle's first 20 s.
//
//   BM_WholeBattle/units:N/seed:S/cap:C
//       N against N mixed armies (brawlers, riflemen, SMG gunners and grenadiers in equal parts, as
//       BM_MixedBattle), headless at 1/300 s frames on one core, to the battle's end, with at most
//       C ragdolls limp at once (the game's cap, LimpRagdolls::kMaxLimpRagdolls; 0 = no cap).
//
// Prints one line per game second: CPU milliseconds per frame, units alive, rigid bodies in the
// physics world and limp ragdolls. Counters: "first20_ms" (mean per frame over the first 20 s),
// "peak_ms" and "peak_s" (the dearest 1-s stretch and where it starts), "peak_ratio"
// (peak_ms / first20_ms; the goal is at most 1.5), "max_limp" (the most limp ragdolls at once).
//
// Timings are the CPU time of the thread running the battle (one worker: all of the frame's
// work), so that other programs on a shared machine do not land in a second's cost; give the
// load with the figures all the same (they share caches and memory bandwidth).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <vector>

#include "content/BattleCommand.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Parallel.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/units/LimpRagdolls.h"
#include "game/battle/NPCManager.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Second {
    double ms = 0.0;
    int frames = 0, alive = 0, bodies = 0, limp = 0;
};

void BM_WholeBattle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int quarter = n / 4;
    game::BattleOptions options;
    options.ArmyA = {{4, 0, quarter}, {1, 0, quarter}, {3, 0, quarter}, {13, 0, n - 3 * quarter}};
    options.ArmyB = options.ArmyA;
    options.Seed = static_cast<uint32_t>(state.range(1));
    options.MaxSeconds = 300.0f;
    engine::Debug::SetConsoleEnabled(false);
    const int framesPerSecond = static_cast<int>(1.0f / options.FrameSeconds + 0.5f);

    std::vector<Second> seconds;
    for (auto _ : state) {
        seconds.clear();
        const engine::Parallel::ScopedWorkers workers(1);
        game::BattleRun battle(options, true);
        engine::Engine& engine = engine::Engine::Get();
        engine.Service<game::LimpRagdolls>().Cap = static_cast<int>(state.range(2));
        long long frame = 0;
        while (battle.FrameDue()) {
            const double start = ThreadCpuMs();
            engine.Frame(options.FrameSeconds);
            const double ms = ThreadCpuMs() - start;
            battle.FrameRan();
            if (frame % framesPerSecond == 0) seconds.emplace_back();
            Second& s = seconds.back();
            s.ms += ms;
            ++s.frames;
            ++frame;
            if (s.frames == 1) {
                const game::BattleResult r = battle.Result();
                s.alive = r.AliveA + r.AliveB;
                s.bodies = engine::PhysicsWorld::Current().BodyCount();
                s.limp = engine.Service<game::LimpRagdolls>().Count();
            }
        }
        engine::Engine::Reset();
    }

    double first20 = 0.0;
    int first20Frames = 0, maxLimp = 0;
    size_t peak = 0;
    std::printf("seed %d: second, ms per frame, alive, bodies, limp ragdolls\n",
                static_cast<int>(state.range(1)));
    for (size_t i = 0; i < seconds.size(); ++i) {
        const Second& s = seconds[i];
        const double perFrame = s.ms / s.frames;
        if (i < 20) {
            first20 += s.ms;
            first20Frames += s.frames;
        }
        // A last stretch of a few frames says little about a second's cost.
        if (s.frames == framesPerSecond && perFrame > seconds[peak].ms / seconds[peak].frames)
            peak = i;
        if (s.limp > maxLimp) maxLimp = s.limp;
        std::printf("  %3zu %6.3f %5d %6d %4d\n", i, perFrame, s.alive, s.bodies, s.limp);
    }
    const double first20Ms = first20Frames > 0 ? first20 / first20Frames : 0.0;
    const double peakMs = seconds.empty() ? 0.0 : seconds[peak].ms / seconds[peak].frames;
    state.counters["first20_ms"] = first20Ms;
    state.counters["peak_ms"] = peakMs;
    state.counters["peak_s"] = static_cast<double>(peak);
    state.counters["peak_ratio"] = first20Ms > 0.0 ? peakMs / first20Ms : 0.0;
    state.counters["max_limp"] = maxLimp;
    state.counters["battle_s"] = static_cast<double>(seconds.size());
}
BENCHMARK(BM_WholeBattle)
    ->ArgsProduct({{2000}, {1, 2, 3, 4, 5}, {game::LimpRagdolls::kMaxLimpRagdolls, 0}})
    ->ArgNames({"units", "seed", "cap"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
