// What a battle costs against what the bare libraries cost for the same armies.
//
//   BM_BattleFloor/units:N/threads:T/replay:R
//                      N against N mixed armies (brawlers, riflemen, SMG gunners, grenadiers
//                      and rocket troopers in equal parts) through the battle command with T
//                      workers (1: one core; 0: every core), the first 20 simulated seconds at
//                      1/300 s frames; then, for the same N and battlefield, the floor (always on
//                      one core):
//                        - DetourCrowd with the 2N agents on the battle's cells (ranks of 40, 2
//                          apart, front ranks 18 apart), each at its unit's catalogue speed,
//                          walking through each other to the far side (the units' own agent
//                          settings), one update per physics step;
//                        - Bullet with 2N kinematic capsules replaying the crowd's positions, and
//                          as many bare flying bodies as the battle had shots in flight at that
//                          step, one step per physics step;
//                        - the nearest-enemy scans the battle made, as many per frame and as long
//                          as the battle's own, over a packed array of the enemy's positions.
//                      With R = 1 the floor also replays the battle's own count of walking agents
//                      step by step: the rearmost agents of each side walk, the others leave the
//                      crowd as a unit that stops to fight does (a floor of 2N agents walking the
//                      whole time is dearer than a battle whose front ranks stand).
//                      Counters: "project_ms" and "floor_ms" per 1/300 s frame and their "ratio";
//                      the floor's parts ("crowd_ms" and "bullet_ms" per 0.02 s step, "scan_ms"
//                      per frame); the battle's mean "walking" agents and "shots" in flight;
//                      "sim_fps" of the battle; on one core also "project_cpu_ms" and
//                      "ratio_cpu", the battle timed by its CPU clock like the floor.
//   BM_ArmySetUp/N     N against N set up to the battle's first frame: "setup_s" wall seconds and
//                      "kb_per_unit", the growth of the peak resident memory over all 2N units.
//                      Runs first, so that its peak is the process's peak.
//   BM_ArmySetUpGrowth/N  the same set-up at 5,000, 10,000 and 20,000 a side, timed in parts:
//                      "setup_s", "first_frame_s" (every unit's first target search),
//                      "teardown_s" and their sum "total_s"; "us_per_unit" (total over 2N) stays
//                      flat while set-up grows linearly.
//
// The floor runs the libraries as the project configures them (crowd avoidance quality, agent
// radius and speed, fixed step), so the ratio is what our layers add on top of them. The battle
// records its counts only for this bench (BattleOptions::RecordCounts), which costs it a walk of
// the shot pool per physics step (well under 1 % of its frame).
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "content/BattleCommand.h"
#include "engine/core/Debug.h"
#include "game/catalogue/GameMeta.h"

namespace {

// The floor times itself by its thread's CPU clock: on a machine shared with other work, wall
// time counts the waits for a core too. The battle on one core is timed the same way
// ("project_cpu_ms", "ratio_cpu"); on an idle core both clocks agree.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
    }
};

constexpr float kFrame = 1.0f / 300.0f;
constexpr float kStep = 0.02f;
constexpr float kSeconds = 20.0f;
// The battle command's line-up: ranks of 40, 2 units apart, the front ranks 18 apart.
constexpr int kRankWidth = 40;
constexpr float kSpacing = 2.0f;
constexpr float kFrontGap = 18.0f;
// The units' agents (their speeds come from the catalogue).
constexpr float kAgentRadius = 0.4f;
constexpr float kAgentHeight = 2.0f;
constexpr float kAgentAcceleration = 30.0f;
// The floor's shots: small spheres flying level across the field at a rifle shot's pace, each
// sent again from its own front line after a second of flight.
constexpr float kShotRadius = 0.1f;
constexpr float kShotSpeed = 40.0f;
constexpr float kShotLife = 1.0f;
constexpr float kCellSize = 25.0f;  // the battlefield's navigation cells
// Catalogue ids of the mixed army.
constexpr int kRifleman = 1, kSmgGunner = 3, kBrawler = 4, kGrenadier = 13, kRocketTrooper = 15;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

