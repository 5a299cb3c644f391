// The balance report's battles on one worker and on many: the report is the same, the wall time
// should fall close to 1/N. Arg = workers (0: every core). The default set is small enough to
// run often; --benchmark_filter=Full runs the whole report of 15 characters at 5 seeds (1,050
// battles), the figure the roster is measured by.
#include <benchmark/benchmark.h>

#include <string>

#include "content/BalanceCommand.h"
#include "engine/core/Debug.h"

namespace {

void RunReport(benchmark::State& state, const std::string& characters, int seeds) {
    engine::Debug::SetConsoleEnabled(false);
    game::BalanceOptions options;
    std::string error;
    if (!game::ParseCharacterList(characters, options.Characters, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    options.Seeds = seeds;
    options.Workers = static_cast<int>(state.range(0));
    int battles = 0;
    double wall = 0.0;
    for (auto _ : state) {
        const game::BalanceReport r = game::RunBalance(options);
        battles = r.Battles;
        wall = r.WallSeconds;
        if (r.Failed > 0) state.SkipWithError("a battle gave no result");
    }
    state.counters["battles"] = battles;
    state.counters["battles_per_s"] = wall > 0.0 ? battles / wall : 0.0;
}

void BM_BalanceSmall(benchmark::State& state) {
    RunReport(state, "Handgunner,Brawler,Shotgunner,Riot Shield", 3);
}
BENCHMARK(BM_BalanceSmall)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Every regular ground and vehicle character but the Armored Van: 15 x 14 x 5 = 1,050 battles.
void BM_BalanceFull(benchmark::State& state) {
    RunReport(state, "0,1,2,3,4,5,6,7,8,9,10,12,13,14,15", 5);
}
BENCHMARK(BM_BalanceFull)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
