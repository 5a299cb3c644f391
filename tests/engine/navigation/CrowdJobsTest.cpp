// The crowd's update spread over workers against the same update on one thread: two armies of
// agents march through each other (neighbours, avoidance, collisions, walls at the field's edge),
// some steered by velocity, some removed on the way; every agent must end every stretch with the
// very same bits whatever the number of workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Parallel.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshImpl.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/PhysicsMesh.h"
#include "tests/engine/navigation/CrowdCompare.h"

namespace {

using namespace engine;

constexpr int kPerSide = 180;
constexpr int kSlots = 2 * kPerSide;

struct Crowd {
    dtCrowd* crowd = dtAllocCrowd();
    ~Crowd() { dtFreeCrowd(crowd); }
};

// A schedule no thread pool would pick, every time: small chunks from the last to the first, on
// rotating worker numbers. A phase whose agents read what others of the phase write, or that
// keeps state between agents in its per-worker queries, comes out different.
struct BackwardsJobs final : dtCrowdJobRunner {
    int getWorkerCount() override { return 5; }
    void run(const int count, void (*job)(void*, int, int, int), void* data) override {
        constexpr int kChunk = 7;
        for (int begin = (count - 1) / kChunk * kChunk, chunk = 0; begin >= 0;
             begin -= kChunk, ++chunk)
            job(data, begin, std::min(begin + kChunk, count), chunk % 5);
    }
};

void Populate(dtCrowd& crowd, const dtNavMeshQuery& query) {
    const float ext[3] = {2, 4, 2};
    dtQueryFilter filter;
    for (int i = 0; i < kSlots; ++i) {
        const bool teamA = i < kPerSide;
        const int k = i % kPerSide;
        dtCrowdAgentParams p{};
        p.radius = 0.35f + 0.05f * static_cast<float>(k % 4);
        p.height = 2.0f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = 3.0f + 0.2f * static_cast<float>(k % 5);
        p.collisionQueryRange = 3.0f;
        p.pathOptimizationRange = 12.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_TOPO;
        if (k % 6 != 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(k % 4);
        // Ranks of 15 packed tighter than the agents are wide (they start pushing apart), the
        // armies 30 m apart.
        const float x = -6.3f + 0.9f * static_cast<float>(k % 15);
        const float z =
            (teamA ? -15.0f : 15.0f) + (teamA ? -0.9f : 0.9f) * static_cast<float>(k / 15);
        const float pos[3] = {x, 0.0f, z};
        const int slot = crowd.addAgent(pos, &p);
        ASSERT_EQ(slot, i);
        if (k % 9 == 4) {
            const float vel[3] = {teamA ? 1.0f : -1.0f, 0.0f, teamA ? 2.5f : -2.5f};
            crowd.requestMoveVelocity(slot, vel);
            continue;
        }
        const float target[3] = {-x * 0.5f, 0.0f, teamA ? 25.0f : -25.0f};
        dtPolyRef ref = 0;
        float nearest[3];
        query.findNearestPoly(target, ext, &filter, &ref, nearest);
        crowd.requestMoveTarget(slot, ref, nearest);
    }
}

}  // namespace

TEST(CrowdJobs, TheCrowdMovesTheSameForAnyNumberOfWorkers) {
    Engine::Reset();
    Debug::SetConsoleEnabled(false);
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<NavMeshSource>()->mesh = PhysicsMesh::Plane(50, 70, 5, 5);
    ASSERT_TRUE(NavMesh::Current().Bake());
    NavMesh::Impl& w = NavMesh::Current().impl();

    Crowd one, many, few, backwards;
    detail::CrowdJobs jobs;
    BackwardsJobs reversed;
    for (Crowd* c : {&one, &many, &few, &backwards}) {
        ASSERT_TRUE(c->crowd->init(kSlots, 1.0f, w.nav));
        Populate(*c->crowd, *w.query);
    }
    many.crowd->setJobRunner(&jobs);
    few.crowd->setJobRunner(&jobs);
    backwards.crowd->setJobRunner(&reversed);

    auto compare = [&](const std::string& when) {
        for (int i = 0; i < kSlots; ++i) {
            const dtCrowdAgent& ref = *one.crowd->getAgent(i);
            crowdtest::ExpectSameAgent(ref, *many.crowd->getAgent(i),
                                       when + ", 8 workers, slot " + std::to_string(i));
            crowdtest::ExpectSameAgent(ref, *few.crowd->getAgent(i),
                                       when + ", 3 workers, slot " + std::to_string(i));
            crowdtest::ExpectSameAgent(ref, *backwards.crowd->getAgent(i),
                                       when + ", backwards, slot " + std::to_string(i));
            if (::testing::Test::HasFailure()) return;
        }
    };
    int samples = 0;
    for (int stretch = 0; stretch < 6; ++stretch) {
        for (int step = 0; step < 25; ++step) {
            one.crowd->update(0.02f, nullptr);
            {
                const Parallel::ScopedWorkers workers(8);
                many.crowd->update(0.02f, nullptr);
            }
            {
                const Parallel::ScopedWorkers workers(3);
                few.crowd->update(0.02f, nullptr);
            }
            backwards.crowd->update(0.02f, nullptr);
            EXPECT_EQ(many.crowd->getVelocitySampleCount(), one.crowd->getVelocitySampleCount());
            EXPECT_EQ(few.crowd->getVelocitySampleCount(), one.crowd->getVelocitySampleCount());
            EXPECT_EQ(backwards.crowd->getVelocitySampleCount(),
                      one.crowd->getVelocitySampleCount());
            samples += one.crowd->getVelocitySampleCount();
        }
        compare("after stretch " + std::to_string(stretch));
        if (HasFailure()) break;
        if (stretch == 2)  // some fall on the way: their records stay, the others close up
            for (int slot = 5; slot < kSlots; slot += 11)
                for (Crowd* c : {&one, &many, &few, &backwards}) c->crowd->removeAgent(slot);
    }
    EXPECT_GT(samples, 0) << "nobody sampled an avoiding velocity";
    // The armies met: most agents had neighbours at the end.
    int withNeighbours = 0;
    for (int i = 0; i < kSlots; ++i)
        if (one.crowd->getAgent(i)->active && one.crowd->getAgent(i)->nneis > 0) ++withNeighbours;
    EXPECT_GT(withNeighbours, kSlots / 2);
    Engine::Reset();
}
