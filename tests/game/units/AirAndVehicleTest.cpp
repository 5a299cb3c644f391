// Aircraft and cars: take-off time, strafing speed, one strike per pass, the landing test, the
// car's strike-and-back-off rhythm. Behaviours are called tick by tick, as the state machine does.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "game/state/GameManager.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::SpyWeapon;
using units_test::World;

namespace {

// Spawns the ordinary melee test unit and makes it a vehicle by overwriting its type and tier
// afterwards. The tests then call the tick methods themselves, so no frame has to run between
// spawning and the change.
NPCBehaviour* Vehicle(World& world, NPCTypes type, AirForceTier tier, float attackDelay,
                      engine::Vector3 at = {0, 0, 0}) {
    units_test::Stats s;
    s.AttackDelay = attackDelay;
    s.MoveSpeed = 8.0f;
    NPCBehaviour* unit = world.Spawn("test_melee", NPCTeams::TeamA, at, s);
    unit->NPC_BehaviourType->Type = type;
    unit->NPC_BehaviourType->Tier = tier;
    return unit;
}

NPCStates StateOf(NPCBehaviour* u) {
    return u->NPC_State->State;
}

}  // namespace

TEST(AirAndVehicles, TakeOffLasts20TicksAndMarksTheUnitAirborne) {
    World world;
    NPCBehaviour* plane = Vehicle(world, NPCTypes::AirWithContinueFire, AirForceTier::StayInAir, 2);
    plane->NPC_State->ChangeNPCState(NPCStates::FlyUp);
    int ticks = 0;
    // The bound of 100 ends the loop when the state never changes, so a broken take-off fails the
    // count below instead of hanging.
    while (StateOf(plane) == NPCStates::FlyUp && ticks < 100) {
        plane->Fly();
        ++ticks;
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(StateOf(plane), NPCStates::Idle);
    EXPECT_TRUE(plane->NPC_BehaviourType->InAir);
    // The timer is back at zero, so another take-off would again need its full 20 ticks.
    EXPECT_FLOAT_EQ(plane->moveUptime, 0.0f);
}

TEST(AirAndVehicles, AnAircraftStrafesAtHalfSpeedBetweenItsRangesAndStrikesOncePerPass) {
    World world;
    NPCBehaviour* plane = Vehicle(world, NPCTypes::AirWithContinueFire, AirForceTier::StayInAir, 2);
    plane->StrafeRange = 400.0f;  // within 20 units: slow down
    NPCBehaviour* enemy = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 30});
    // No frame loop runs in this test, so the frame time that movement code may read is set by
    // hand.
    engine::Time::deltaTime = units_test::kFrame;
    // The target has to be found first, because the chase and strafe steps below decide by the
    // distance to it.
    ASSERT_TRUE(plane->LookForTarget());
    NPCMovement* mover = plane->NPC_Mover.Get();

    // Distances are compared squared: 30 units away is 900, against a StrafeRange of 400, which
    // stands for 20 units.
    plane->ChaseAir();                           // 900 > 400: full speed
    EXPECT_EQ(StateOf(plane), NPCStates::Idle);  // chasing does not change the state by itself
    EXPECT_FLOAT_EQ(mover->MoveSpeed, plane->speed);
    EXPECT_TRUE(plane->NPC_Anim->IsPlaying("Chase"));

    // 15 units squared is 225, between the AttackRange of 25 and the StrafeRange of 400. That is
    // the band in which the aircraft slows down.
    enemy->transform()->SetPosition({0, 0, 15});  // 225: strafe
    plane->ChaseAir();
    EXPECT_EQ(StateOf(plane), NPCStates::Strafe);
    plane->Strafe();
    EXPECT_FLOAT_EQ(mover->MoveSpeed, plane->strafespeed);
    EXPECT_TRUE(plane->NPC_Anim->IsPlaying("Walk"));

    enemy->transform()->SetPosition({0, 0, 3});  // 9 < AttackRange 25
    plane->Strafe();
    EXPECT_EQ(StateOf(plane), NPCStates::Attack);
    plane->AttackAir();  // ready at once
    // One strike ends the pass: the same tick that fires also moves the state to Retreat.
    EXPECT_EQ(World::WeaponOf(plane)->Strikes, 1);
    EXPECT_EQ(StateOf(plane), NPCStates::Retreat);

    // The retreat flies to a marker ahead, clears the target and lasts 51 ticks.
    NPCBehaviourType* type = plane->NPC_BehaviourType.Get();
    // The state is checked after each of 50 ticks and the change expected on the 51st, so a
    // retreat that is one tick too short or too long fails.
    for (int tick = 1; tick <= 50; ++tick) {
        plane->RetreatForward();
        ASSERT_EQ(StateOf(plane), NPCStates::Retreat) << tick;
    }
    ASSERT_TRUE(type->RetreatPoint);
    // The marker has no parent. Attached to the aircraft it would move along with it and could
    // never be reached.
    EXPECT_EQ(type->RetreatPoint->parent(), nullptr);
    // No frames are run, so the aircraft is still at the origin, and 20 is the distance at which
    // the marker is placed ahead.
    EXPECT_NEAR(type->RetreatPoint->position().z, 20.0f, 1e-4f);
    EXPECT_FALSE(plane->TargetAI_B);
    plane->RetreatForward();
    EXPECT_EQ(StateOf(plane), NPCStates::Search);
    EXPECT_FALSE(type->RetreatPoint);
}