game::BattleOptions MixedArmies(int n) {
    const int fifth = n / 5;
    game::BattleOptions options;
    // Brawlers, riflemen, SMG gunners, grenadiers and rocket troopers of the catalogue, level 1.
    options.ArmyA = {{kBrawler, 0, fifth},
                     {kRifleman, 0, fifth},
                     {kSmgGunner, 0, fifth},
                     {kGrenadier, 0, fifth},
                     {kRocketTrooper, 0, n - 4 * fifth}};
    options.ArmyB = options.ArmyA;
    options.MaxSeconds = kSeconds;
    return options;
}

// Slot `index` of an army of `size`, as the battle command places it; team A at negative z.
void Slot(bool teamA, int index, int size, float out[3]) {
    const int rank = index / kRankWidth;
    const int inRank = index % kRankWidth;
    const int rankSize = std::min(kRankWidth, size - rank * kRankWidth);
    const float depth = 0.5f * kFrontGap + static_cast<float>(rank) * kSpacing;
    out[0] = (static_cast<float>(inRank) - 0.5f * static_cast<float>(rankSize - 1)) * kSpacing;
    out[1] = 0.0f;
    out[2] = teamA ? -depth : depth;
}

// A flat square navigation mesh of `size` in cells of kCellSize, one quad polygon per cell.
struct FlatNavMesh {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    ~FlatNavMesh() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

bool BuildFlatNavMesh(float size, FlatNavMesh& out) {
    constexpr float cs = 0.5f, ch = 0.2f;
    constexpr unsigned short kNone = 0xffff;
    const int cells = std::max(1, static_cast<int>(size / kCellSize));
    const float half = 0.5f * size;
    const int stride = cells + 1;
    const int quantStep = static_cast<int>(size / cs) / cells;
    std::vector<unsigned short> verts;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            verts.push_back(static_cast<unsigned short>(x * quantStep));
            verts.push_back(0);
            verts.push_back(static_cast<unsigned short>(z * quantStep));
        }
    constexpr int nvp = 6;
    std::vector<unsigned short> polys;
    auto cellIndex = [cells](int x, int z) -> unsigned short {
        if (x < 0 || z < 0 || x >= cells || z >= cells) return kNone;
        return static_cast<unsigned short>(z * cells + x);
    };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Corners (x0,z0) (x0,z1) (x1,z1) (x1,z0); edge k runs from corner k to corner k+1.
            const unsigned short v[4] = {static_cast<unsigned short>(z * stride + x),
                                         static_cast<unsigned short>((z + 1) * stride + x),
                                         static_cast<unsigned short>((z + 1) * stride + x + 1),
                                         static_cast<unsigned short>(z * stride + x + 1)};
            const unsigned short nb[4] = {cellIndex(x - 1, z), cellIndex(x, z + 1),
                                          cellIndex(x + 1, z), cellIndex(x, z - 1)};
            for (int k = 0; k < nvp; ++k) polys.push_back(k < 4 ? v[k] : kNone);
            for (int k = 0; k < nvp; ++k) polys.push_back(k < 4 ? nb[k] : kNone);
        }
    const int polyCount = cells * cells;
    std::vector<unsigned short> flags(polyCount, 1);
    std::vector<unsigned char> areas(polyCount, 0);

    dtNavMeshCreateParams p{};
    p.verts = verts.data();
    p.vertCount = static_cast<int>(verts.size() / 3);
    p.polys = polys.data();
    p.polyFlags = flags.data();
    p.polyAreas = areas.data();
    p.polyCount = polyCount;
    p.nvp = nvp;
    p.walkableHeight = kAgentHeight;
    p.walkableRadius = kAgentRadius;
    p.walkableClimb = 0.5f;
    p.bmin[0] = -half;
    p.bmin[1] = -0.1f;
    p.bmin[2] = -half;
    p.bmax[0] = half;
    p.bmax[1] = 1.0f;
    p.bmax[2] = half;
    p.cs = cs;
    p.ch = ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return false;
    out.mesh = dtAllocNavMesh();
    if (dtStatusFailed(out.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return false;
    }
    out.query = dtAllocNavMeshQuery();
    return dtStatusSucceed(out.query->init(out.mesh, 8192));
}

