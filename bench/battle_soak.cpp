// The soak: many random battles, to show that every battle ends and how long battles last.
//
//   BM_Soak/N   N battles (default 1,000; Arg 60 for a quick look). Each side is 1 to 60 units,
//               every unit a random catalogue character (epic ones included) at a random upgrade
//               level; the battlefields take turns (street, park, docks); random battle seeds;
//               headless at 1/300 s, at most 600 s of game time. Battles run one per worker
//               process on every core (content/BalanceCommand.h, RunBattles).
//
// Prints the battles left undecided at 600 s (with their armies, to replay them with `skirmish
// battle`), the distribution of battle lengths, and the patrolling aircraft's landings: on their
// pads, and those the landing watch had to finish (the fallbacks). Counters: "undecided",
// "fallback_pct", "p50_s", "p90_s", "p99_s", "max_s". The armies come from a generator of its own
// with a fixed seed, so a run is the same battles every time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "content/BalanceCommand.h"
#include "content/BattleCommand.h"
#include "content/Battlefield.h"
#include "engine/core/Debug.h"
#include "game/catalogue/GameMeta.h"

namespace {

constexpr int kMaxSide = 60;
constexpr float kLimitSeconds = 600.0f;

std::vector<game::ArmyEntry> RandomArmy(std::mt19937& random, const std::vector<int>& characters) {
    std::uniform_int_distribution<int> size(1, kMaxSide), pick(0, characters.size() - 1),
        level(0, 3);
    std::map<std::pair<int, int>, int> counts;  // (character, upgrade) -> units, in a fixed order
    const int n = size(random);
    for (int i = 0; i < n; ++i) ++counts[{characters[pick(random)], level(random)}];
    std::vector<game::ArmyEntry> army;
    for (const auto& [key, count] : counts) army.push_back({key.first, key.second, count});
    return army;
}

std::string ArmyText(const std::vector<game::ArmyEntry>& army) {
    std::string text;
    for (const game::ArmyEntry& e : army) {
        if (!text.empty()) text += ",";
        text += std::to_string(e.CharacterId) + "@" + std::to_string(e.UpgradeId + 1) + ":" +
                std::to_string(e.Count);
    }
    return text;
}

double Percentile(std::vector<double> sorted, double p) {
    if (sorted.empty()) return 0.0;
    const size_t i =
        std::min(sorted.size() - 1, static_cast<size_t>(p * (sorted.size() - 1) + 0.5));
    return sorted[i];
}

void BM_Soak(benchmark::State& state) {
    engine::Debug::SetConsoleEnabled(false);
    const std::vector<int> characters = game::PlayableCharacters();
    const std::vector<game::BattlefieldKind> fields = game::AllBattlefields();
    const int count = static_cast<int>(state.range(0));
    std::mt19937 random(27);
    std::vector<game::BattleOptions> battles;
    for (int i = 0; i < count; ++i) {
        game::BattleOptions b;
        b.ArmyA = RandomArmy(random, characters);
        b.ArmyB = RandomArmy(random, characters);
        b.Seed = static_cast<uint32_t>(random());
        b.MaxSeconds = kLimitSeconds;
        b.Battlefield = fields[static_cast<size_t>(i) % fields.size()];
        battles.push_back(std::move(b));
    }
    std::vector<game::BattleOutcome> outcomes;
    for (auto _ : state) outcomes = game::RunBattles(battles, 0);

    int undecided = 0, failed = 0, draws = 0, winsA = 0;
    long long onSpot = 0, fallbacks = 0;
    std::vector<double> lengths;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const game::BattleOutcome& o = outcomes[i];
        onSpot += o.LandingsOnSpot;
        fallbacks += o.LandingFallbacks;
        if (o.Winner == '?') {
            ++failed;
            continue;
        }
        lengths.push_back(o.SimSeconds);
        draws += o.Winner == 'D';
        winsA += o.Winner == 'A';
        if (o.Winner == 'N') {
            ++undecided;
            std::printf("undecided: --army-a \"%s\" --army-b \"%s\" --seed %u (%s)\n",
                        ArmyText(battles[i].ArmyA).c_str(), ArmyText(battles[i].ArmyB).c_str(),
                        battles[i].Seed, game::BattlefieldName(*battles[i].Battlefield));
        }
    }
    std::sort(lengths.begin(), lengths.end());
    std::printf("%d battles: %d undecided at %.0f s, %d draws, team A won %d, %d gave no result\n",
                count, undecided, kLimitSeconds, draws, winsA, failed);
    const double edges[] = {15, 30, 60, 120, 300, kLimitSeconds};
    double low = 0.0;
    size_t k = 0;
    for (double edge : edges) {
        int in = 0;
        while (k < lengths.size() && lengths[k] < edge) ++k, ++in;
        std::printf("  %4.0f-%4.0f s: %5d\n", low, edge, in);
        low = edge;
    }
    std::printf("  at %4.0f s:   %5zu\n", kLimitSeconds, lengths.size() - k);
    std::printf("lengths: p10 %.1f s, p50 %.1f s, p90 %.1f s, p99 %.1f s, longest %.1f s\n",
                Percentile(lengths, 0.10), Percentile(lengths, 0.50), Percentile(lengths, 0.90),
                Percentile(lengths, 0.99), lengths.empty() ? 0.0 : lengths.back());
    const long long landings = onSpot + fallbacks;
    const double fallbackPct = landings > 0 ? 100.0 * fallbacks / landings : 0.0;
    std::printf("aircraft landings: %lld on their pads, %lld by the landing watch (%.2f %%)\n",
                onSpot, fallbacks, fallbackPct);
    state.counters["undecided"] = undecided;
    state.counters["fallback_pct"] = fallbackPct;
    state.counters["p50_s"] = Percentile(lengths, 0.50);
    state.counters["p90_s"] = Percentile(lengths, 0.90);
    state.counters["p99_s"] = Percentile(lengths, 0.99);
    state.counters["max_s"] = lengths.empty() ? 0.0 : lengths.back();
    if (failed > 0) state.SkipWithError("a battle gave no result");
}
BENCHMARK(BM_Soak)->Arg(1000)->Arg(60)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
