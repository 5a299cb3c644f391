// Whole battles in which a fifth of each army is vehicles and aircraft, through the battle
// command.
//
//   BM_VehicleBattle/N  N against N: four fifths Brawlers, Riflemen, SMG Gunners and Grenadiers
//                       in equal parts; one fifth Patrol Cars, Armored Vans, Gunships and
//                       Command Trucks, a truck counting three with its two Patrol Drones. The
//                       first 10 simulated seconds at 1/300 s frames, wheel colliders, flight,
//                       landings and turrets included. Counter "sim_fps": simulated frames per
//                       wall second (goal: 300 or more at N = 500, as for ground armies).
#include <benchmark/benchmark.h>

#include "content/BattleCommand.h"
#include "engine/core/Debug.h"

namespace {

// Catalogue ids.
constexpr int kBrawler = 4, kRifleman = 1, kSmgGunner = 3, kGrenadier = 13;
constexpr int kPatrolCar = 8, kArmoredVan = 11, kGunship = 16, kCommandTruck = 17;

std::vector<game::ArmyEntry> Army(int n) {
    const int vehicles = n / 5;
    const int trucks = vehicles / 10;          // each with two drones
    const int others = vehicles - 3 * trucks;  // cars, vans and gunships
    const int ground = n - vehicles;
    const int quarter = ground / 4;
    return {{kBrawler, 0, quarter},
            {kRifleman, 0, quarter},
            {kSmgGunner, 0, quarter},
            {kGrenadier, 0, ground - 3 * quarter},
            {kPatrolCar, 0, others - 2 * (others / 3)},
            {kArmoredVan, 0, others / 3},
            {kGunship, 0, others / 3},
            {kCommandTruck, 0, trucks}};
}

void BM_VehicleBattle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    game::BattleOptions options;
    options.ArmyA = Army(n);
    options.ArmyB = options.ArmyA;
    options.MaxSeconds = 10.0f;
    engine::Debug::SetConsoleEnabled(false);
    long long frames = 0;
    double wall = 0.0;
    int totalA = 0, aliveA = 0, aliveB = 0;
    for (auto _ : state) {
        const game::BattleResult r = game::RunBattle(options);
        frames += r.Frames;
        wall += r.WallSeconds;
        totalA = r.TotalA;
        aliveA = r.AliveA;
        aliveB = r.AliveB;
    }
    state.counters["sim_fps"] = wall > 0.0 ? static_cast<double>(frames) / wall : 0.0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["units_per_army"] = totalA;
    state.counters["alive_a_at_end"] = aliveA;
    state.counters["alive_b_at_end"] = aliveB;
}
BENCHMARK(BM_VehicleBattle)->Arg(100)->Arg(500)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