// The catalogue speed (level 1) of every slot of an army, in the order the battle lines it up.
std::vector<float> SlotSpeeds(const std::vector<game::ArmyEntry>& army) {
    std::vector<float> speeds;
    for (const game::ArmyEntry& entry : army) {
        const auto stats = game::GameMeta::GetUpgradeMeta(entry.CharacterId, entry.UpgradeId);
        speeds.insert(speeds.end(), static_cast<size_t>(entry.Count), stats ? stats->Speed : 0.0f);
    }
    return speeds;
}

// What the floor replays of the battle.
struct BattleCounts {
    std::vector<float> speedsA, speedsB;  // per slot
    double searchesPerFrame = 0.0, entriesPerSearch = 0.0;
    const std::vector<int>* shots = nullptr;    // in flight, per physics step
    const std::vector<int>* walking = nullptr;  // agents on the mesh per step; null: all walk
};

// The count of step `s` of a per-step series, the last one past its end.
int CountAt(const std::vector<int>& series, int s) {
    if (series.empty()) return 0;
    return series[std::min(static_cast<size_t>(s), series.size() - 1)];
}

struct Floor {
    double crowdMsPerStep = 0.0;
    double bulletMsPerStep = 0.0;
    double scanMsPerFrame = 0.0;
    double walked = 0.0;  // share of agents more than 10 units from where they started
    bool ok = false;
};

