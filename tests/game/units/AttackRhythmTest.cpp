// The attack rhythm: single-precision tick timers, the facing test, the ranged wind-up and the
// rider's strike-and-retreat cycle. Behaviours are called tick by tick, as the state machine does.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCStateManager.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::SpyWeapon;
using units_test::World;

namespace {

// Sets up one unit against one enemy so that a test can call the unit's behaviours by hand, one
// call per tick, without starting the battle or its state machine. The tests then read the spy
// weapon's strike counters, the attack timer and the requested state. The enemy stands one unit
// ahead by default, in melee reach and already faced, so the first strike needs no turning. The
// world is the first member and therefore outlives the raw pointers declared after it.
struct Duel {
    World world;
    NPCBehaviour* me = nullptr;
    NPCBehaviour* enemy = nullptr;
    SpyWeapon* weapon = nullptr;

    Duel(const char* templ, float attackDelay, engine::Vector3 enemyAt = {0, 0, 1}) {
        units_test::Stats s;
        s.AttackDelay = attackDelay;
        me = world.Spawn(templ, NPCTeams::TeamA, {0, 0, 0}, s);
        enemy = world.Spawn("test_melee", NPCTeams::TeamB, enemyAt);
        weapon = World::WeaponOf(me);
        // Set by hand because most tests here never run a frame before ticking. Turning is scaled
        // by this value, so the tick counts in the tests depend on it.
        engine::Time::deltaTime = units_test::kFrame;
        // Without a target the first attack call would go to Search instead of striking.
        me->LookForTarget();
    }
};

// Ticks of `behaviour` until the next strike after the one that resets the timer.
int TicksToSecondStrike(Duel& d, void (NPCBehaviour::*behaviour)()) {
    (d.me->*behaviour)();  // the first strike is ready at once
    EXPECT_EQ(d.weapon->Strikes, 1);
    // The strike above reset the timer, so tick 1 is the first to add to it. The limit of 100
    // turns a strike that never comes into a result of -1 instead of an endless loop.
    for (int tick = 1; tick <= 100; ++tick) {
        (d.me->*behaviour)();
        if (d.weapon->Strikes == 2) return tick;
    }
    return -1;
}

}  // namespace

TEST(AttackRhythm, StrikesFollowSinglePrecisionTicks) {
    struct Case {
        float delay;
        int tick;
    };
    // A delay of 1 taking 10 ticks puts a tick at a tenth of a second. In float the steps do not
    // add up evenly: 20 of them give just over 2.0, but 30 give about 2.9999993, so a delay of 3
    // is only reached on tick 31. A timer kept in double or as a tick counter would break these
    // numbers.
    for (const Case c : {Case{2.0f, 20}, Case{3.0f, 31}, Case{1.0f, 10}}) {
        Duel melee("test_melee", c.delay);
        EXPECT_EQ(TicksToSecondStrike(melee, &NPCBehaviour::Attack), c.tick) << c.delay;
        EXPECT_EQ(melee.weapon->StrikeTargets.back(), melee.enemy->transform());
        Duel shooter("test_shooter", c.delay);
        EXPECT_EQ(TicksToSecondStrike(shooter, &NPCBehaviour::AttackRanged), c.tick) << c.delay;
    }
}

TEST(AttackRhythm, TheRangedWindUpStartsOnThe17thTickAndHoldsItsBombChoice) {
    Duel d("test_shooter", 2.0f);
    d.me->canthrowBomb = true;
    d.me->AttackRanged();  // strike, timer back to 0
    engine::Animator* anim = d.me->NPC_Anim->Anim.Get();
    ASSERT_TRUE(anim);
    // A known state to leave: the first tick that finds the animator out of Idle is the wind-up.
    anim->Play("Idle");
    int windUpTick = -1;
    bool bombAtWindUp = false;
    for (int tick = 1; tick <= 20 && windUpTick < 0; ++tick) {
        d.me->AttackRanged();
        if (!anim->IsInState("Idle")) {
            windUpTick = tick;
            // Attack2 is the bomb's animation. Either choice is accepted, but the weapon's flag
            // must agree with the animation on the same tick and still agree when the shot is
            // fired.
            bombAtWindUp = anim->IsInState("Attack2");
            EXPECT_EQ(d.weapon->throwingbomb, bombAtWindUp);
        }
    }
    EXPECT_EQ(windUpTick, 17);
    // The shot on tick 20 carries the choice made at the wind-up, whatever is drawn meanwhile.
    for (int tick = 18; tick <= 20; ++tick) d.me->AttackRanged();
    EXPECT_EQ(d.weapon->Strikes, 2);
    EXPECT_EQ(d.weapon->BombOnStrike, bombAtWindUp);
}

