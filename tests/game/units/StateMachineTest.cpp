// The unit's state machine: battle start by kind, the tick, death bookkeeping, a sunk ship's
// planes.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCStateManager.h"
#include "game/units/PlaneParking.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::World;

namespace {

// Turns an ordinary spawned unit into another kind by rewriting its type and tier, so one template
// serves the tests of ground units, aircraft and ships. The tests call this before the battle
// starts, since the first state and the choice of table depend on these two fields. They then
// start the machine, request states with ChangeNPCState and step frames, because a requested state
// is acted on at the next tick. Death removes the unit's components in stages, so what is read
// afterwards goes through the body object or a reference taken earlier.
void MakeKind(NPCBehaviour* unit, NPCTypes type, AirForceTier tier = AirForceTier::None) {
    unit->GetComponent<NPCBehaviourType>()->Type = type;
    unit->GetComponent<NPCBehaviourType>()->Tier = tier;
}

}  // namespace

// Each kind dies in a world of its own. The frame counts place the checks between the stages of
// the clean-up: at once, after 2 s and after 5 s.
TEST(StateMachine, DeathRunsExactlyOnceOnTheNextTickWithTheBookkeepingOfItsTable) {
    struct Case {
        NPCTypes type;
        AirForceTier tier;
        bool airDeath;
    };
    // airDeath marks the kinds that lose their capsule and animator early; ground kinds keep the
    // capsule past the death tick and the animator until 5 s.
    const Case cases[] = {
        {NPCTypes::Melee, AirForceTier::None, false},
        {NPCTypes::Ranged, AirForceTier::None, false},
        {NPCTypes::Cavalry, AirForceTier::None, false},
        {NPCTypes::Cars, AirForceTier::None, false},
        {NPCTypes::AirWithContinueFire, AirForceTier::StayInAir, true},
        {NPCTypes::AirWithContinueFire, AirForceTier::PatrolingAttack, true},
        {NPCTypes::AirWithStaticFire, AirForceTier::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.type));
        World world;
        NPCBehaviour* unit = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
        world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 50});
        MakeKind(unit, c.type, c.tier);
        // Kept because the NPCBehaviour is gone after the death tick, and unit must not be used
        // from then on.
        engine::GameObject* body = unit->gameObject();
        int deaths = 0;
        unit->NPC_Events->OnDead.AddListener([&] { ++deaths; });
        world.Manager()->StartBattle();
        world.Frames(3);
        unit->NPC_State->ChangeNPCState(NPCStates::Dead);
        // Fetched before the tick for the same reason; the machine itself outlives the record by 2
        // s, so isStarted can still be read below.
        NPCStateManager* machine = unit->NPC_State.Get();
        world.Frames(1);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(world.Manager()->TeamACount, 0);
        EXPECT_EQ(body->name, "test_melee(DEAD)");
        EXPECT_FALSE(body->GetComponent<NPCBehaviour>());  // the record goes at once
        EXPECT_FALSE(machine->isStarted);
        // Both sides are booleans: the capsule must be missing exactly when the case is an air
        // death.
        EXPECT_EQ(body->GetComponent<engine::CapsuleCollider>() == nullptr, c.airDeath);
        // A death that ran again on a later tick would raise the count to 2 here.
        world.Frames(30);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(body->name, "test_melee(DEAD)");
        // The machine and the kind configuration go 2 s later, the ground animator after 5 s.
        world.Frames(600);
        // 1 + 30 + 600 frames at 300 a second are about 2.1 s since the death: past the 2 s stage,
        // short of the 5 s one.
        EXPECT_FALSE(body->GetComponent<NPCStateManager>());
        EXPECT_FALSE(body->GetComponent<NPCBehaviourType>());
        EXPECT_EQ(body->GetComponent<NPCAnimator>() == nullptr, c.airDeath);
        world.Frames(900);
        // Another 900 frames bring the total to about 5.1 s, so the ground animator has gone as
        // well.
        EXPECT_FALSE(body->GetComponent<NPCAnimator>());
    }
}