// Both armies walk through each other to the far side; every physics step the crowd moves them
// and Bullet's capsules follow, beside the battle's count of shots in flight; every frame the
// battle's share of nearest-enemy scans runs.
Floor RunFloor(int n, float fieldSize, const BattleCounts& counts) {
    Floor floor;
    FlatNavMesh nav;
    if (!BuildFlatNavMesh(fieldSize, nav)) return floor;
    const int agents = 2 * n;

    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(agents, 3.0f, nav.mesh);
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    dtCrowdAgentParams ap{};
    ap.radius = kAgentRadius;
    ap.height = kAgentHeight;
    ap.maxAcceleration = kAgentAcceleration;
    ap.collisionQueryRange = std::max(kAgentRadius * 8.0f, 1.5f);
    ap.pathOptimizationRange = kAgentRadius * 30.0f;
    ap.separationWeight = 2.0f;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                     DT_CROWD_OBSTACLE_AVOIDANCE;
    ap.obstacleAvoidanceType = 0;
    const dtQueryFilter* filter = crowd->getFilter(0);
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    // Slot i of team A is agent i, of team B agent n + i. An agent that stops leaves the crowd
    // and comes back where it stood (its crowd index may change; `index` follows it).
    std::vector<int> index(static_cast<size_t>(agents), -1);
    std::vector<std::array<float, 3>> stood(static_cast<size_t>(agents));
    auto speedOf = [&](int i) {
        const std::vector<float>& speeds = i < n ? counts.speedsA : counts.speedsB;
        const size_t slot = static_cast<size_t>(i % n);
        return slot < speeds.size() ? speeds[slot] : 0.0f;
    };
    auto join = [&](int i, const float* at) {
        const bool teamA = i < n;
        float goal[3];
        Slot(!teamA, i % n, n, goal);
        dtCrowdAgentParams params = ap;
        params.maxSpeed = speedOf(i);
        index[static_cast<size_t>(i)] = crowd->addAgent(at, &params);
        dtPolyRef ref = 0;
        float nearest[3];
        nav.query->findNearestPoly(goal, extents, filter, &ref, nearest);
        if (index[static_cast<size_t>(i)] >= 0 && ref)
            crowd->requestMoveTarget(index[static_cast<size_t>(i)], ref, nearest);
    };
    for (int i = 0; i < agents; ++i) {
        Slot(i < n, i % n, n, stood[static_cast<size_t>(i)].data());
        join(i, stood[static_cast<size_t>(i)].data());
    }
    auto positionOf = [&](int i) -> const float* {
        const int idx = index[static_cast<size_t>(i)];
        return idx >= 0 ? crowd->getAgent(idx)->npos : stood[static_cast<size_t>(i)].data();
    };
    // The rearmost `walkers` of each side walk (slots count from the front rank).
    auto replayWalking = [&](int walking) {
        const int perSide = std::clamp((walking + 1) / 2, 0, n);
        for (int i = 0; i < agents; ++i) {
            const bool walks = i % n >= n - perSide;
            int& idx = index[static_cast<size_t>(i)];
            if (walks && idx < 0) {
                join(i, stood[static_cast<size_t>(i)].data());
            } else if (!walks && idx >= 0) {
                std::copy_n(crowd->getAgent(idx)->npos, 3, stood[static_cast<size_t>(i)].data());
                crowd->removeAgent(idx);
                idx = -1;
            }
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    btCapsuleShape capsule(kAgentRadius, kAgentHeight - 2.0f * kAgentRadius);
    std::vector<std::unique_ptr<btCollisionObject>> capsules;
    for (int i = 0; i < agents; ++i) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&capsule);
        o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        o->forceActivationState(DISABLE_DEACTIVATION);
        const float* p = positionOf(i);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p[0], 1, p[2])));
        // The teams meet each other, not themselves.
        const int group = i < n ? 1 : 2;
        world.addCollisionObject(o.get(), group, 3 - group);
        capsules.push_back(std::move(o));
    }

    // Shots: bodies in the world while the battle had that many in flight, each sent from a front
    // rank slot of its side toward the other side.
    constexpr int kShotGroup = 4;
    btSphereShape shotShape(kShotRadius);
    struct Shot {
        std::unique_ptr<btRigidBody> body;
        float age = 0.0f;
        bool inWorld = false;
    };
    std::vector<Shot> shots;
    int shotsOut = 0, shotsSent = 0;
    auto send = [&](Shot& shot) {
        const bool teamA = shotsSent % 2 == 0;
        float from[3];
        Slot(teamA, (shotsSent / 2) % std::min(n, kRankWidth), n, from);
        ++shotsSent;
        shot.body->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(from[0], 1.2f, from[2])));
        shot.body->setLinearVelocity(btVector3(0, 0, teamA ? kShotSpeed : -kShotSpeed));
        shot.age = 0.0f;
    };
    auto replayShots = [&](int count) {
        while (static_cast<int>(shots.size()) < count) {
            btRigidBody::btRigidBodyConstructionInfo info(0.01f, nullptr, &shotShape);
            Shot shot;
            shot.body = std::make_unique<btRigidBody>(info);
            shot.body->setGravity(btVector3(0, 0, 0));
            shots.push_back(std::move(shot));
        }
        for (; shotsOut < count; ++shotsOut) {
            Shot& shot = shots[static_cast<size_t>(shotsOut)];
            send(shot);
            world.addRigidBody(shot.body.get(), kShotGroup, 1 | 2);
            shot.body->setGravity(btVector3(0, 0, 0));  // adding sets the world's gravity
        }
        for (; shotsOut > count; --shotsOut)
            world.removeRigidBody(shots[static_cast<size_t>(shotsOut - 1)].body.get());
        for (int k = 0; k < shotsOut; ++k) {
            Shot& shot = shots[static_cast<size_t>(k)];
            if ((shot.age += kStep) >= kShotLife) send(shot);
        }
    };

    std::vector<float> enemies(3 * static_cast<size_t>(n));
    const size_t scanLength =
        std::min<size_t>(static_cast<size_t>(counts.entriesPerSearch + 0.5), n);
    const int steps = static_cast<int>(std::lround(kSeconds / kStep));
    const int framesPerStep = static_cast<int>(std::lround(kStep / kFrame));
    double crowdMs = 0.0, bulletMs = 0.0, scanMs = 0.0, searchDebt = 0.0;
    long long frames = 0;
    size_t checksum = 0;  // keeps the scans from being optimised away
    int searcher = 0;
    for (int s = 0; s < steps; ++s) {
        auto t0 = Clock::now();
        if (counts.walking) replayWalking(CountAt(*counts.walking, s));
        crowd->update(kStep, nullptr);
        auto t1 = Clock::now();
        for (int i = 0; i < agents; ++i) {
            const float* p = positionOf(i);
            capsules[i]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p[0], p[1] + 1.0f, p[2])));
        }
        if (counts.shots) replayShots(CountAt(*counts.shots, s));
        world.stepSimulation(kStep, 0, kStep);
        auto t2 = Clock::now();
        crowdMs += Ms(t1 - t0);
        bulletMs += Ms(t2 - t1);

        for (int i = 0; i < n; ++i) {
            const float* p = positionOf(n + i);
            std::copy(p, p + 3, &enemies[3 * static_cast<size_t>(i)]);
        }
        for (int f = 0; f < framesPerStep; ++f, ++frames) {
            searchDebt += counts.searchesPerFrame;
            auto t3 = Clock::now();
            for (; searchDebt >= 1.0; searchDebt -= 1.0) {
                const float* me = positionOf(searcher);
                searcher = (searcher + 1) % n;
                float best = std::numeric_limits<float>::infinity();
                size_t found = 0;
                for (size_t k = 0; k < scanLength; ++k) {
                    const float dx = enemies[3 * k] - me[0], dy = enemies[3 * k + 1] - me[1],
                                dz = enemies[3 * k + 2] - me[2];
                    const float d = dx * dx + dy * dy + dz * dz;
                    if (d < best) {
                        best = d;
                        found = k;
                    }
                }
                checksum += found;
            }
            scanMs += Ms(Clock::now() - t3);
        }
    }
    benchmark::DoNotOptimize(checksum);
    int walked = 0;
    for (int i = 0; i < agents; ++i) {
        float start[3];
        Slot(i < n, i % n, n, start);
        const float* p = positionOf(i);
        walked += std::hypot(p[0] - start[0], p[2] - start[2]) > 10.0f;
    }
    floor.walked = static_cast<double>(walked) / agents;
    for (int k = 0; k < shotsOut; ++k)
        world.removeRigidBody(shots[static_cast<size_t>(k)].body.get());
    for (auto& o : capsules) world.removeCollisionObject(o.get());
    dtFreeCrowd(crowd);

    floor.crowdMsPerStep = crowdMs / steps;
    floor.bulletMsPerStep = bulletMs / steps;
    floor.scanMsPerFrame = frames > 0 ? scanMs / static_cast<double>(frames) : 0.0;
    floor.ok = true;
    return floor;
}