TEST(AttackRhythm, TurningTicksDoNotAdvanceTheTimer) {
    Duel d("test_melee", 2.0f, {0, 0, -3});  // behind the unit
    d.me->lookAtSpeed = 30.0f;               // t = 0.1 per tick at 300 frames per second
    // The timer is ready from the start, so facing is all that holds the strike back.
    const float ready = d.me->AttackTime;
    int turning = 0;
    while (d.weapon->Strikes == 0 && turning < 100) {
        d.me->Attack();
        if (d.weapon->Strikes == 0) {
            ++turning;
            EXPECT_FLOAT_EQ(d.me->AttackTime, ready);
        }
    }
    // 180 (1 - 0.9^k) must pass 120 degrees: the 11th tick faces the target.
    EXPECT_EQ(turning, 10);
    // Each tick closes a tenth of the remaining angle. Ten ticks turn about 117.2 degrees, just
    // short of 120, and the eleventh reaches about 123.5 and strikes within that same call.
    EXPECT_EQ(d.weapon->Strikes, 1);
}

TEST(AttackRhythm, LeavingRangeChasesAndAMissingTargetSearches) {
    Duel d("test_melee", 2.0f);
    // Far outside melee reach, while the target itself is still set.
    d.enemy->transform()->SetPosition({0, 0, 30});
    d.me->Attack();
    EXPECT_EQ(d.me->NPC_State->State, NPCStates::Chase);
    // This drops the target, so the next attack call has nothing to chase and must search.
    d.me->RefreshAttackersList();
    d.me->Attack();
    EXPECT_EQ(d.me->NPC_State->State, NPCStates::Search);
    EXPECT_EQ(d.weapon->Strikes, 0);
}

TEST(AttackRhythm, ARiderMarksItsRetreatOncePerCycleAndRetreatsFor51Ticks) {
    Duel d("test_rider", 2.0f);
    NPCBehaviourType* type = d.me->NPC_BehaviourType.Get();
    d.me->AttackCavalry();
    EXPECT_EQ(d.weapon->Strikes, 1);
    // A rider with a melee-kind weapon strikes the unit it rode at.
    EXPECT_EQ(d.weapon->StrikeTargets.back(), d.enemy->transform());
    EXPECT_EQ(d.me->NPC_State->State, NPCStates::Retreat);
    // A reference of the test's own, because the field on the type is cleared when the retreat
    // ends and the marker must still be checked after that.
    engine::Ref<engine::Transform> marker = type->RetreatPoint;
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->parent(), d.me->transform());
    // The rider stands at the origin, so the marker lies 20 units ahead of it.
    EXPECT_NEAR(marker->position().z, 20.0f, 1e-4f);

    // A second strike while the marker exists keeps that marker.
    d.me->LookForTarget();
    // Makes the timer ready again, so one call is enough for the second strike.
    d.me->AttackTime = d.me->AttackDelay;
    d.me->AttackCavalry();
    EXPECT_EQ(d.weapon->Strikes, 2);
    EXPECT_EQ(type->RetreatPoint.Get(), marker.Get());

    // Ticks 1 to 50 must all stay in Retreat; the call after the loop is the 51st and ends it.
    for (int tick = 1; tick <= 50; ++tick) {
        d.me->RetreatForwardCavalry();
        ASSERT_EQ(d.me->NPC_State->State, NPCStates::Retreat) << tick;
    }
    EXPECT_EQ(marker->parent(), nullptr);  // left behind where it stood
    EXPECT_FALSE(d.me->TargetAI_B);
    EXPECT_TRUE(d.me->NPCAttackers.empty());
    d.me->RetreatForwardCavalry();
    EXPECT_EQ(d.me->NPC_State->State, NPCStates::Search);
    EXPECT_FLOAT_EQ(type->cooldown, 0.0f);
    EXPECT_FALSE(type->RetreatPoint);
    // The field is emptied at once, but the marker object is only gone after a frame has run.
    d.world.Frames(1);
    EXPECT_FALSE(marker);
}

