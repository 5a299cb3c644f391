// The vehicle characters on a real battlefield: the truck's drones land on their pads and take
// off again, and fight on when the truck is sunk; a car's wheels spin only while it drives and a
// wreck replaces it; the van's turret turns to its target and is buried when the van dies; the
// gunship flies and comes down when shot down. Then one battle per vehicle against a ground army.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/BattleCommand.h"
#include "content/CharacterTemplates.h"
#include "content/UnitFieldBuilder.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/catalogue/GameMeta.h"
#include "game/catalogue/GameMetaAsset.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"
#include "game/units/PlaneParking.h"
#include "game/vehicles/ObjectRotator.h"
#include "tests/game/battle/combat/CombatFixture.h"

using namespace game;

namespace {

class VehicleUnits : public combat_test::CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        BuildFlatField(200.0f);
    }

    // A target that takes every hit and never hurts anyone.
    NPCBehaviour* Dummy(NPCTeams team, const engine::Vector3& at) {
        NPCBehaviour* u = Unit("sword", team, at);
        u->Health = 1e6f;  // still a float that a hit of a few points changes
        u->Damage = 0.0f;
        return u;
    }

    static std::vector<NPCBehaviour*> DronesOf(NPCBehaviour* truck) {
        std::vector<NPCBehaviour*> drones;
        for (PlaneParking* pad : truck->gameObject()->GetComponentsInChildren<PlaneParking>())
            drones.push_back(pad->PlaneToParkBehaviour.Get());
        return drones;
    }
};

// What one drone did, frame by frame.
struct DroneLog {
    int landings = 0;          // rests begun on a pad
    int strikesAfterRest = 0;  // strikes after its first rest
    int strikes = 0;
    bool wasResting = false;
    NPCStates last = NPCStates::Idle;

    void Watch(NPCBehaviour* drone) {
        NPCStateManager* machine = drone->NPC_State.Get();
        const bool resting = machine->Resting();
        if (resting && !wasResting) ++landings;
        wasResting = resting;
        if (last == NPCStates::Attack && machine->State == NPCStates::Retreat) {
            ++strikes;
            if (landings > 0) ++strikesAfterRest;
        }
        last = machine->State;
    }
};

TEST_F(VehicleUnits, TheTrucksDronesStrikeFlyBackLandOnTheirPadsAndGoAgain) {
    engine::LogCapture log;
    NPCBehaviour* truck = Unit("command_truck", NPCTeams::TeamA, {0, 0, -10});
    Dummy(NPCTeams::TeamB, {0, 0, 25});
    const std::vector<NPCBehaviour*> drones = DronesOf(truck);
    ASSERT_EQ(drones.size(), 2u);
    for (NPCBehaviour* d : drones) {
        EXPECT_EQ(d->Team, NPCTeams::TeamA);  // the truck's side
        EXPECT_EQ(d->NPC_BehaviourType->Tier, AirForceTier::PatrolingAttack);
    }
    manager_->StartBattle();
    ASSERT_EQ(truck->PlaneStoppingPoint.size(), 2u);
    DroneLog logs[2];
    for (int frame = 0; frame < static_cast<int>(40.0f / combat_test::kFrame); ++frame) {
        Frames(1);
        for (int i = 0; i < 2; ++i) logs[i].Watch(drones[i]);
    }
    for (const DroneLog& l : logs) {
        EXPECT_GE(l.landings, 2);
        EXPECT_GE(l.strikesAfterRest, 1);
    }
    // Every landing found its pad: the stuck-landing watch never had to step in.
    for (const engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.Level, engine::LogLevel::Info) << line.Text;
}