double Mean(const std::vector<int>& series) {
    if (series.empty()) return 0.0;
    double sum = 0.0;
    for (int v : series) sum += v;
    return sum / static_cast<double>(series.size());
}

void BM_BattleFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    game::BattleOptions options = MixedArmies(n);
    options.Threads = static_cast<int>(state.range(1));
    options.RecordCounts = true;
    const bool replayWalking = state.range(2) != 0;
    engine::Debug::SetConsoleEnabled(false);
    for (auto _ : state) {
        const Clock::time_point cpuStart = Clock::now();
        const game::BattleResult r = game::RunBattle(options);
        const double cpuMs = Ms(Clock::now() - cpuStart);
        const double frames = static_cast<double>(std::max<long long>(r.Frames, 1));
        const double projectMs = 1000.0 * r.WallSeconds / frames;
        BattleCounts counts;
        counts.speedsA = SlotSpeeds(options.ArmyA);
        counts.speedsB = SlotSpeeds(options.ArmyB);
        counts.searchesPerFrame = static_cast<double>(r.Searches) / frames;
        counts.entriesPerSearch =
            r.Searches > 0 ? static_cast<double>(r.EntriesScanned) / r.Searches : 0.0;
        counts.shots = &r.ShotsInFlight;
        counts.walking = replayWalking ? &r.WalkingAgents : nullptr;
        const Floor f = RunFloor(n, r.FieldSize, counts);
        if (!f.ok) {
            state.SkipWithError("the floor's navigation mesh could not be built");
            return;
        }
        const double framesPerStep = kStep / kFrame;
        const double floorMs =
            (f.crowdMsPerStep + f.bulletMsPerStep) / framesPerStep + f.scanMsPerFrame;
        state.counters["project_ms"] = projectMs;
        state.counters["floor_ms"] = floorMs;
        state.counters["ratio"] = floorMs > 0.0 ? projectMs / floorMs : 0.0;
        if (options.Threads == 1) {
            // Includes the battle's set-up and teardown (BM_ArmySetUpGrowth times them): a few
            // per cent of the first 20 s at 8,000 a side, so the ratio errs against the project.
            const double projectCpuMs = cpuMs / frames;
            state.counters["project_cpu_ms"] = projectCpuMs;
            state.counters["ratio_cpu"] = floorMs > 0.0 ? projectCpuMs / floorMs : 0.0;
        }
        state.counters["crowd_ms"] = f.crowdMsPerStep;
        state.counters["bullet_ms"] = f.bulletMsPerStep;
        state.counters["scan_ms"] = f.scanMsPerFrame;
        state.counters["searches_per_frame"] = counts.searchesPerFrame;
        state.counters["walking"] = Mean(r.WalkingAgents);
        state.counters["shots"] = Mean(r.ShotsInFlight);
        state.counters["floor_walked"] = f.walked;
        state.counters["sim_fps"] = r.WallSeconds > 0.0 ? frames / r.WallSeconds : 0.0;
        state.counters["alive_at_end"] = r.AliveA + r.AliveB;
    }
}