TEST(AttackRhythm, AKamikazeShooterDiesOnTheTickAfterItsFirstShot) {
    Duel d("test_shooter", 2.0f);
    d.me->NPC_BehaviourType->Era = NPCEra::Kamikaze;
    d.me->AttackRanged();
    EXPECT_EQ(d.weapon->Strikes, 1);
    EXPECT_EQ(d.me->NPC_State->State, NPCStates::Dead);
    // Taken before the frame that handles the death, since the behaviour component may not be used
    // after it.
    engine::GameObject* body = d.me->gameObject();
    // The battle was never started here, so the machine is switched on by hand to get the tick
    // that handles the death.
    d.me->NPC_State->isStarted = true;
    d.world.Frames(1);
    EXPECT_EQ(body->name, "test_shooter(DEAD)");
    EXPECT_EQ(d.world.Manager()->TeamACount, 0);
}

TEST(AttackRhythm, IdleMovesOnAtOnceTheFirstTimeThenAfterFiveTicks) {
    World world;
    NPCBehaviour* me = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    me->Idle();
    EXPECT_EQ(me->NPC_State->State, NPCStates::Search);
    me->NPC_State->ChangeNPCState(NPCStates::Idle);
    int ticks = 0;
    // The call that changes the state is counted too, so the move to Search happens on the fifth
    // call. The limit of 20 only guards against a unit that stays idle.
    while (me->NPC_State->State == NPCStates::Idle && ticks < 20) {
        me->Idle();
        ++ticks;
    }
    EXPECT_EQ(ticks, 5);
}

TEST(AttackRhythm, TheShootingRoutineFiresVolleysWhileATargetIsSet) {
    World world;
    // Created rather than spawned, so the delays and the shooting flag are set before the first
    // frame runs.
    NPCBehaviour* me = world.Create("test_shooter", NPCTeams::TeamA, {0, 0, 0});
    me->DontShoot = false;
    me->MinDelay = 0.1f;
    me->MaxDelay = 0.1f;
    world.Frames(1);
    world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 3});
    SpyWeapon* weapon = World::WeaponOf(me);
    // An enemy is already standing in front of the unit, but nobody has called LookForTarget, so
    // no volley may be fired.
    world.Frames(90);  // 0.3 s without a target
    EXPECT_EQ(weapon->Volleys, 0);
    me->LookForTarget();
    world.Frames(150);  // 0.5 s: a volley every 0.1 s
    // 0.5 s at 0.1 s each gives 5 volleys; one more or less allows for where the waits fall
    // between frames.
    EXPECT_GE(weapon->Volleys, 4);
    EXPECT_LE(weapon->Volleys, 6);
}

TEST(AttackRhythm, AUnitThatDoesNotShootEndsItsRoutineAfterOneFrame) {
    World world;
    NPCBehaviour* me = world.Create("test_melee", NPCTeams::TeamA, {0, 0, 0});
    me->DontShoot = true;
    world.Frames(1);
    // The routine does start, and ends by itself later; the target set below must not keep it
    // alive or make it fire.
    EXPECT_EQ(me->RunningRoutineCount(), 1);
    world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 3});
    me->LookForTarget();
    world.Frames(30);
    EXPECT_EQ(me->RunningRoutineCount(), 0);
    EXPECT_EQ(World::WeaponOf(me)->Volleys, 0);
}