TEST_F(VehicleUnits, TheDronesOfASunkTruckStayInTheAirAndFightOn) {
    NPCBehaviour* truck = Unit("command_truck", NPCTeams::TeamA, {0, 0, -10});
    NPCBehaviour* enemy = Dummy(NPCTeams::TeamB, {0, 0, 25});
    const std::vector<NPCBehaviour*> drones = DronesOf(truck);
    engine::Ref<NPCBehaviour> refs[2] = {drones[0], drones[1]};
    manager_->StartBattle();
    Seconds(6.0f);
    truck->ReceiveDamage(1e9f);
    Frames(2);
    EXPECT_FALSE(manager_->IsPlayerNPC(NPCTeams::TeamB));
    EXPECT_EQ(manager_->TeamACount, 2);  // the drones
    int strikes[2] = {0, 0};
    bool landed = false;
    DroneLog logs[2];
    for (int frame = 0; frame < static_cast<int>(20.0f / combat_test::kFrame); ++frame) {
        Frames(1);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(refs[i]);
            EXPECT_EQ(refs[i]->NPC_BehaviourType->Tier, AirForceTier::StayInAir);
            logs[i].Watch(refs[i].Get());
            landed |= refs[i]->NPC_State->State == NPCStates::FlyDown;
        }
    }
    for (int i = 0; i < 2; ++i) strikes[i] = logs[i].strikes;
    EXPECT_GE(strikes[0], 2);
    EXPECT_GE(strikes[1], 2);
    EXPECT_FALSE(landed);
    EXPECT_GT(enemy->Health, 0.0f);
}

// A drone's first pass after the battle starts runs to its strike: the spot it stood on before
// the battle does not send it up again halfway.
TEST_F(VehicleUnits, ADronesFirstAttackIsNotCutShortByItsOwnPad) {
    NPCBehaviour* truck = Unit("command_truck", NPCTeams::TeamA, {0, 0, -10});
    Dummy(NPCTeams::TeamB, {0, 0, 8});
    const std::vector<NPCBehaviour*> drones = DronesOf(truck);
    ASSERT_EQ(drones.size(), 2u);
    Seconds(1.0f);  // on their pads, inside the spots' triggers, before the fight
    manager_->StartBattle();
    struct Watch {
        bool tookOff = false, struck = false, cutShort = false;
    } watch[2];
    for (int frame = 0; frame < static_cast<int>(8.0f / combat_test::kFrame); ++frame) {
        NPCStates before[2];
        for (int i = 0; i < 2; ++i) before[i] = drones[i]->NPC_State->State;
        Frames(1);
        for (int i = 0; i < 2; ++i) {
            const NPCStateManager* machine = drones[i]->NPC_State.Get();
            Watch& w = watch[i];
            if (w.struck) continue;
            w.tookOff |= before[i] == NPCStates::FlyUp && machine->State != NPCStates::FlyUp;
            // Sent up again, or parked, before its first strike.
            w.cutShort |= (w.tookOff && machine->State == NPCStates::FlyUp) || machine->Resting();
            w.struck = before[i] == NPCStates::Attack && machine->State == NPCStates::Retreat;
        }
    }
    for (const Watch& w : watch) {
        EXPECT_TRUE(w.struck);
        EXPECT_FALSE(w.cutShort);
    }
}

// A drone right over its target still fires: its gun swings down. (It came down to strike, so
// the target is steeply below it; a 60-degree cone would never take it in, and the drone would
// hover there for good.)
TEST_F(VehicleUnits, ADroneHoveringOverItsTargetStillFires) {
    NPCBehaviour* truck = Unit("command_truck", NPCTeams::TeamA, {0, 0, -10});
    NPCBehaviour* below = Dummy(NPCTeams::TeamB, {0, 0, 60});
    const std::vector<NPCBehaviour*> drones = DronesOf(truck);
    manager_->StartBattle();
    Seconds(1.0f);                              // airborne, on their way to the far target
    truck->ReceiveDamage(1e9f);                 // the drones stay in the air from now on
    drones[1]->gameObject()->SetActive(false);  // only the first drone's shots count
    Frames(2);
    NPCBehaviour* drone = drones[0];
    const engine::Vector3 d = drone->transform()->position();
    below->transform()->SetPosition({d.x + 0.5f, below->transform()->position().y, d.z});
    const float health = below->Health;
    Seconds(6.0f);
    EXPECT_LT(below->Health, health);
}