// The retreat to land ends over the landing point: within 0.9 of it across the ground, on any
// side of it and at any height; farther away on any side it flies on.
TEST(AirAndVehicles, TheRetreatToLandEndsOverTheLandingPointOnAnySide) {
    struct Case {
        engine::Vector3 landing;
        bool lands;
    };
    const Case cases[] = {
        {{0.1f, 0, 0.1f}, true},   // just by it
        {{-0.5f, 9, 0.5f}, true},  // 0.71 away across the ground, far up: height aside
        {{0.6f, 0, -0.6f}, true},  // 0.85 away
        {{-5, 0, -5}, false},      // far off toward -
        {{5, 0, 5}, false},        // far off toward +
        {{0.7f, 0, 0.7f}, false},  // 0.99 away
    };
    for (const Case& c : cases) {
        World world;
        NPCBehaviour* plane =
            Vehicle(world, NPCTypes::AirWithContinueFire, AirForceTier::PatrolingAttack, 2);
        engine::GameObject* pad = engine::GameObject::Create("Pad");
        pad->transform()->SetPosition(c.landing);
        plane->NPC_BehaviourType->LandingPoint = pad->transform();
        plane->NPC_State->ChangeNPCState(NPCStates::Retreat);
        plane->RetreatForwardGoesDown();
        EXPECT_EQ(StateOf(plane) == NPCStates::FlyDown, c.lands)
            << c.landing.x << ", " << c.landing.z;
        EXPECT_EQ(plane->NPC_Mover->target.Get(), pad->transform());
    }
}

TEST(AirAndVehicles, ACarStrikesWhileItsRetreatTimerRunsThenBacksOff) {
    struct Case {
        float delay;
        std::vector<int> strikes;
        int retreat;
    };
    // A tick counts 0.1 towards the delay, so a delay of 2 puts strikes 20 ticks apart and a delay
    // of 1 puts them 10 apart. The first falls on tick 1, and in both cases the change to Retreat
    // comes on the tick of the last strike, 41 or 31.
    const Case cases[] = {
        {2.0f, {1, 21, 41}, 41},
        {1.0f, {1, 11, 21, 31}, 31},
    };
    for (const Case& c : cases) {
        World world;
        NPCBehaviour* car = Vehicle(world, NPCTypes::Cars, AirForceTier::None, c.delay);
        world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 2});
        engine::Time::deltaTime = units_test::kFrame;
        ASSERT_TRUE(car->LookForTarget());
        car->NPC_State->ChangeNPCState(NPCStates::Attack);
        SpyWeapon* weapon = World::WeaponOf(car);
        std::vector<int> strikes;
        int tick = 0;
        while (StateOf(car) == NPCStates::Attack && tick < 200) {
            ++tick;
            // The weapon just counts its strikes. Comparing the count before and after the call
            // tells on which tick each one fell.
            const int before = weapon->Strikes;
            car->AttackCars();
            if (weapon->Strikes > before) strikes.push_back(tick);
        }
        EXPECT_EQ(strikes, c.strikes) << c.delay;
        EXPECT_EQ(tick, c.retreat) << c.delay;
        EXPECT_EQ(StateOf(car), NPCStates::Retreat);
        // The marker lies behind the car.
        car->RetreatBackward();
        ASSERT_TRUE(car->NPC_BehaviourType->RetreatPoint);
        // The car is still at the origin facing +z, so 20 units behind it is z = -20, the mirror
        // image of the aircraft's marker.
        EXPECT_NEAR(car->NPC_BehaviourType->RetreatPoint->position().z, -20.0f, 1e-4f);
    }
}