long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // kilobytes on Linux
}

void BM_ArmySetUp(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Debug::SetConsoleEnabled(false);
    game::BattleOptions options = MixedArmies(n);
    options.MaxSeconds = kFrame;  // set up, then one battle frame
    for (auto _ : state) {
        const long before = PeakResidentKb();
        const game::BattleResult r = game::RunBattle(options);
        state.counters["setup_s"] = r.SetupSeconds;
        state.counters["kb_per_unit"] =
            static_cast<double>(PeakResidentKb() - before) / (2.0 * static_cast<double>(n));
    }
}

void BM_ArmySetUpGrowth(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Debug::SetConsoleEnabled(false);
    game::BattleOptions options = MixedArmies(n);
    options.MaxSeconds = kFrame;
    for (auto _ : state) {
        const game::BattleResult r = game::RunBattle(options);
        const double total = r.SetupSeconds + r.FirstFrameSeconds + r.TeardownSeconds;
        state.counters["setup_s"] = r.SetupSeconds;
        state.counters["first_frame_s"] = r.FirstFrameSeconds;
        state.counters["teardown_s"] = r.TeardownSeconds;
        state.counters["total_s"] = total;
        state.counters["us_per_unit"] = 1e6 * total / (2.0 * static_cast<double>(n));
    }
}

}  // namespace

BENCHMARK(BM_ArmySetUp)->Arg(20000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ArmySetUpGrowth)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
// The battle's workers (1: one core, the floor's own terms; 0: every core), and whether the floor
// replays the battle's walking agents.
BENCHMARK(BM_BattleFloor)
    ->ArgNames({"units", "threads", "replay"})
    ->Args({500, 1, 0})
    ->Args({500, 1, 1})
    ->Args({500, 0, 0})
    ->Args({2000, 1, 0})
    ->Args({2000, 1, 1})
    ->Args({2000, 0, 0})
    ->Args({8000, 1, 0})
    ->Args({8000, 1, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_MAIN();
