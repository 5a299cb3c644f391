// Whole battles on a flat field: units search, chase over the navigation mesh and attack; every
// target is the nearest living enemy; the same seed gives the same battle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::Stats;
using units_test::World;

namespace {

// The pointers are borrowed from the World that created the units, so an Armies must not be used
// after that World is gone. Equal indexes face each other across the field.
struct Armies {
    std::vector<NPCBehaviour*> melee;     // team A
    std::vector<NPCBehaviour*> shooters;  // team B
    // Returns a new list with the melee units first, in creation order. The seed test relies on
    // this fixed order when it compares two runs value by value.
    std::vector<NPCBehaviour*> All() const {
        std::vector<NPCBehaviour*> all = melee;
        all.insert(all.end(), shooters.begin(), shooters.end());
        return all;
    }
};

// Sets up three lanes at x = -8, 0 and 8, with the armies 14 units apart along z. The shooters can
// reach the unit opposite from the start, while the soldiers have to walk.
Armies ThreeAgainstThree(World& world) {
    Armies a;
    Stats meleeStats;
    // AttackRange is not a plain distance: both values here fit the square root of half the range,
    // so 8 gives 2 units and 800 gives 20.
    meleeStats.AttackRange = 8.0f;  // strikes within 2 units
    meleeStats.MoveSpeed = 4.0f;
    Stats shooterStats;
    shooterStats.AttackRange = 800.0f;  // shoots within 20 units
    for (int i = 0; i < 3; ++i) {
        const float x = -8.0f + 8.0f * static_cast<float>(i);
        a.melee.push_back(world.Create("test_melee_nav", NPCTeams::TeamA, {x, 0, -7}, meleeStats));
        a.shooters.push_back(
            world.Create("test_shooter_nav", NPCTeams::TeamB, {x, 0, 7}, shooterStats));
    }
    world.Frames(1);
    return a;
}

// Stays squared because the callers only compare distances; any limit set against it must be
// squared as well.
float SquaredDistance(const NPCBehaviour* a, const NPCBehaviour* b) {
    const engine::Vector3 v = a->transform()->position() - b->transform()->position();
    return glm::dot(v, v);
}

// The unit's current target is a living enemy at the smallest distance among the enemies.
::testing::AssertionResult TargetsNearestEnemy(const NPCBehaviour* unit,
                                               const std::vector<NPCBehaviour*>& enemies) {
    // The null check comes first because the team and distance checks both read the target.
    const NPCBehaviour* target = unit->TargetAI_B.Get();
    if (!target)
        return ::testing::AssertionFailure() << unit->gameObject()->name << " has no target";
    if (target->Team == unit->Team)
        return ::testing::AssertionFailure() << "unit targets its own team";
    float nearest = std::numeric_limits<float>::infinity();
    for (const NPCBehaviour* e : enemies) nearest = std::min(nearest, SquaredDistance(unit, e));
    const float d = SquaredDistance(unit, target);
    // Compares distances and not identities, so either of two equally near enemies is accepted.
    // The tolerance is in squared units.
    if (d > nearest + 1e-3f)
        return ::testing::AssertionFailure()
               << "target at " << d << ", nearest enemy at " << nearest;
    return ::testing::AssertionSuccess();
}

// The state alone is not enough: the unit must also hold a target, which the nearest-enemy check
// needs.
bool InAttackOrChase(const NPCBehaviour* u) {
    const NPCStates s = u->NPC_State->State;
    return (s == NPCStates::Attack || s == NPCStates::Chase) && u->TargetAI_B;
}

}  // namespace

TEST(BattleEndToEnd, EveryUnitFightsItsNearestEnemyAndNeverItsOwnTeam) {
    World world(true);
    Armies armies = ThreeAgainstThree(world);
    world.Manager()->StartBattle();
    // Run until the soldiers have crossed the field and every unit attacks or chases.
    int frames = 0;
    // Shooters may be chasing or attacking, but the soldiers must have reached Attack, which shows
    // that they have crossed the field.
    auto allEngaged = [&] {
        for (NPCBehaviour* u : armies.All())
            if (!InAttackOrChase(u)) return false;
        for (NPCBehaviour* u : armies.melee)
            if (u->NPC_State->State != NPCStates::Attack) return false;
        return true;
    };
    // Checks every 10 frames and gives up after 6000, so a battle that never engages ends in a
    // failed assertion and not an endless loop.
    while (!allEngaged() && frames < 300 * 20) {
        world.Frames(10);
        frames += 10;
    }
    ASSERT_TRUE(allEngaged()) << "not engaged after " << frames << " frames";
    for (NPCBehaviour* u : armies.melee) EXPECT_TRUE(TargetsNearestEnemy(u, armies.shooters));
    for (NPCBehaviour* u : armies.shooters) EXPECT_TRUE(TargetsNearestEnemy(u, armies.melee));
    // The soldiers walked there: each stands by the shooter opposite it.
    for (int i = 0; i < 3; ++i) {
        // The lanes are 8 units apart, so a soldier that walked straight ahead is far closer to
        // its own opposite than to a neighbour.
        EXPECT_EQ(armies.melee[i]->TargetAI_B.Get(), armies.shooters[i]) << i;
        // The limit is squared: 4 stands for the 2 units within which a soldier strikes.
        EXPECT_LE(SquaredDistance(armies.melee[i], armies.shooters[i]), 4.0f) << i;
    }
}

TEST(BattleEndToEnd, TheMovementDriverWaitsForTheBattleToStart) {
    World world(true);
    Armies armies = ThreeAgainstThree(world);
    NPCBehaviour* soldier = armies.melee[1];
    const engine::Vector3 start = soldier->transform()->position();
    // Machines running, movement asked for, but no battle: nobody walks.
    for (NPCBehaviour* u : armies.All()) u->NPC_State->StartBattle();
    world.Frames(300);
    // Without this check the test could pass because nobody had asked to move, which would say
    // nothing about the driver.
    ASSERT_TRUE(soldier->NPC_Mover->CanMove);
    EXPECT_LT(glm::distance(soldier->transform()->position(), start), 0.05f);
    world.Manager()->StartBattle();
    // The same 300 frames as before, so the manager's StartBattle is what makes the difference
    // between standing still and walking.
    world.Frames(300);
    EXPECT_GT(glm::distance(soldier->transform()->position(), start), 1.0f);
}

TEST(BattleEndToEnd, TheSameSeedGivesTheSameBattle) {
    // The World lives and dies inside the lambda, so the second run starts afresh with the same
    // seed and shares no units with the first.
    auto run = [] {
        World world(true, 7);
        Armies armies = ThreeAgainstThree(world);
        world.Manager()->StartBattle();
        world.Frames(900);
        std::vector<float> state;
        for (NPCBehaviour* u : armies.All()) {
            const engine::Vector3 p = u->transform()->position();
            // Five numbers per unit, 30 for the six. Attack time and state are included so that
            // runs which differ in behaviour but not in position are still told apart.
            state.insert(state.end(),
                         {p.x, p.y, p.z, u->AttackTime, static_cast<float>(u->NPC_State->State)});
        }
        return state;
    };
    // Exact float equality is intended: even a tiny drift between the runs means that they are not
    // the same battle.
    EXPECT_EQ(run(), run());
}