// A kind has no table when its type is unknown, as with 42, or when a continuous-fire aircraft has
// no tier. Such a machine must do nothing, even if it is switched on.
TEST(StateMachine, KindsWithoutATableNeverStartOrTick) {
    struct Case {
        NPCTypes type;
        AirForceTier tier;
    };
    const Case cases[] = {
        {static_cast<NPCTypes>(42), AirForceTier::StayInAir},
        {NPCTypes::AirWithContinueFire, AirForceTier::None},
    };
    for (const Case& c : cases) {
        World world;
        NPCBehaviour* unit = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
        // An enemy three units away gives a ticking machine something to find, so the empty target
        // below means that no search ran.
        world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 3});
        MakeKind(unit, c.type, c.tier);
        int searches = 0;
        unit->NPC_Events->OnStartSearching.AddListener([&] { ++searches; });
        world.Manager()->StartBattle();
        EXPECT_FALSE(unit->NPC_State->isStarted);
        world.Frames(60);
        // Even a machine switched on by hand has no table to tick.
        unit->NPC_State->PauseResumeStateMachine(true);
        unit->NPC_State->ChangeNPCState(NPCStates::Search);
        world.Frames(60);
        EXPECT_EQ(searches, 0);
        EXPECT_FLOAT_EQ(unit->moveUptime, 0.0f);
        EXPECT_FALSE(unit->TargetAI_B);
        // The request itself is stored, so State reads Search although nothing acted on it.
        EXPECT_EQ(unit->NPC_State->State, NPCStates::Search);
    }
}

// Calls the machine's own StartBattle and steps no frames, so the state read back is the one that
// call wrote, not the result of a tick.
TEST(StateMachine, StartingSetsTheFirstStateOfEachKind) {
    struct Case {
        NPCTypes type;
        AirForceTier tier;
        bool inAir;
        NPCStates before;
        NPCStates after;
        bool started;
    };
    // The ground rows drop whatever state they had for Idle. Static-fire aircraft get FlyUp even
    // when already in the air, while a StayInAir plane in flight keeps Chase. The last row shows
    // that the two results are separate: without a tier the state still becomes FlyUp, but the
    // machine is not started.
    const Case cases[] = {
        {NPCTypes::Melee, AirForceTier::None, false, NPCStates::Attack, NPCStates::Idle, true},
        {NPCTypes::Cars, AirForceTier::None, false, NPCStates::Retreat, NPCStates::Idle, true},
        {NPCTypes::AirWithStaticFire, AirForceTier::None, true, NPCStates::Idle, NPCStates::FlyUp,
         true},
        {NPCTypes::AirWithContinueFire, AirForceTier::StayInAir, false, NPCStates::Idle,
         NPCStates::FlyUp, true},
        {NPCTypes::AirWithContinueFire, AirForceTier::StayInAir, true, NPCStates::Chase,
         NPCStates::Chase, true},
        {NPCTypes::AirWithContinueFire, AirForceTier::None, false, NPCStates::Idle,
         NPCStates::FlyUp, false},
    };
    for (const Case& c : cases) {
        World world;
        NPCBehaviour* unit = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
        MakeKind(unit, c.type, c.tier);
        unit->NPC_BehaviourType->InAir = c.inAir;
        unit->NPC_State->State = c.before;
        unit->NPC_State->StartBattle();
        EXPECT_EQ(unit->NPC_State->State, c.after) << ToString(c.type);
        EXPECT_EQ(unit->NPC_State->isStarted, c.started) << ToString(c.type);
    }
}

TEST(StateMachine, AGiantMeleeUnitAnimatesFasterFromBattleStart) {
    World world;
    NPCBehaviour* giant = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    // Era and speed are set before the start, because that is when the speed reaches the animator.
    giant->NPC_BehaviourType->Era = NPCEra::Giant;
    giant->NPC_BehaviourType->GiantAnimationSpeed = 2.5f;
    // A lone army: the fight button would refuse it, the menu's starter starts its machines.
    world.Manager()->StartBattleForMainMenu();
    ASSERT_TRUE(giant->NPC_Anim->Anim);
    EXPECT_FLOAT_EQ(giant->NPC_Anim->Anim->speed, 2.5f);
}

