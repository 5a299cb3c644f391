// CrowdSlots against the library's own dtCrowd::addAgent: two crowds on the same mesh go through
// the same adds, removals, move requests and updates, one adding with addAgent and one with
// CrowdSlots; every slot must be the same and every agent field equal, then and after more steps.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/CrowdSlots.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshImpl.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/PhysicsMesh.h"
#include "tests/engine/navigation/CrowdCompare.h"

namespace {

using namespace engine;
using crowdtest::ExpectSameAgent;

struct Crowd {
    dtCrowd* crowd = dtAllocCrowd();
    ~Crowd() { dtFreeCrowd(crowd); }
};

}  // namespace

TEST(CrowdSlots, AddsExactlyAsTheCrowdsOwnAddAgent) {
    Engine::Reset();
    Debug::SetConsoleEnabled(false);
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<NavMeshSource>()->mesh = PhysicsMesh::Plane(60, 60, 3, 3);
    ASSERT_TRUE(NavMesh::Current().Bake());
    NavMesh::Impl& w = NavMesh::Current().impl();
    constexpr int kSlots = 40;
    Crowd lib, ours;
    ASSERT_TRUE(lib.crowd->init(kSlots, 1.0f, w.nav));
    ASSERT_TRUE(ours.crowd->init(kSlots, 1.0f, w.nav));
    detail::CrowdSlots slots;

    int step = 0;
    auto add = [&](float x, float z, float radius) {
        dtCrowdAgentParams p{};
        p.radius = radius;
        p.height = 2.0f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = 3.5f;
        p.collisionQueryRange = 3.0f;
        p.pathOptimizationRange = 12.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_TOPO;
        const float pos[3] = {x, 0.0f, z};
        const int expected = lib.crowd->addAgent(pos, &p);
        EXPECT_EQ(slots.Add(*ours.crowd, pos, p), expected) << "add " << step;
        return expected;
    };
    auto remove = [&](int slot) {
        lib.crowd->removeAgent(slot);
        slots.Remove(*ours.crowd, slot);
    };
    auto walk = [&](int slot, float x, float z) {
        const float target[3] = {x, 0.0f, z};
        dtPolyRef ref = 0;
        float nearest[3];
        const float ext[3] = {2, 4, 2};
        dtQueryFilter filter;
        w.query->findNearestPoly(target, ext, &filter, &ref, nearest);
        lib.crowd->requestMoveTarget(slot, ref, nearest);
        ours.crowd->requestMoveTarget(slot, ref, nearest);
    };
    auto update = [&](int n) {
        for (int i = 0; i < n; ++i) {
            lib.crowd->update(0.02f, nullptr);
            ours.crowd->update(0.02f, nullptr);
        }
    };
    auto compare = [&](const char* when) {
        for (int i = 0; i < kSlots; ++i)
            ExpectSameAgent(*lib.crowd->getAgent(i), *ours.crowd->getAgent(i),
                            std::string(when) + " slot " + std::to_string(i));
    };

    for (int i = 0; i < 24; ++i, ++step) {
        // Some off the mesh: addAgent keeps them where they are asked, in the invalid state.
        const float x = i % 7 == 6 ? 500.0f : -20.0f + 2.0f * static_cast<float>(i % 12);
        const int slot = add(x, -10.0f + 3.0f * static_cast<float>(i / 12), 0.4f + 0.05f * i);
        if (slot >= 0) walk(slot, -x, 15.0f);
    }
    update(30);
    compare("walking");
    // Holes, filled lowest first; the records reused carry what their last agent left.
    for (int slot : {17, 3, 9, 4, 23}) remove(slot);
    for (int i = 0; i < 7; ++i, ++step) {
        const int slot = add(5.0f + static_cast<float>(i), 5.0f, 0.5f);
        if (slot >= 0) walk(slot, -15.0f, -15.0f);
    }
    compare("refilled");
    update(30);
    compare("after more steps");
    // Until the crowd is full, and one more.
    for (int i = 0; step < 60; ++i, ++step) add(static_cast<float>(i % 20) - 10.0f, 20.0f, 0.4f);
    EXPECT_EQ(slots.Add(*ours.crowd, std::array<float, 3>{0, 0, 0}.data(), dtCrowdAgentParams{}),
              -1);
    update(5);
    compare("full");
    Engine::Reset();
}