// Drones whose truck turns and drives to meet its attackers still find their pads after every
// strike: no landing has to be given up by the watch.
TEST(VehicleBattles, ATrucksDronesLandOnTheirTurningPadsWithoutTheWatch) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        BattleOptions options;
        options.ArmyA = {ArmyEntry{17, 0, 1}};
        options.ArmyB = {ArmyEntry{9, 0, 3}};  // Riot Shields: they walk up to the truck
        options.Seed = seed;
        options.MaxSeconds = 600.0f;
        const NPCBehaviour::LandingCounts before = NPCBehaviour::Landings();
        const BattleResult result = RunBattle(options);
        const NPCBehaviour::LandingCounts after = NPCBehaviour::Landings();
        EXPECT_NE(result.Winner, "None") << result.ToJson();
        EXPECT_GE(after.OnSpot - before.OnSpot, 2) << "landings on the pads";
        EXPECT_EQ(after.Fallbacks - before.Fallbacks, 0);
    }
}

// Armies of melee units and riders against a truck and its drones: the drones come down to
// strike and the blows below reach them, so every such battle ends.
TEST(VehicleBattles, MeleeArmiesAgainstTheTrucksDronesFightToAnEnd) {
    struct Case {
        int melee, count;
        bool truckFirst;
    };
    // Catalogue ids: 10 Enforcer, 7 Rider, 17 Command Truck.
    const Case cases[] = {{10, 5, false}, {10, 5, true}, {7, 10, false}};
    for (const Case& c : cases) {
        for (uint32_t seed : {1u, 2u}) {
            SCOPED_TRACE(std::to_string(c.melee) + " seed " + std::to_string(seed));
            BattleOptions options;
            const std::vector<ArmyEntry> melee = {ArmyEntry{c.melee, 0, c.count}};
            const std::vector<ArmyEntry> truck = {ArmyEntry{17, 0, 1}};
            options.ArmyA = c.truckFirst ? truck : melee;
            options.ArmyB = c.truckFirst ? melee : truck;
            options.Seed = seed;
            options.MaxSeconds = 600.0f;
            const BattleResult result = RunBattle(options);
            EXPECT_TRUE(result.Winner == "TeamA" || result.Winner == "TeamB") << result.ToJson();
        }
    }
}

TEST_F(VehicleUnits, ACarsWheelsSpinOnlyWhileItDrivesAndAWreckReplacesIt) {
    NPCBehaviour* car = Unit("patrol_car", NPCTeams::TeamA, {0, 0, -20});
    ObjectRotator* wheel =
        car->transform()->Find("Model/LeftFrontWheel")->gameObject()->GetComponent<ObjectRotator>();
    ASSERT_NE(wheel, nullptr);
    Seconds(0.5f);
    EXPECT_FALSE(wheel->enabled());  // parked
    NPCBehaviour* enemy = Dummy(NPCTeams::TeamB, {0, 0, 20});
    manager_->StartBattle();
    bool spunWhileDriving = false, spunWhileStanding = false, stoodBefore = false;
    float previous = wheel->rotateDegree;
    auto* agent = car->GetComponent<engine::NavMeshAgent>();
    for (int frame = 0; frame < static_cast<int>(8.0f / combat_test::kFrame); ++frame) {
        Frames(1);
        const engine::Vector3 v =
            agent->isActiveAndEnabled() ? agent->velocity() : engine::Vector3{0.0f};
        const float speed2 = v.x * v.x + v.z * v.z;
        const bool turned = wheel->rotateDegree != previous;
        previous = wheel->rotateDegree;
        if (speed2 > 1.0f) spunWhileDriving |= turned;
        // The wheels hear of a stop in the frame after it (the signal reads the speed the step
        // left): a car that has stood for a frame already must not spin them.
        const bool standing = speed2 < 0.01f;
        if (standing && stoodBefore && turned) spunWhileStanding = true;
        stoodBefore = standing;
    }
    EXPECT_TRUE(spunWhileDriving);
    EXPECT_FALSE(spunWhileStanding);

    NPCBehaviourType* kind = car->NPC_BehaviourType.Get();
    engine::Ref<engine::GameObject> wreck = kind->DeadReplacement;
    engine::Ref<engine::GameObject> model = kind->Current;
    car->ReceiveDamage(1e9f);
    Seconds(2.0f);
    ASSERT_TRUE(wreck);
    EXPECT_TRUE(wreck->activeSelf());
    EXPECT_EQ(wreck->transform()->parent(), nullptr);
    EXPECT_NEAR(wreck->transform()->position().y, 0.0f, 0.2f);  // resting on the ground
    EXPECT_FALSE(model->activeInHierarchy());
    EXPECT_GT(enemy->Health, 0.0f);
}