TEST(AirAndVehicles, TheWindUpStartsPast85PercentOfTheDelayAndKeepsARunningAttackAnimation) {
    struct Case {
        NPCTypes type;
        AirForceTier tier;
    };
    for (const Case c : {Case{NPCTypes::AirWithContinueFire, AirForceTier::StayInAir},
                         Case{NPCTypes::Cars, AirForceTier::None}}) {
        World world;
        NPCBehaviour* unit = Vehicle(world, c.type, c.tier, 2);
        world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 2});
        engine::Time::deltaTime = units_test::kFrame;
        ASSERT_TRUE(unit->LookForTarget());
        NPCAnimator* anim = unit->NPC_Anim.Get();
        auto attackTick = [&] {
            // Puts the unit back into Attack before each tick, so that a change of state made by
            // the previous tick does not carry into this one.
            unit->NPC_State->ChangeNPCState(NPCStates::Attack);
            if (c.type == NPCTypes::Cars)
                unit->AttackCars();
            else
                unit->AttackAir();
        };
        // As after an earlier strike: the timer starts from zero.
        unit->AttackTime = 0.0f;
        // Starts from the chase animation, so that the switch to an attack animation can be seen.
        anim->UpdateAnimator(anim->ChaseState);
        for (int tick = 1; tick <= 16; ++tick) attackTick();  // 1.6 of 2: 80 %
        EXPECT_TRUE(anim->IsPlaying("Chase")) << static_cast<int>(c.type);
        // These are ticks 17 and 18. Tick 17 reaches 1.7 of 2, exactly 85 %, where rounding
        // decides, so nothing is asserted between the two calls.
        attackTick();
        attackTick();  // 1.8 of 2: 90 %
        EXPECT_TRUE(anim->IsPlaying("Attack") || anim->IsPlaying("Attack2"))
            << static_cast<int>(c.type);

        // A wind-up never swaps one attack animation for the other.
        for (const char* playing : {"Attack", "Attack2"}) {
            // 1.75 of 2 is 87.5 %, already inside the wind-up. Two more ticks bring it to 1.95,
            // still short of the strike at 2, so the animation is tested during the wind-up alone.
            unit->AttackTime = 1.75f;
            anim->UpdateAnimator(playing);
            for (int i = 0; i < 2; ++i) attackTick();
            EXPECT_TRUE(anim->IsPlaying(playing)) << playing;
        }
    }
}

TEST(AirAndVehicles, AStayInAirAircraftAlternatesPassesAndRetreatsAndNeverLands) {
    World world;
    NPCBehaviour* plane = Vehicle(world, NPCTypes::AirWithContinueFire, AirForceTier::StayInAir, 2);
    // A landing point right below it would make a patrolling plane land on its first retreat.
    engine::GameObject* pad = engine::GameObject::Create("Pad");
    plane->NPC_BehaviourType->LandingPoint = pad->transform();
    units_test::Stats tough;
    // Enough health for the enemy to outlive all the strikes; if it died, the passes would stop
    // and the count below would be too low.
    tough.Health = 1e9f;
    world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 3}, tough);
    world.Manager()->StartBattle();
    bool everLanded = false;
    for (int frame = 0; frame < 2000; ++frame) {
        world.Frames(1);
        everLanded |= StateOf(plane) == NPCStates::FlyDown;
        // Take-off needs 20 ticks, so the airborne flag is looked at from frame 26 on. After that,
        // losing it counts as a landing, even if the FlyDown state itself was missed.
        if (frame > 25) everLanded |= !plane->NPC_BehaviourType->InAir;
    }
    EXPECT_FALSE(everLanded);
    // Take-off, then passes of one strike and 51 retreat ticks each, with a few ticks of search,
    // chase, strafe and attack between them.
    EXPECT_GE(World::WeaponOf(plane)->Strikes, 25);
    // Taking one tick a frame, 2000 frames divided by 51 retreat ticks is about 39, which puts the
    // ceiling at 40. The lower bound of 25 allows 80 frames for a whole pass.
    EXPECT_LE(World::WeaponOf(plane)->Strikes, 40);
}

