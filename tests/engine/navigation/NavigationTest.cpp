/*
 * Drives navigation through the running engine: scenes of walls, agents and obstacles are baked
 * into a mesh, stepped forward by whole fixed steps, and judged by where the agents end and what
 * their path status says. The engine and the current NavMesh are global, so the fixture resets the
 * engine before and after a test. The fixture lays the ground but leaves it unbaked: a test adds
 * its walls, bakes, then creates or orders its agents. Later tests ask for exact equality, of a
 * reused path with a fresh one, of two runs, and of different worker counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Parallel.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"

namespace {

using namespace engine;

// Height is dropped so that the distance tests measure only the walk across the ground, whatever
// height the agent stands at over the mesh.
float FlatDistance(const Vector3& a, const Vector3& b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

// The ground is 40 units a side and centred on the origin, so x and z run from -20 to 20. Tests
// rely on that for points off the mesh, such as x = 100 or 500. Baking is left to the test because
// walls have to exist before it, and because one test needs the unbaked state.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Debug::SetConsoleEnabled(false);
        GameObject* ground = GameObject::Create("Ground");
        ground->AddComponent<NavMeshSource>()->mesh = PhysicsMesh::Plane(40, 40, 2, 2);
    }
    void TearDown() override { Engine::Reset(); }

    // One frame is given exactly one fixed step of time, so n counts simulation steps. Loops
    // written as 50 * s take 50 steps to the second.
    static void Steps(int n) { Engine::Get().RunFrames(n, Time::fixedDeltaTime); }
    // A static obstacle box (a wall) that cuts the mesh, with its collider.
    static GameObject* Wall(const Vector3& center, const Vector3& size) {
        // Call this before Bake, which is what cuts the box out of the mesh. Unlike the ground,
        // the source gets no mesh here; the box collider is the only shape the wall has. Size is
        // the full extent: {20, 3, 1} at the origin covers x from -10 to 10.
        GameObject* w = GameObject::Create("Wall");
        w->transform()->SetPosition(center);
        w->AddComponent<BoxCollider>()->SetSize(size);
        w->AddComponent<NavMeshSource>()->area = NavMeshArea::NotWalkable;
        return w;
    }
    static NavMeshAgent* Agent(const Vector3& at, float speed = 3.5f) {
        GameObject* go = GameObject::Create("Agent");
        // The position is set before the agent component is added, because the agent joins the
        // navigation without waiting for a step and would otherwise do so at the object's initial
        // position.
        go->transform()->SetPosition(at);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetSpeed(speed);
        return a;
    }
    static bool Bake() { return NavMesh::Current().Bake(); }
};

TEST_F(NavigationTest, AgentWalksAroundAWallAndStopsWithinStoppingDistance) {
    // The wall covers x from -10 to 10 and z from -0.5 to 0.5, squarely across the straight line
    // from start to goal, so a correct route has to pass |x| = 10.
    Wall({0, 1.5f, 0}, {20, 3, 1});
    ASSERT_TRUE(Bake());
    NavMeshAgent* a = Agent({0, 0, -8});
    a->SetStoppingDistance(0.5f);
    const Vector3 goal(0, 0, 8);
    ASSERT_TRUE(a->SetDestination(goal));
    float widest = 0.0f;
    bool crossedWall = false;
    for (int i = 0; i < 50 * 20; ++i) {
        Steps(1);
        const Vector3 p = a->transform()->position();
        widest = std::max(widest, std::fabs(p.x));
        // Checked after every step, with the wall's own bounds. At speed 3.5 and 50 steps a second
        // an agent moves about 0.07 a step, so it can't jump the wall's thickness of 1 between two
        // checks.
        if (std::fabs(p.z) < 0.5f && std::fabs(p.x) < 10.0f) crossedWall = true;
    }
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(crossedWall);
    EXPECT_GT(widest, 10.0f) << "it went round the end of the wall";
    const float left = FlatDistance(a->transform()->position(), goal);
    // The upper bound is the stopping distance plus 0.15 of slack. The lower bound below it
    // catches an agent that ignores the stopping distance and walks right onto the goal.
    EXPECT_LE(left, 0.5f + 0.15f);
    EXPECT_GT(left, 0.2f) << "it stopped short of the destination";
    EXPECT_LT(glm::length(a->velocity()), 0.05f);
    // It faces its last motion: roughly toward +z on the final leg.
    EXPECT_GT(a->transform()->forward().z, 0.0f);
}

TEST_F(NavigationTest, DestinationInAClosedAreaGivesAPartialPathToTheNearestReachablePoint) {
    // A walled-in square around (10, 10).
    Wall({10, 1.5f, 6}, {9, 3, 1});
    Wall({10, 1.5f, 14}, {9, 3, 1});
    // The side walls run from z = 5.5 to 14.5 and overlap the other two at the corners, so no gap
    // is left. The closed floor inside is 6.5 to 13.5 on both axes.
    Wall({6, 1.5f, 10}, {1, 3, 9});
    Wall({14, 1.5f, 10}, {1, 3, 9});
    ASSERT_TRUE(Bake());
    NavMeshAgent* a = Agent({-10, 0, -10});
    Steps(1);
    NavMeshPath path;
    // A partial path still counts as found: the call returns true and only the status tells that
    // the goal was not reached.
    ASSERT_TRUE(a->CalculatePath({10, 0, 10}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    ASSERT_GE(path.corners().size(), 2u);
    const Vector3 end = path.corners().back();
    // A point inside the square is at most 3.5 from the centre on both axes, and the walls' outer
    // faces are 4.5 away, so being over 4 away on one axis means the end is outside.
    EXPECT_TRUE(std::fabs(end.x - 10.0f) > 4.0f || std::fabs(end.z - 10.0f) > 4.0f)
        << "the path ends outside the walls";
    // Straight out from a wall's face the nearest standing room is about 4.5 + 0.5 (the agent's
    // radius) = 5 from the goal. The start is some 28 away, so a path that gave up early would
    // fail here.
    EXPECT_LT(FlatDistance(end, {10, 0, 10}), 7.0f)
        << "at the reachable point nearest the destination";

    // The same path object is used again for a goal that can be reached, so the partial status of
    // the previous query must be replaced.
    ASSERT_TRUE(NavMesh::Current().CalculatePath({-10, 0, -10}, {-10, 0, 10}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);

    a->SetDestination({10, 0, 10});
    Steps(5);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
    // Off the mesh altogether: partial as well, to the mesh edge.
    a->SetDestination({100, 0, 0});
    Steps(5);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavigationTest, AgentsCrossingEachOthersPathDoNotOverlap) {
    ASSERT_TRUE(Bake());
    NavMeshAgent* a = Agent({-8, 0, 0});
    // All three have 8 units to go to the centre and meet there together. The 0.1 in z keeps the
    // head-on pair from being exactly in line.
    NavMeshAgent* b = Agent({8, 0, 0.1f});
    NavMeshAgent* c = Agent({0, 0, -8});
    a->SetDestination({8, 0, 0});
    b->SetDestination({-8, 0, 0});
    c->SetDestination({0, 0, 8});
    float closest = INFINITY;
    for (int i = 0; i < 50 * 8; ++i) {
        Steps(1);
        const Vector3 pa = a->transform()->position(), pb = b->transform()->position(),
                      pc = c->transform()->position();
        closest =
            std::min({closest, FlatDistance(pa, pb), FlatDistance(pa, pc), FlatDistance(pb, pc)});
    }
    // Two radii of 0.5 touch at a distance of 1.0, so the crowd may press agents together by up to
    // 0.15. The minimum is taken over every step, not just at the end.
    EXPECT_GT(closest, 0.85f) << "radii 0.5 each";
    EXPECT_LT(FlatDistance(a->transform()->position(), {8, 0, 0}), 0.6f);
    EXPECT_LT(FlatDistance(b->transform()->position(), {-8, 0, 0}), 0.6f);
    EXPECT_LT(FlatDistance(c->transform()->position(), {0, 0, 8}), 0.6f);
}

TEST_F(NavigationTest, EnabledObstacleIsWalkedAroundAndADisabledOneIsNot) {
    ASSERT_TRUE(Bake());
    GameObject* stander = GameObject::Create("Standing unit");
    auto* obstacle = stander->AddComponent<NavMeshObstacle>();
    obstacle->radius = 1.0f;
    // The same walk is made twice, with the obstacle on and then off. The second pass shows that
    // the detour in the first came from the obstacle and not from the agent's ordinary route.
    for (bool on : {true, false}) {
        obstacle->SetEnabled(on);
        NavMeshAgent* a = Agent({0.05f, 0, -6});
        a->SetDestination({0, 0, 6});
        float closest = INFINITY;
        for (int i = 0; i < 50 * 6; ++i) {
            Steps(1);
            closest = std::min(closest, FlatDistance(a->transform()->position(), {0, 0, 0}));
        }
        EXPECT_LT(FlatDistance(a->transform()->position(), {0, 0, 6}), 0.6f) << on;
        if (on)
            EXPECT_GT(closest, 1.2f) << "kept clear of the obstacle (1 + 0.5 radii)";
        else
            EXPECT_LT(closest, 0.3f) << "straight through where nothing stands";
        EXPECT_FLOAT_EQ(stander->transform()->position().x, 0.0f) << "obstacles are not pushed";
        // The first agent has ended at the goal. Left there, it would stand in the way of the
        // second pass's agent, which is sent to the same point.
        Destroy(a->gameObject());
        Steps(1);
    }
}

TEST_F(NavigationTest, DisabledAgentStaysWhereItStandsAndIsPlacedOnTheMeshWhenEnabled) {
    ASSERT_TRUE(Bake());
    NavMeshAgent* a = Agent({0, 0, 0});
    a->SetDestination({0, 0, 15});
    Steps(50);
    a->SetEnabled(false);
    const Vector3 stop = a->transform()->position();
    EXPECT_GT(stop.z, 1.0f);
    Steps(50);
    // Compared exactly: a disabled agent must not be nudged at all, even though it still had a
    // destination when it was turned off.
    EXPECT_EQ(a->transform()->position(), stop);
    EXPECT_FALSE(a->isOnNavMesh());
    // Moved while disabled and left 2.5 above the ground. Enabling must drop it to the mesh at the
    // same x, and do so at once, since no step runs before the checks.
    a->transform()->SetPosition({3, 2.5f, 3});
    a->SetEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(a->transform()->position().y, 0.0f, 0.3f) << "snapped onto the mesh";
    EXPECT_NEAR(a->transform()->position().x, 3.0f, 0.01f);
}

TEST_F(NavigationTest, MoverStyleReplanningEveryStepReachesAMovingTarget) {
    Wall({0, 1.5f, 0}, {16, 3, 1});
    ASSERT_TRUE(Bake());
    NavMeshAgent* a = Agent({0, 0, -8}, 5.0f);
    a->SetStoppingDistance(1.0f);
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({-4, 0, 8});
    NavMeshPath path;
    // The first pass has no complete path yet and takes the SetDestination branch; once the status
    // is complete, the agent plans with CalculatePath and hands the result over with SetPath.
    // Replacing the path on every step must not keep the agent from making headway.
    for (int i = 0; i < 50 * 12; ++i) {
        // What the unit mover does every physics step.
        if (a->pathStatus() == NavMeshPathStatus::PathComplete &&
            a->CalculatePath(target->transform()->position(), path))
            a->SetPath(path);
        else
            a->SetDestination(target->transform()->position());
        // The target drifts 0.01 a step, 6 units over the 600 steps, from x = -4 to 2. It moves
        // after the planning, so the agent follows a goal that is one step old.
        target->transform()->SetPosition(target->transform()->position() + Vector3(0.01f, 0, 0));
        Steps(1);
    }
    // Only the CalculatePath branch writes to this path, so the check is on the last plan made
    // there, not on SetDestination.
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(FlatDistance(a->transform()->position(), target->transform()->position()), 1.5f);
}

TEST_F(NavigationTest, BaseOffsetKeepsAFlyingAgentAboveTheMesh) {
    ASSERT_TRUE(Bake());
    GameObject* plane = GameObject::Create("Plane");
    plane->transform()->SetPosition({0, 6, 0});
    auto* a = plane->AddComponent<NavMeshAgent>();
    // The offset has to be set before the warp: with it, a position 6 above the ground stands for
    // a point on the mesh.
    a->SetBaseOffset(6.0f);
    ASSERT_TRUE(a->Warp({0, 6, 0}));
    a->SetDestination({0, 6, 10});
    Steps(100);
    EXPECT_NEAR(plane->transform()->position().y, 6.0f, 0.3f);
    EXPECT_GT(plane->transform()->position().z, 5.0f);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete)
        << "a target in the air above the mesh is on it";
}

TEST_F(NavigationTest, CarvingObstacleCutsTheMeshSoPathsGoAroundIt) {
    ASSERT_TRUE(Bake());
    GameObject* wreck = GameObject::Create("Wreck");
    auto* o = wreck->AddComponent<NavMeshObstacle>();
    o->shape = NavMeshObstacleShape::Box;
    o->size = {8, 2, 2};
    o->carving = true;
    o->SetEnabled(false);
    o->SetEnabled(true);  // the flag is read when enabled
    Steps(3);
    NavMeshPath path;
    // The steps above give the carving time to reach the mesh. The box covers x from -4 to 4
    // across the straight line, so the path must have a corner beyond 4.
    ASSERT_TRUE(NavMesh::Current().CalculatePath({0, 0, -6}, {0, 0, 6}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    float widest = 0.0f;
    for (const Vector3& c : path.corners()) widest = std::max(widest, std::fabs(c.x));
    EXPECT_GT(widest, 4.0f);
    o->SetEnabled(false);
    Steps(3);
    ASSERT_TRUE(NavMesh::Current().CalculatePath({0, 0, -6}, {0, 0, 6}, path));
    // Two corners are just the start and the end, so the cut is gone from the mesh and no bend is
    // left over from it.
    EXPECT_EQ(path.corners().size(), 2u) << "straight again once the wreck is gone";
}

// A path (and an agent) asked for the same destination again reuses what it found last time,
// but only while the mesh is the same: after carving or a new bake the reused path object must
// give exactly what a fresh one gives.
TEST_F(NavigationTest, AReusedPathAnswersAsAFreshOneAfterTheMeshChanges) {
    ASSERT_TRUE(Bake());
    NavMeshAgent* a = Agent({0, 0, -8});
    const Vector3 goal(0, 0, 6);  // where the wreck will land
    NavMeshPath reused;
    ASSERT_TRUE(a->CalculatePath(goal, reused));
    ASSERT_TRUE(a->CalculatePath(goal, reused));  // asked twice: answered from the last time
    EXPECT_EQ(reused.status(), NavMeshPathStatus::PathComplete);
    auto expectSameAsFresh = [&](const char* when) {
        NavMeshPath fresh;
        const bool freshFound = a->CalculatePath(goal, fresh);
        EXPECT_EQ(a->CalculatePath(goal, reused), freshFound) << when;
        EXPECT_EQ(reused.status(), fresh.status()) << when;
        // The ASSERT leaves only this lambda, not the test. It has to come before the loop, which
        // would otherwise index past the end of the shorter corner list.
        ASSERT_EQ(reused.corners().size(), fresh.corners().size()) << when;
        for (size_t i = 0; i < fresh.corners().size(); ++i)
            EXPECT_EQ(reused.corners()[i], fresh.corners()[i]) << when << ", corner " << i;
    };

    GameObject* wreck = GameObject::Create("Wreck");
    wreck->transform()->SetPosition(goal);
    auto* o = wreck->AddComponent<NavMeshObstacle>();
    o->shape = NavMeshObstacleShape::Box;
    o->size = {6, 2, 6};
    o->carving = true;
    o->SetEnabled(false);
    o->SetEnabled(true);
    Steps(3);
    expectSameAsFresh("after carving");
    // Equality alone would also hold if the carving had done nothing. The box covers z from 3 to 9
    // around the goal at z = 6, so the status has to change to partial.
    EXPECT_EQ(reused.status(), NavMeshPathStatus::PathPartial) << "the goal is inside the wreck";

    o->SetEnabled(false);
    Steps(3);
    expectSameAsFresh("after the wreck went");
    EXPECT_EQ(reused.status(), NavMeshPathStatus::PathComplete);

    // A new bake of a smaller field: the goal is now off the mesh.
    GameObject::Find("Ground")->GetComponent<NavMeshSource>()->mesh =
        PhysicsMesh::Plane(8, 8, 2, 2);
    ASSERT_TRUE(Bake());
    // The new field reaches only from -4 to 4, and the agent still stands at z = -8. It must be
    // put back on the mesh before its queries mean anything; the goal at z = 6 stays outside.
    ASSERT_TRUE(a->Warp({0, 0, -2}));
    expectSameAsFresh("after a new bake");
    EXPECT_EQ(reused.status(), NavMeshPathStatus::PathPartial);
    a->SetDestination(goal);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavigationTest, BadInputIsLoggedAndHarmless) {
    LogCapture log;
    NavMeshPath path;
    // SetUp does not bake, so this query runs without a mesh: it must return false and leave the
    // path invalid.
    EXPECT_FALSE(NavMesh::Current().CalculatePath({0, 0, 0}, {1, 0, 1}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
    NavMeshAgent* early = Agent({0, 0, 0});
    EXPECT_FALSE(early->SetDestination({5, 0, 5}));
    EXPECT_FALSE(early->CalculatePath({5, 0, 5}, path));
    Steps(2);
    EXPECT_GE(log.CountLevel(LogLevel::Warning), 2);

    ASSERT_TRUE(Bake());
    EXPECT_TRUE(early->isOnNavMesh()) << "waiting agents are placed by the bake";
    NavMeshAgent* lost = Agent({500, 0, 500});
    EXPECT_FALSE(lost->isOnNavMesh());
    EXPECT_FALSE(lost->SetDestination({0, 0, 0}));
    Steps(2);
    // An agent off the mesh stays registered but is not dragged to the nearest ground. Warping it
    // to a point on the mesh is enough to make it take destinations again.
    EXPECT_EQ(lost->transform()->position(), Vector3(500, 0, 500));
    EXPECT_TRUE(lost->Warp({1, 0, 1}));
    EXPECT_TRUE(lost->SetDestination({2, 0, 2}));

    // Counted from here so that exactly two more warnings are expected, one for the negative
    // radius and one for the zero cell size. Both setters must keep a usable value: the old radius
    // of 0.5 and the default cell size.
    const int before = log.CountLevel(LogLevel::Warning);
    lost->SetRadius(-1.0f);
    EXPECT_FLOAT_EQ(lost->radius(), 0.5f);
    NavMeshSettings bad;
    bad.CellSize = 0.0f;
    NavMesh::Current().SetSettings(bad);
    EXPECT_FLOAT_EQ(NavMesh::Current().settings().CellSize, NavMeshSettings{}.CellSize);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), before + 2);

    // No walkable source at all.
    Engine::Reset();
    // The reset also removed the ground made in SetUp, so the bake finds nothing to work on and
    // must report failure.
    EXPECT_FALSE(NavMesh::Current().Bake());
    EXPECT_FALSE(NavMesh::Current().IsBaked());
}

TEST_F(NavigationTest, AThousandAgentsOrderedAtOnceAllSetOffAtOnce) {
    // Long detours around walls for everybody: paths that take many search steps each.
    for (int w = 0; w < 5; ++w) Wall({-16.0f + w * 8.0f, 1.5f, 0}, {6, 3, 1});
    // The five walls in the first row are 6 wide and 8 apart, which leaves gaps of 2 between them.
    // This second wall covers x from -18 to 18, so the only ways past it are 2 wide, at the
    // field's edges.
    Wall({0, 1.5f, 8}, {36, 3, 1});
    ASSERT_TRUE(Bake());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 1000; ++i) {
        // 40 columns 0.9 apart and 25 rows 0.7 apart fill x from -18 to 17.1 and z from -19 to
        // -2.2, all on the near side of both rows of walls.
        NavMeshAgent* a = Agent({-18.0f + (i % 40) * 0.9f, 0, -19.0f + (i / 40) * 0.7f});
        a->SetRadius(0.3f);
        agents.push_back(a);
    }
    EXPECT_EQ(NavMesh::Current().AgentCount(), 1000);
    for (NavMeshAgent* a : agents) a->SetDestination({-a->transform()->position().x, 0, 15});
    std::vector<Vector3> start;
    for (NavMeshAgent* a : agents) start.push_back(a->transform()->position());
    Steps(5);
    int moving = 0, withoutPath = 0;
    for (size_t i = 0; i < agents.size(); ++i) {
        withoutPath += agents[i]->pathStatus() == NavMeshPathStatus::PathInvalid;
        // Adds 1 for an agent that moved. Five steps at speed 3.5 would cover up to 0.35, so 0.02
        // asks only that it has set off; the limit of 950 leaves room for some held up by the
        // packing.
        moving += glm::distance(agents[i]->transform()->position(), start[i]) > 0.02f;
    }
    EXPECT_EQ(withoutPath, 0);
    EXPECT_GT(moving, 950) << "no queue of path requests holds units back";
}

// The same scene run twice gives the same positions, bit for bit.
TEST_F(NavigationTest, CrowdRunsAreRepeatable) {
    // The fixture has already been set up once, so each run tears it down and builds it again.
    // Otherwise the second run would start with the first run's agents and wall still in the
    // scene.
    auto run = [this] {
        TearDown();
        SetUp();
        Wall({0, 1.5f, 0}, {10, 3, 1});
        Bake();
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 30; ++i) {
            agents.push_back(Agent({-10.0f + i * 0.7f, 0, -8}));
            agents.back()->SetDestination({10.0f - i * 0.7f, 0, 8});
        }
        Steps(200);
        std::vector<Vector3> out;
        for (NavMeshAgent* a : agents) out.push_back(a->transform()->position());
        return out;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

TEST_F(NavigationTest, UnitSwitchingBetweenAgentAndObstacleNeverBlocksItself) {
    ASSERT_TRUE(Bake());
    GameObject* unit = GameObject::Create("Unit");
    unit->transform()->SetPosition({0, 0, -5});
    auto* obstacle = unit->AddComponent<NavMeshObstacle>();
    auto* agent = unit->AddComponent<NavMeshAgent>();
    // Both on at once (a template before its mover initialises, or the death switch-over).
    agent->SetDestination({0, 0, 5});
    Steps(150);
    EXPECT_LT(FlatDistance(unit->transform()->position(), {0, 0, 5}), 0.6f);
    EXPECT_EQ(NavMesh::Current().ObstacleCount(), 0)
        << "its own obstacle waits while the agent is on";
    // Stop: obstacle on, then agent off. Now it is something others walk around.
    obstacle->SetEnabled(true);
    // Turning the agent off is what lets the waiting obstacle in: the count goes from 0 to 1 here
    // without a step in between.
    agent->SetEnabled(false);
    EXPECT_EQ(NavMesh::Current().ObstacleCount(), 1);
    NavMeshAgent* other = Agent({0.05f, 0, -2});
    other->SetDestination({0, 0, 10});
    float closest = INFINITY;
    for (int i = 0; i < 250; ++i) {
        Steps(1);
        closest = std::min(
            closest, FlatDistance(other->transform()->position(), unit->transform()->position()));
    }
    EXPECT_GT(closest, 0.8f);
    EXPECT_LT(FlatDistance(other->transform()->position(), {0, 0, 10}), 0.6f);
}

// The crowd's update runs on a worker beside the physics step when there are workers: a crowd
// walking through itself ends exactly where it ends with one worker (no worker at all), and the
// units' transforms show the step's result once the fixed step is over.
TEST_F(NavigationTest, ACrowdEndsTheSameForAnyNumberOfWorkers) {
    ASSERT_TRUE(Bake());
    auto walk = [this](int workers) {
        const Parallel::ScopedWorkers scope(workers);
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 24; ++i) {
            const float x = -12.0f + static_cast<float>(i);
            // Odd agents start at z = -10 and even ones at 10, and a goal is its start mirrored
            // through the origin. All the straight lines cross there, so the result depends
            // heavily on how the crowd resolves contacts.
            const float z = i % 2 ? -10.0f : 10.0f;
            agents.push_back(Agent({x, 0, z}));
            agents.back()->SetDestination({-x, 0, -z});
        }
        Steps(1);
        const Vector3 start = agents[0]->transform()->position();
        Steps(150);
        EXPECT_GT(FlatDistance(agents[0]->transform()->position(), start), 3.0f) << "they walked";
        std::vector<Vector3> at;
        for (NavMeshAgent* a : agents) {
            at.push_back(a->transform()->position());
            // Both walks share one engine and one bake, so the agents must be gone before the next
            // walk, or they would join its crowd and change the outcome.
            Destroy(a->gameObject());
        }
        Steps(1);
        return at;
    };
    const std::vector<Vector3> alone = walk(1);
    const std::vector<Vector3> beside = walk(4);
    ASSERT_EQ(alone.size(), beside.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(alone[i].x, beside[i].x) << i;
        EXPECT_EQ(alone[i].z, beside[i].z) << i;
    }
}

// The mover's step on every worker at once (after PrepareParallelPaths): each agent re-plans toward
// a moving goal (another agent's position) with CalculatePath + SetPath, or sets a destination, and
// takes a new speed. Each writes only its own agent and path, so the crowd walks exactly as when
// the agents are steered one after another; a query or scratch path shared between workers would
// tangle their searches and the walks would part.
TEST_F(NavigationTest, AgentsSteeredOnEveryWorkerAtOnceWalkAsWhenSteeredInTurn) {
    Wall({0, 1.5f, 0}, {20, 3, 1});
    ASSERT_TRUE(Bake());
    auto walk = [this](int workers) {
        const Parallel::ScopedWorkers scope(workers);
        constexpr int kAgents = 160;
        std::vector<NavMeshAgent*> agents;
        // Sized once, before any worker runs: agent i uses only paths[i], and the vector never
        // grows while other workers hold its elements.
        std::vector<NavMeshPath> paths(kAgents);
        for (int i = 0; i < kAgents; ++i) {
            const float x = -16.0f + 0.4f * static_cast<float>(i / 2);
            agents.push_back(Agent({x, 0, i % 2 ? -14.0f : 14.0f}));
        }
        Steps(1);
        auto steer = [&](size_t i, int step) {
            NavMeshAgent* a = agents[i];
            // i * 7 + 1 is odd for an even i and even for an odd one, and taking it modulo 160
            // keeps that. The goal is thus an agent that started in the opposite row, beyond the
            // wall, and is never the agent itself. The result is independent of steering order
            // only because these positions hold still until Steps.
            const Vector3 goal = agents[(i * 7 + 1) % kAgents]->transform()->position();
            a->SetSpeed(3.0f + 0.1f * static_cast<float>((i + static_cast<size_t>(step)) % 5));
            // Every seventh step, and whenever its path is not complete, the agent goes through
            // SetDestination instead, so both ways of steering run side by side on the workers.
            if (a->pathStatus() == NavMeshPathStatus::PathComplete && step % 7 != 0) {
                if (a->CalculatePath(goal, paths[i])) a->SetPath(paths[i]);
            } else {
                a->SetDestination(goal);
            }
        };
        for (int step = 0; step < 60; ++step) {
            if (workers > 1) {
                // Called on this thread before the workers start, and again on every step, since
                // the Steps call in between lets the navigation move on.
                EXPECT_TRUE(NavMesh::Current().PrepareParallelPaths());
                Parallel::For(agents.size(), 4, [&](size_t begin, size_t end) {
                    for (size_t i = begin; i < end; ++i) steer(i, step);
                });
            } else {
                for (size_t i = 0; i < agents.size(); ++i) steer(i, step);
            }
            Steps(1);
        }
        std::vector<Vector3> at;
        for (NavMeshAgent* a : agents) {
            at.push_back(a->transform()->position());
            Destroy(a->gameObject());
        }
        Steps(1);
        return at;
    };
    const std::vector<Vector3> inTurn = walk(1);
    const std::vector<Vector3> atOnce = walk(8);
    ASSERT_EQ(inTurn.size(), atOnce.size());
    int moved = 0;
    for (size_t i = 0; i < inTurn.size(); ++i) {
        EXPECT_EQ(inTurn[i].x, atOnce[i].x) << i;
        EXPECT_EQ(inTurn[i].z, atOnce[i].z) << i;
        // The rows start at |z| = 14, so an agent counts once it ends more than 2 away from that:
        // z = 11 gives 3 and counts. Without this, two walks in which nobody moved would also
        // compare equal.
        moved += std::abs(std::abs(inTurn[i].z) - 14.0f) > 2.0f;
    }
    EXPECT_GT(moved, 40) << "they walked";
}

}  // namespace