// A dead vehicle leaves its wreck behind, not its hit body: the other side's shots across the
// spot where it died reach the unit behind it. (Its body once stayed there, unseen, and took
// every shot for ever: a street battle stood still at 2 v 4 until time ran out.)
TEST_F(VehicleUnits, ShotsPassWhereAVehicleDied) {
    for (const char* vehicle : {"patrol_car", "armored_van", "command_truck"}) {
        SCOPED_TRACE(vehicle);
        NPCBehaviour* dead = Unit(vehicle, NPCTeams::TeamA, {0, 0, 0});
        NPCBehaviour* behind = Dummy(NPCTeams::TeamA, {-8, 0, 0});
        Unit("rifleman", NPCTeams::TeamB, {8, 0, 0});
        manager_->StartBattle();
        behind->NPC_State->PauseResumeStateMachine(false);  // it stands where it is
        for (NPCBehaviour* drone : DronesOf(dead)) drone->ReceiveDamage(1e9f);
        dead->ReceiveDamage(1e9f);
        Seconds(3.0f);  // the death has run its course: the wreck rests on the ground
        const float before = behind->Health;
        Seconds(8.0f);
        EXPECT_LT(behind->Health, before);
        TearDown();
        SetUp();
    }
}

// After its attack a car backs off far enough, for long enough, to be seen doing it: seconds of
// driving, many units of road, before it comes again.
TEST_F(VehicleUnits, APatrolCarBacksOffVisiblyBeforeItComesAgain) {
    NPCBehaviour* car = Unit("patrol_car", NPCTeams::TeamA, {0, 0, -20});
    Dummy(NPCTeams::TeamB, {0, 0, 10});
    manager_->StartBattle();
    NPCStateManager* machine = car->NPC_State.Get();
    int retreatFrames = 0;
    float driven = 0.0f;
    bool retreated = false, back = false;
    engine::Vector3 last = car->transform()->position();
    for (int frame = 0; frame < static_cast<int>(20.0f / combat_test::kFrame) && !back; ++frame) {
        Frames(1);
        const engine::Vector3 now = car->transform()->position();
        if (machine->State == NPCStates::Retreat) {
            retreated = true;
            ++retreatFrames;
            driven += std::hypot(now.x - last.x, now.z - last.z);
        }
        last = now;
        back = retreated && machine->State != NPCStates::Retreat;
    }
    ASSERT_TRUE(back);
    EXPECT_GE(retreatFrames * combat_test::kFrame, 2.0f) << "seconds backing off";
    EXPECT_GE(driven, 10.0f) << "units driven while backing off";
}

TEST_F(VehicleUnits, TheVansTurretTurnsToItsTargetAndIsBuriedWhenTheVanDies) {
    NPCBehaviour* van = Unit("armored_van", NPCTeams::TeamA, {0, 0, 0});
    Dummy(NPCTeams::TeamB, {6, 0, 3});  // in range: the van stands and shoots
    engine::Ref<engine::GameObject> turret = van->NewLookAtTarget;
    ASSERT_TRUE(turret);
    manager_->StartBattle();
    // Half a second of standing and shooting (an attack phase lasts two thirds of one).
    int attacking = 0;
    for (int frame = 0; frame < static_cast<int>(12.0f / combat_test::kFrame) && attacking < 150;
         ++frame) {
        Frames(1);
        attacking = van->NPC_State->State == NPCStates::Attack ? attacking + 1 : 0;
    }
    ASSERT_GE(attacking, 150);
    ASSERT_TRUE(van->TargetAI_T);
    // The turret aims. It turns on the van, not with it: the van's body goes where it drives
    // (it drives at its target between its back-offs), the turret its own way.
    auto facing = [&](engine::Transform& t) {
        const engine::Vector3 to = van->TargetAI_T->position() - t.position();
        const engine::Vector3 f = t.forward();
        return (f.x * to.x + f.z * to.z) / std::sqrt(to.x * to.x + to.z * to.z);
    };
    EXPECT_GT(facing(*turret->transform()), 0.95f);
    EXPECT_GT(facing(*turret->transform()), facing(*van->transform()) + 0.02f);

    van->ReceiveDamage(1e9f);
    Frames(2);
    EXPECT_EQ(turret->transform()->parent(), nullptr);  // blown off
    Seconds(6.0f);
    ASSERT_TRUE(turret);
    EXPECT_FALSE(turret->GetComponent<engine::Collider>()->enabled());
    EXPECT_LT(turret->transform()->position().y, -1.0f);  // sinking through the ground
}