// This kind has no table, so its machine stays unstarted; death must not depend on isStarted, or
// the unit would stay in its team's count.
TEST(StateMachine, ANeverStartedAirUnitStillDiesAtZeroHealth) {
    World world;
    NPCBehaviour* plane = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 0});
    MakeKind(plane, NPCTypes::AirWithContinueFire, AirForceTier::None);
    engine::GameObject* body = plane->gameObject();
    world.Manager()->StartBattle();
    plane->Health = 0.0f;
    plane->NPC_State->ChangeNPCState(NPCStates::Dead);
    world.Frames(1);
    EXPECT_EQ(world.Manager()->TeamBCount, 0);
    EXPECT_EQ(body->name, "test_melee(DEAD)");
}

// When a ship dies, the planes in its PlaneStoppingPoint list have nowhere to land. The test gives
// it one parked, one dead and one flying plane and checks what the hand-over does to each.
TEST(StateMachine, ASunkShipHandsItsLivingPlanesOverToStayInAir) {
    World world;
    NPCBehaviour* ship = world.Spawn("test_shooter", NPCTeams::TeamB, {0, 0, 0});
    MakeKind(ship, NPCTypes::Ships);
    std::vector<NPCBehaviour*> planes;
    for (int i = 0; i < 3; ++i) {
        NPCBehaviour* plane =
            world.Spawn("test_melee", NPCTeams::TeamB, {static_cast<float>(4 * i), 0, 0});
        MakeKind(plane, NPCTypes::AirWithContinueFire, AirForceTier::PatrolingAttack);
        engine::GameObject* pad = engine::GameObject::Create("Pad", ship->transform());
        // Pads are children of the ship and must know their plane before StartBattle, after which
        // the ship's list holds the three planes in pad order.
        pad->AddComponent<PlaneParking>()->PlaneToParkBehaviour = plane;
        planes.push_back(plane);
    }
    world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 60});
    world.Manager()->StartBattle();
    ASSERT_EQ(ship->PlaneStoppingPoint.size(), 3u);
    EXPECT_EQ(ship->PlaneStoppingPoint[1].Get(), planes[1]);
    world.Frames(30);  // all three are airborne now
    // The first plane has landed and waits on its pad; the second was shot down earlier.
    planes[0]->NPC_BehaviourType->InAir = false;
    planes[0]->NPC_State->ChangeNPCState(NPCStates::FlyDown);
    // Landing is imitated by hand: on the ground, in FlyDown, machine stopped. The hand-over has
    // to restart this machine, or the plane would stay on a pad that has no ship.
    planes[0]->NPC_State->isStarted = false;
    // Taken now because the plane's record goes on its death tick; planes[1] must not be followed
    // after the next frame.
    engine::Ref<NPCBehaviourType> secondType = planes[1]->NPC_BehaviourType;
    planes[1]->NPC_State->ChangeNPCState(NPCStates::Dead);
    world.Frames(1);
    // The slot stays in place and reads empty; were it erased, index 1 would hold the third plane.
    // The ship's death therefore meets an empty entry in its list.
    ASSERT_FALSE(ship->PlaneStoppingPoint[1]);

    ship->NPC_State->ChangeNPCState(NPCStates::Dead);
    world.Frames(1);
    EXPECT_EQ(planes[0]->NPC_BehaviourType->Tier, AirForceTier::StayInAir);
    EXPECT_TRUE(planes[0]->NPC_State->isStarted);
    EXPECT_TRUE(planes[0]->NPC_BehaviourType->InAir);  // took off again on this frame's tick
    EXPECT_EQ(planes[2]->NPC_BehaviourType->Tier, AirForceTier::StayInAir);
    EXPECT_TRUE(planes[2]->NPC_State->isStarted);
    // Only two frames have passed since that plane died, well inside the 2 s its configuration
    // lingers.
    ASSERT_TRUE(secondType);  // the dead plane's configuration lingers and is left alone
    EXPECT_EQ(secondType->Tier, AirForceTier::PatrolingAttack);
}
