// Which agents the crowd counts as an agent's neighbours (those it steers around, keeps apart from
// and pushes). In a crowd packed denser than the neighbour list is long they must be the nearest
// ones on every side, or one side of a melee steers better than the other; and they must be of
// the agent's own crowd layer, so aircraft fly over the units below.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshImpl.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/PhysicsMesh.h"

namespace {

using namespace engine;

struct Crowd {
    dtCrowd* crowd = dtAllocCrowd();
    ~Crowd() { dtFreeCrowd(crowd); }
};

struct Placed {
    float x, z, radius;
    int layer;
};

class CrowdNeighbours : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Debug::SetConsoleEnabled(false);
        GameObject* ground = GameObject::Create("Ground");
        ground->AddComponent<NavMeshSource>()->mesh = PhysicsMesh::Plane(120, 120, 4, 4);
        ASSERT_TRUE(NavMesh::Current().Bake());
    }

    // Standing agents (no target, no speed) at `placed`, then one update: the neighbour lists
    // are gathered before anybody moves (overlapping agents are pushed apart after that). The
    // grid's cells are the game's.
    void Run(const std::vector<Placed>& placed) {
        NavMesh::Impl& w = NavMesh::Current().impl();
        ASSERT_TRUE(
            c_.crowd->init(static_cast<int>(placed.size()), detail::kNeighbourGridRadius, w.nav));
        for (const Placed& a : placed) {
            dtCrowdAgentParams p{};
            p.radius = a.radius;
            p.height = 2.0f;
            p.collisionQueryRange = 3.2f;  // a soldier's: eight times its radius
            p.pathOptimizationRange = 12.0f;
            p.separationWeight = 2.0f;
            p.updateFlags = DT_CROWD_SEPARATION;
            p.layer = static_cast<unsigned char>(a.layer);
            const float pos[3] = {a.x, 0.0f, a.z};
            const int slot = c_.crowd->addAgent(pos, &p);
            ASSERT_GE(slot, 0);
            const float* at = c_.crowd->getAgent(slot)->npos;
            start_.push_back({at[0], at[2]});
        }
        c_.crowd->update(0.01f, nullptr);
    }

    // The nearest kMax agents of the same layer within range, nearer first, at the same distance
    // the lower index first: what the crowd must have kept.
    std::vector<int> Expected(int i) const {
        std::vector<std::pair<float, int>> all;
        for (int j = 0; j < c_.crowd->getAgentCount(); ++j) {
            const dtCrowdAgent* other = c_.crowd->getAgent(j);
            if (j == i || other->params.layer != c_.crowd->getAgent(i)->params.layer) continue;
            const float dx = start_[i].first - start_[j].first;
            const float dz = start_[i].second - start_[j].second;
            const float d = dx * dx + dz * dz;
            if (d <= 3.2f * 3.2f) all.push_back({d, j});
        }
        std::sort(all.begin(), all.end());
        std::vector<int> ids;
        for (size_t k = 0; k < all.size() && k < DT_CROWDAGENT_MAX_NEIGHBOURS; ++k)
            ids.push_back(all[k].second);
        return ids;
    }

    std::vector<int> Kept(int i) const {
        const dtCrowdAgent* ag = c_.crowd->getAgent(i);
        std::vector<int> ids;
        for (int k = 0; k < ag->nneis; ++k) ids.push_back(ag->neis[k].idx);
        return ids;
    }

    Crowd c_;
    std::vector<std::pair<float, float>> start_;  // x, z on the mesh before the update
};

}  // namespace

TEST_F(CrowdNeighbours, InADenseCrowdEveryAgentKeepsItsNearestOnEverySide) {
    // 25 by 25 soldiers 0.85 apart (about 45 within a neighbour range, several grid cells each),
    // with a few wider agents (vehicles, riders) among them that cover many cells of the grid.
    std::vector<Placed> placed;
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 25; ++col) {
            const bool wide = (row * 25 + col) % 37 == 0;
            placed.push_back({-10.2f + 0.85f * col, -10.2f + 0.85f * row, wide ? 1.2f : 0.4f, 0});
        }
    Run(placed);
    for (int i = 0; i < c_.crowd->getAgentCount(); ++i) {
        ASSERT_EQ(Kept(i), Expected(i)) << "agent " << i;
    }
    // The agent in the middle has its ring of six nearest all round it, not six from one side.
    const int middle = 12 * 25 + 12;
    const std::vector<int> ring = Kept(middle);
    ASSERT_EQ(ring.size(), 6u);
    int below = 0, above = 0;
    for (int j : ring) (start_[j].second < start_[middle].second - 0.01f ? below : above) += 1;
    EXPECT_GE(below, 1);
    EXPECT_GE(above, 1);
}

TEST_F(CrowdNeighbours, AgentsOfOtherCrowdLayersAreNotNeighbours) {
    // A drone (layer 1) right over a ring of soldiers, a second drone near it.
    std::vector<Placed> placed = {{0.0f, 0.0f, 0.3f, 1}, {1.0f, 0.0f, 0.3f, 1}};
    for (int k = 0; k < 8; ++k)
        placed.push_back({0.6f * (k % 3) - 0.6f, 0.6f * (k / 3) - 0.6f, 0.4f, 0});
    Run(placed);
    EXPECT_EQ(Kept(0), std::vector<int>{1});
    EXPECT_EQ(Kept(1), std::vector<int>{0});
    for (int i = 2; i < c_.crowd->getAgentCount(); ++i) {
        const std::vector<int> kept = Kept(i);
        EXPECT_EQ(kept, Expected(i)) << "agent " << i;
        EXPECT_TRUE(std::none_of(kept.begin(), kept.end(), [](int j) { return j < 2; }))
            << "soldier " << i << " counts a drone as its neighbour";
    }
}

TEST_F(CrowdNeighbours, ACrowdLargerThanASixteenBitGridHoldsLeavesNobodyOut) {
    // 130 by 130 soldiers (16,900 agents): over four grid cells each, more entries than 16-bit
    // item numbers can count. The agents added last must still be found by their neighbours.
    const int side = 130;
    std::vector<Placed> placed;
    for (int row = 0; row < side; ++row)
        for (int col = 0; col < side; ++col)
            placed.push_back({-55.0f + 0.85f * col, -55.0f + 0.85f * row, 0.4f, 0});
    Run(placed);
    const int n = c_.crowd->getAgentCount();
    ASSERT_EQ(n, side * side);
    const dtProximityGrid* grid = c_.crowd->getGrid();
    const int* b = grid->getBounds();
    long long entries = 0;
    for (int y = b[1]; y <= b[3]; ++y)
        for (int x = b[0]; x <= b[2]; ++x) entries += grid->getItemCountAt(x, y);
    ASSERT_GT(entries, 0xffff);
    // The first rows, and the last ones, whose grid entries were the ones that did not fit.
    for (int i = 0; i < n; i += (i < 2 * side || i >= n - 4 * side) ? 1 : 97) {
        ASSERT_EQ(Kept(i), Expected(i)) << "agent " << i;
    }
}