TEST_F(VehicleUnits, TheGunshipShootsAUnitStandingRightUnderIt) {
    NPCBehaviour* gunship = Unit("gunship", NPCTeams::TeamA, {0, 0, 0});
    // Only its strikes, which need the target in its sight: no bursts of its own.
    gunship->StopAllRoutines();
    // A melee unit cannot reach it up there and ends up below it.
    NPCBehaviour* below = Dummy(NPCTeams::TeamB, {0, 0, 1});
    manager_->StartBattle();
    Seconds(3.0f);
    const engine::Vector3 g = gunship->transform()->position();
    const engine::Vector3 b = below->transform()->position();
    // So steeply below that a unit's usual 60-degree cone (cosine 0.5) would never take it in.
    const float across2 = (g.x - b.x) * (g.x - b.x) + (g.z - b.z) * (g.z - b.z);
    const float down = g.y - b.y;
    ASSERT_LT(across2 / (across2 + down * down), 0.25f);
    const float health = below->Health;
    Seconds(3.0f);
    EXPECT_LT(below->Health, health);
}

TEST_F(VehicleUnits, TheGunshipClimbsToItsHeightAndComesDownWhenShotDown) {
    NPCBehaviour* gunship = Unit("gunship", NPCTeams::TeamA, {0, 0, 0});
    Dummy(NPCTeams::TeamB, {0, 0, 60});
    manager_->StartBattle();
    Seconds(4.0f);
    auto* agent = gunship->GetComponent<engine::NavMeshAgent>();
    EXPECT_NEAR(gunship->transform()->position().y - agent->nextPosition().y, 5.0f, 0.01f);
    engine::Ref<engine::GameObject> airframe = gunship->NPC_BehaviourType->ChildThrowing;
    gunship->ReceiveDamage(1e9f);
    Seconds(4.0f);
    ASSERT_TRUE(airframe);
    EXPECT_EQ(airframe->transform()->parent(), nullptr);
    EXPECT_LT(airframe->transform()->position().y, 1.0f);   // crashed
    EXPECT_GT(airframe->transform()->position().y, -1.0f);  // on the ground, not through it
    EXPECT_EQ(manager_->TeamACount, 0);
}

// The catalogue's Command Truck, created as placement and levels create units: its drones take
// the truck's side and level through the truck's hand-over, whichever side it is on.
TEST_F(VehicleUnits, TheCataloguesTruckBringsDronesOfItsOwnSideAndLevel) {
    CatalogueAssets::Clear();
    GameMeta::SetInstance(nullptr);
    RegisterCharacterTemplates();
    for (NPCTeams team : {NPCTeams::TeamA, NPCTeams::TeamB}) {
        engine::GameObject* go = SpawnCharacter(
            17, 2, team, team == NPCTeams::TeamA ? TeamType::USPolice : TeamType::Mob,
            {team == NPCTeams::TeamA ? -20.0f : 20.0f, 0, 0});
        ASSERT_NE(go, nullptr);
        Frames(1);
        NPCBehaviour* truck = go->GetComponent<NPCBehaviour>();
        EXPECT_EQ(truck->Team, team);
        const std::vector<NPCBehaviour*> drones = DronesOf(truck);
        ASSERT_EQ(drones.size(), 2u);
        for (NPCBehaviour* d : drones) {
            EXPECT_EQ(d->Team, team);
            EXPECT_EQ(d->UpgradeId, 2);
            EXPECT_EQ(d->gameObject()->layer(), truck->gameObject()->layer());
        }
    }
    EXPECT_EQ(manager_->TeamACount + manager_->TeamBCount, 6);
    GameMeta::SetInstance(nullptr);
    CatalogueAssets::Clear();
}

