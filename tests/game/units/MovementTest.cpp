// The mover: agent and obstacle swap, empty and destroyed targets, the per-step log line.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "game/state/GameManager.h"
#include "game/units/NPCMovement.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::World;

// Drives a spawned unit's mover through its orders and checks what follows for its agent,
// obstacle, target and log. A test takes the mover from NPC_Mover, gives it a goal's transform and
// reads the result. The first test runs no frames, so the swap has to happen inside StartMovement,
// StopMovement and MoverDead themselves. The other two set BattleStarted by hand and step the
// world, because destinations and log lines come from the physics step.
TEST(Movement, MovingSwapsTheObstacleForTheAgentAndStandingSwapsBack) {
    World world(true);
    NPCBehaviour* unit = world.Spawn("test_melee_nav", NPCTeams::TeamA, {0, 0, 0});
    NPCMovement* mover = unit->NPC_Mover.Get();
    ASSERT_TRUE(mover->agent && mover->obstacle);
    EXPECT_FALSE(mover->obstacle->enabled());
    EXPECT_FALSE(mover->CanMove);
    engine::GameObject* goal = engine::GameObject::Create("Goal");
    goal->transform()->SetPosition({0, 0, 10});
    mover->StartMovement(goal->transform());
    EXPECT_TRUE(mover->CanMove);
    EXPECT_TRUE(mover->agent->enabled());
    EXPECT_FALSE(mover->obstacle->enabled());
    mover->StopMovement();
    EXPECT_FALSE(mover->CanMove);
    EXPECT_FALSE(mover->agent->enabled());
    EXPECT_TRUE(mover->obstacle->enabled());
    // Moving again first matters: after StopMovement the agent is already off and CanMove false,
    // so MoverDead would have nothing visible to change.
    mover->StartMovement(goal->transform());
    mover->MoverDead();
    EXPECT_TRUE(mover->CanMove);  // left as it was
    EXPECT_FALSE(mover->agent->enabled());
    EXPECT_TRUE(mover->obstacle->enabled());
}

// A null order keeps the old target and CanMove. Losing the target object empties the reference,
// but the agent stays on and finishes its last route.
TEST(Movement, AnEmptyTargetChangesNothingAndADestroyedOneStopsTheStep) {
    World world(true);
    GameManager::Instance().BattleStarted = true;
    NPCBehaviour* unit = world.Spawn("test_melee_nav", NPCTeams::TeamA, {0, 0, 0});
    NPCMovement* mover = unit->NPC_Mover.Get();
    engine::GameObject* marker = engine::GameObject::Create("Marker");
    marker->transform()->SetPosition({0, 0, 20});
    mover->StartMovement(marker->transform());
    // 0.1 s, about five physics steps, gives the mover time to hand the marker's position to its
    // agent.
    world.Frames(30);
    mover->StartMovement(nullptr);
    EXPECT_EQ(mover->target.Get(), marker->transform());
    EXPECT_TRUE(mover->CanMove);

    // Kept from before the marker is destroyed, so the later exact comparison shows that nothing
    // wrote a new destination.
    const engine::Vector3 destination = mover->agent->destination();
    EXPECT_NEAR(destination.z, 20.0f, 0.5f);
    engine::Destroy(marker);
    world.Frames(1);
    marker = engine::GameObject::Create("Elsewhere");
    marker->transform()->SetPosition({30, 0, 0});  // a new object cannot revive the old target
    // Taken after the loss of the target, so a larger z at the end can come only from travel
    // without one.
    const float zBefore = unit->transform()->position().z;
    world.Frames(60);
    EXPECT_FALSE(mover->target);
    EXPECT_TRUE(mover->agent->enabled());  // keeps going to its last destination
    EXPECT_EQ(mover->agent->destination(), destination);
    EXPECT_GT(unit->transform()->position().z, zBefore);
}

TEST(Movement, CanDebugLogsThePathStatusEveryMovingStep) {
    World world(true);
    GameManager::Instance().BattleStarted = true;
    NPCBehaviour* unit = world.Spawn("test_melee_nav", NPCTeams::TeamA, {0, 0, 0});
    NPCMovement* mover = unit->NPC_Mover.Get();
    mover->CanDebug = true;
    engine::GameObject* goal = engine::GameObject::Create("Goal");
    goal->transform()->SetPosition({0, 0, 10});
    const std::string suffix = "  " + std::to_string(mover->GetInstanceID());
    // Capturing starts after the spawn, so lines logged while the unit was set up do not count.
    engine::LogCapture log;
    world.Frames(30);  // 0.1 s: no movement asked for, no line
    EXPECT_EQ(log.Lines().size(), 0u);
    mover->StartMovement(goal->transform());
    world.Frames(60);  // 0.2 s = 10 physics steps
    int lines = 0;
    for (const auto& l : log.Lines()) {
        // Whole lines are compared, so a stray line from elsewhere fails the test too, as does
        // another mover's id.
        const bool known = l.Text == "PathComplete" + suffix || l.Text == "PathPartial" + suffix ||
                           l.Text == "PathInvalid" + suffix;
        EXPECT_TRUE(known) << l.Text;
        lines += known ? 1 : 0;
    }
    EXPECT_GE(lines, 9);  // one per physics step, give or take the step boundary
    EXPECT_LE(lines, 11);
    // One line may carry another status: of 10 lines, at least 9 must say PathComplete.
    EXPECT_GE(log.Count("PathComplete" + suffix), lines - 1);
}
