// Aircraft and cars: take-off time, strafing speed, one strike per pass, the landing test, the
// car's strike-and-back-off rhythm. Behaviours are called tick by tick, as the state machine does.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::SpyWeapon;
using units_test::World;

namespace {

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
    while (StateOf(plane) == NPCStates::FlyUp && ticks < 100) {
        plane->Fly();
        ++ticks;
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(StateOf(plane), NPCStates::Idle);
    EXPECT_TRUE(plane->NPC_BehaviourType->InAir);
    EXPECT_FLOAT_EQ(plane->moveUptime, 0.0f);
}

TEST(AirAndVehicles, AnAircraftStrafesAtHalfSpeedBetweenItsRangesAndStrikesOncePerPass) {
    World world;
    NPCBehaviour* plane = Vehicle(world, NPCTypes::AirWithContinueFire, AirForceTier::StayInAir, 2);
    plane->StrafeRange = 400.0f;  // within 20 units: slow down
    NPCBehaviour* enemy = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 30});
    engine::Time::deltaTime = units_test::kFrame;
    ASSERT_TRUE(plane->LookForTarget());
    NPCMovement* mover = plane->NPC_Mover.Get();

    plane->ChaseAir();                           // 900 > 400: full speed
    EXPECT_EQ(StateOf(plane), NPCStates::Idle);  // chasing does not change the state by itself
    EXPECT_FLOAT_EQ(mover->MoveSpeed, plane->speed);
    EXPECT_TRUE(plane->NPC_Anim->IsPlaying("Chase"));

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
    EXPECT_EQ(World::WeaponOf(plane)->Strikes, 1);
    EXPECT_EQ(StateOf(plane), NPCStates::Retreat);

    // The retreat flies to a marker ahead, clears the target and lasts 51 ticks.
    NPCBehaviourType* type = plane->NPC_BehaviourType.Get();
    for (int tick = 1; tick <= 50; ++tick) {
        plane->RetreatForward();
        ASSERT_EQ(StateOf(plane), NPCStates::Retreat) << tick;
    }
    ASSERT_TRUE(type->RetreatPoint);
    EXPECT_EQ(type->RetreatPoint->parent(), nullptr);
    EXPECT_NEAR(type->RetreatPoint->position().z, 20.0f, 1e-4f);
    EXPECT_FALSE(plane->TargetAI_B);
    plane->RetreatForward();
    EXPECT_EQ(StateOf(plane), NPCStates::Search);
    EXPECT_FALSE(type->RetreatPoint);
}

TEST(AirAndVehicles, TheLandingTestComparesSignedDifferencesPerAxis) {
    struct Case {
        engine::Vector3 landing;
        bool lands;
    };
    const Case cases[] = {
        {{-5, 9, -5}, true},      // toward - on both axes: at once, whatever the height
        {{0.1f, 0, 0.1f}, true},  // within 0.2 toward +
        {{5, 0, -5}, false},      // toward + on x
        {{-5, 0, 0.3f}, false},   // toward + on z, beyond 0.2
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
        EXPECT_NEAR(car->NPC_BehaviourType->RetreatPoint->position().z, -20.0f, 1e-4f);
    }
}