// The drones' stats are the catalogue's: the truck's CarriedUnits block "Patrol Drone", edited
// here; a truck whose entry lists none says so and its drones fight on with their template's.
TEST_F(VehicleUnits, TheTrucksDronesTakeTheirStatsFromTheTrucksCatalogueEntry) {
    CatalogueAssets::Clear();
    GameMeta::SetInstance(nullptr);
    RegisterCharacterTemplates();
    ASSERT_NE(GameMeta::Instance(), nullptr);
    auto edited = std::make_shared<GameMetaAsset>(*GameMeta::Instance());
    ASSERT_EQ(edited->MetaData[17].CarriedUnits.size(), 1u);
    CarriedUnitStats& drone = edited->MetaData[17].CarriedUnits[0];
    drone.Health = 321.0f;
    drone.Damage = 7.0f;
    drone.Speed = 5.0f;
    drone.AttackDelay = 9.0f;
    GameMeta::SetInstance(edited);
    auto dronesOfNewTruck = [this](float x) {
        engine::GameObject* go =
            SpawnCharacter(17, 0, NPCTeams::TeamA, TeamType::USPolice, {x, 0, 0});
        EXPECT_NE(go, nullptr);
        Frames(1);
        return go ? DronesOf(go->GetComponent<NPCBehaviour>()) : std::vector<NPCBehaviour*>{};
    };
    const std::vector<NPCBehaviour*> drones = dronesOfNewTruck(-20.0f);
    ASSERT_EQ(drones.size(), 2u);
    for (NPCBehaviour* d : drones) {
        EXPECT_FLOAT_EQ(d->Health, 321.0f);
        EXPECT_FLOAT_EQ(d->Damage, 7.0f);
        EXPECT_FLOAT_EQ(d->AttackDelay, 9.0f);
        EXPECT_FLOAT_EQ(d->GetComponent<NPCMovement>()->MoveSpeed, 5.0f);
    }

    drone.Name = "Scout";
    engine::LogCapture log;
    EXPECT_EQ(dronesOfNewTruck(20.0f).size(), 2u);
    int told = 0;
    for (const engine::LogLine& line : log.Lines())
        told += line.Level == engine::LogLevel::Error &&
                line.Text.find(
                    "(\"Command Truck\") lists no CarriedUnits entry \"Patrol "
                    "Drone\"") != std::string::npos;
    EXPECT_EQ(told, 2) << "one line for each drone";
    GameMeta::SetInstance(nullptr);
    CatalogueAssets::Clear();
}

// One battle per vehicle character against a ground army: it must end with a winner, and the
// game must log no error on the way.
TEST(VehicleBattles, EveryVehicleCharacterFightsABattleToItsEndWithACleanLog) {
    // Catalogue ids: 8 Patrol Car, 11 Armored Van, 16 Gunship, 17 Command Truck; against
    // Riflemen (1) and Brawlers (4).
    for (int vehicle : {8, 11, 16, 17}) {
        engine::LogCapture log;
        BattleOptions options;
        options.ArmyA = {ArmyEntry{vehicle, 0, 3}};
        options.ArmyB = {ArmyEntry{1, 0, 6}, ArmyEntry{4, 0, 6}};
        options.Seed = 7;
        const BattleResult result = RunBattle(options);
        EXPECT_TRUE(result.Winner == "TeamA" || result.Winner == "TeamB")
            << vehicle << ": " << result.ToJson();
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << vehicle;
        // A drone crowded off its pad may give up a landing (once, with a warning); nothing
        // else may warn.
        for (const engine::LogLine& line : log.Lines()) {
            if (line.Level == engine::LogLevel::Warning) {
                EXPECT_EQ(line.Text.rfind("Aircraft \"PatrolDrone_", 0), 0u) << line.Text;
            }
        }
    }
}

}  // namespace