TEST(AirAndVehicles, APatrollingAircraftThatCannotFinishItsRetreatOrLandingGivesUpAfterTenSeconds) {
    enum class Fault { NoLandingPoint, UnreachableLandingPoint, NoParkingSpot };
    struct Case {
        Fault fault;
        NPCStates startState;
        const char* warning;
    };
    const Case cases[] = {
        {Fault::NoLandingPoint, NPCStates::Retreat,
         "has no landing point to return to; it stays in the air from now on."},
        {Fault::UnreachableLandingPoint, NPCStates::Retreat,
         "cannot reach its landing point; it lands where it is."},
        {Fault::NoParkingSpot, NPCStates::FlyDown,
         "found no parking spot to land on; it lands where it is."},
    };
    for (const Case& c : cases) {
        World world;
        engine::LogCapture log;
        NPCBehaviour* plane =
            Vehicle(world, NPCTypes::AirWithContinueFire, AirForceTier::PatrolingAttack, 2);
        // Marked as airborne by hand, because the test begins in the middle of a flight and
        // starting the machine must not send the aircraft into take-off.
        plane->NPC_BehaviourType->InAir = true;
        // The other two faults need no setup: the landing point is simply left unset, or the world
        // is left without a parking spot.
        if (c.fault == Fault::UnreachableLandingPoint) {
            engine::GameObject* pad = engine::GameObject::Create("FarPad");
            pad->transform()->SetPosition({50, 0, 50});  // toward + on both axes: never over it
            plane->NPC_BehaviourType->LandingPoint = pad->transform();
        }
        // A lone aircraft: the fight button refuses an empty enemy army, so its machine is
        // started as the menu's background fight starts them, and the battle flagged as running.
        world.Manager()->StartBattleForMainMenu();  // airborne: the state is left as it is
        GameManager::Instance().BattleStarted = true;
        plane->NPC_State->ChangeNPCState(c.startState);
        // The object's name is part of the text, so the count below concerns this aircraft and the
        // fault of this case.
        const std::string warning = "Aircraft \"" + plane->gameObject()->name + "\" " + c.warning;

        // At 300 frames a second, 2950 frames are about 9.83 seconds. The 60 that follow make
        // 3010, just past 10, so the limit is pinned from both sides.
        world.Frames(2950);  // 9.8 s
        EXPECT_EQ(StateOf(plane), c.startState) << c.warning;
        EXPECT_EQ(log.Count(warning), 0);
        world.Frames(60);  // past 10 s
        EXPECT_EQ(log.Count(warning), 1) << c.warning;
        switch (c.fault) {
            case Fault::NoLandingPoint:
                // The tier itself is changed, so from here on the aircraft behaves like one that
                // never lands and does not look for a landing point again.
                EXPECT_EQ(plane->NPC_BehaviourType->Tier, AirForceTier::StayInAir);
                break;
            case Fault::UnreachableLandingPoint:
                // Giving up on the way to the pad means landing on the spot, so the retreat goes
                // over into the normal descent.
                EXPECT_EQ(StateOf(plane), NPCStates::FlyDown);
                break;
            case Fault::NoParkingSpot:
                // The descent ends where the aircraft is and the usual rest follows. Once 600 more
                // frames have covered its 2 seconds, the aircraft must have left FlyDown.
                EXPECT_TRUE(plane->NPC_State->Resting());
                world.Frames(600);  // the 2 s rest
                EXPECT_NE(StateOf(plane), NPCStates::FlyDown);
                break;
        }
        // Stuck again later: the warning is not repeated.
        if (c.fault != Fault::NoLandingPoint) {
            plane->NPC_State->ChangeNPCState(c.startState);
            // 3100 frames are about 10.3 seconds, long enough for the limit to run out a second
            // time. The count staying at 1 therefore shows that the message is held back, not that
            // the wait was too short.
            world.Frames(3100);
            EXPECT_EQ(log.Count(warning), 1) << c.warning;
        }
    }
}
