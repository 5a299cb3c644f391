// Headless battles write a unit's pose only where something reads it (a shot leaving a posed
// muzzle, a ragdoll taking over the bones, a thrown part); a window writes every pose every frame.
// A window that draws only what its camera sees, and poses only what it sees up close, too.
// All must fight the same battle: a reader that forgot to ask for the pose shows up here as a
// different outcome.
#include <gtest/gtest.h>

#include "content/BattleCommand.h"
#include "engine/core/Debug.h"

namespace {

using game::ArmyEntry;

TEST(PoseDeferral, ABattleWithEveryKindOfPoseReaderEndsAsWithPosesWrittenEveryFrame) {
    // Catalogue ids. A: Gunship (guns on its posed body), Command Truck (drones), Riders (thrown
    // off), Riflemen (ragdolls), Grenadiers, Rocket Troopers, Dynamite Runners (a satchel on the
    // chest). B: Brawlers, Shotgunners, a Gunship, Enforcers, Medics (beams), an Armored Van,
    // Patrol Cars, the Boss, Riot Shields.
    game::BattleOptions options;
    options.ArmyA = {ArmyEntry{16, 0, 3}, ArmyEntry{17, 0, 1}, ArmyEntry{7, 0, 8},
                     ArmyEntry{1, 0, 10}, ArmyEntry{13, 0, 6}, ArmyEntry{15, 0, 6},
                     ArmyEntry{14, 0, 6}};
    options.ArmyB = {ArmyEntry{4, 0, 12}, ArmyEntry{2, 0, 10}, ArmyEntry{16, 0, 2},
                     ArmyEntry{10, 0, 4}, ArmyEntry{12, 0, 4}, ArmyEntry{11, 0, 1},
                     ArmyEntry{8, 0, 2},  ArmyEntry{18, 0, 1}, ArmyEntry{9, 0, 6}};
    options.Seed = 11;
    options.MaxSeconds = 40.0f;
    options.Threads = 1;
    const engine::LogCapture log;
    const bool console = engine::Debug::IsConsoleEnabled();
    engine::Debug::SetConsoleEnabled(false);  // the battle's own chatter
    const game::BattleResult onDemand = game::RunBattle(options);
    options.PoseEveryFrame = true;
    const game::BattleResult everyFrame = game::RunBattle(options);
    // Drawn as a window draws: culled, far units as one instance unposed, near ones posed.
    options.PoseEveryFrame = false;
    options.DrawLists = true;
    const game::BattleResult drawn = game::RunBattle(options);
    engine::Debug::SetConsoleEnabled(console);
    for (const game::BattleResult* other : {&everyFrame, &drawn}) {
        EXPECT_EQ(onDemand.Winner, other->Winner);
        EXPECT_EQ(onDemand.Frames, other->Frames);
        EXPECT_EQ(onDemand.AliveA, other->AliveA);
        EXPECT_EQ(onDemand.AliveB, other->AliveB);
        EXPECT_EQ(onDemand.Searches, other->Searches);
        EXPECT_EQ(onDemand.EntriesScanned, other->EntriesScanned);
    }

    // The battle did reach the death paths.
    EXPECT_LT(onDemand.AliveA + onDemand.AliveB, onDemand.TotalA + onDemand.TotalB - 20)
        << onDemand.ToJson();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

}  // namespace
