// The battle registries: registration, removal and the movement driver's gate.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/DebugOverlay.h"
#include "game/state/GameManager.h"
#include "game/units/NPCStateManager.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::World;

namespace {
// Compares the parallel lists of each team. The size checks are ASSERTs because the loop below
// indexes both Team A lists with one counter. An ASSERT returns only from this helper, so the
// calling test carries on after a failure.
void ExpectAligned(const NPCManager& m) {
    ASSERT_EQ(m.TeamA_NPC.size(), m.TeamA_NPCManager.size());
    ASSERT_EQ(m.TeamB_NPC.size(), m.TeamB_NPCManager.size());
    EXPECT_EQ(m.TeamACount, static_cast<int>(m.TeamA_NPC.size()));
    EXPECT_EQ(m.TeamBCount, static_cast<int>(m.TeamB_NPC.size()));
    // Matching sizes alone would miss a removal that took different indices from the two lists, so
    // each Team A unit's state manager is compared with the entry at the same index.
    for (size_t i = 0; i < m.TeamA_NPC.size(); ++i)
        EXPECT_EQ(m.TeamA_NPC[i].AI->NPC_State.Get(), m.TeamA_NPCManager[i].Get()) << i;
}
}  // namespace

TEST(Registry, RemovalKeepsTheListsAlignedAndRemovingTwiceDoesNothing) {
    World world;
    NPCManager& m = *world.Manager();
    std::vector<NPCBehaviour*> units;
    for (int i = 0; i < 4; ++i)
        units.push_back(world.Spawn("test_melee", NPCTeams::TeamA, {float(i), 0, 0}));
    NPCBehaviour* enemy = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 9});
    ExpectAligned(m);
    // Removing the unit at index 1 of four leaves 0, 2, 3, so units[2] must now sit at index 1 in
    // both lists.
    m.RemoveFromNPCList(NPCTeams::TeamA, units[1], units[1]->Self.Get());
    ExpectAligned(m);
    EXPECT_EQ(m.TeamACount, 3);
    EXPECT_EQ(m.TeamA_NPC[1].AI.Get(), units[2]);
    // The unit object outlives its registration, so its Self can still be read here; with no
    // matching entry left, the count stays at 3.
    m.RemoveFromNPCList(NPCTeams::TeamA, units[1], units[1]->Self.Get());
    EXPECT_EQ(m.TeamACount, 3);
    // The wrong team's registry holds no such unit either.
    m.RemoveFromNPCList(NPCTeams::TeamB, units[0], nullptr);
    EXPECT_EQ(m.TeamBCount, 1);
    EXPECT_EQ(m.TeamB_NPC[0].AI.Get(), enemy);
    ExpectAligned(m);
}

TEST(Registry, AUnitRegisteredTwiceInARowKeepsOneEntryAfterOneRemoval) {
    World world;
    NPCManager& m = *world.Manager();
    NPCBehaviour* a = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    NPCBehaviour* b = world.Spawn("test_melee", NPCTeams::TeamA, {1, 0, 0});
    // Spawn has already registered both units, so these two calls bring the list to four entries.
    m.AddToNPCList(NPCTeams::TeamA, a, a->Self.Get());  // no duplicate check
    m.AddToNPCList(NPCTeams::TeamA, a, a->Self.Get());
    ASSERT_EQ(m.TeamACount, 4);  // a, b, a, a
    m.RemoveFromNPCList(NPCTeams::TeamA, a, nullptr);
    // Index 0 goes (b shifts in, unexamined), index 1 is a and goes (a shifts in, unexamined).
    ASSERT_EQ(m.TeamACount, 2);
    // Traced: a, b, a, a becomes b, a, a after index 0 goes, then b, a after index 1 goes. A
    // removal loop that ran backwards, or looked at the same index again after erasing, would
    // leave only b and fail here.
    EXPECT_EQ(m.TeamA_NPC[0].AI.Get(), b);
    EXPECT_EQ(m.TeamA_NPC[1].AI.Get(), a);
    ExpectAligned(m);
}

TEST(Registry, TheFirstManagerWinsAndAsksFor300FramesWithoutVsync) {
    World world;
    // Both values are changed after World has built its manager, so the 300 and 0 expected below
    // can only come from creating the second one, which sets them even though it does not become
    // the instance.
    engine::Time::targetFrameRate = -1;
    engine::Time::vSyncCount = 1;
    auto* second = engine::GameObject::Create("Second")->AddComponent<NPCManager>();
    EXPECT_EQ(NPCManager::Instance(), world.Manager());
    EXPECT_NE(second, world.Manager());
    EXPECT_EQ(engine::Time::targetFrameRate, 300);
    EXPECT_EQ(engine::Time::vSyncCount, 0);
    EXPECT_TRUE(NPCManager::IsPlayerNPC(NPCTeams::TeamA));
    EXPECT_FALSE(NPCManager::IsPlayerNPC(NPCTeams::TeamB));
    // A value other than TeamA must give false, so the check has to match TeamA and not merely
    // rule out TeamB.
    EXPECT_FALSE(NPCManager::IsPlayerNPC(static_cast<NPCTeams>(7)));
}

TEST(Registry, SearchOfAnEmptyRegistryFindsNothingAndKeepsTheTargetFields) {
    World world;
    NPCBehaviour* me = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    EXPECT_FALSE(me->LookForTarget());
    // The team argument is the searcher's own: TeamA searches the TeamB list, which is empty here.
    EXPECT_EQ(world.Manager()->FindNearestNPC(NPCTeams::TeamA, me->Self.Get(), me, false), nullptr);
    EXPECT_EQ(world.Manager()->GetRandomClip(), nullptr);
    EXPECT_EQ(world.Manager()->GetAttackersCount(me), 0);
}

TEST(Registry, StartBattleStartsEveryMachineAndSetsTheFlag) {
    World world;
    NPCBehaviour* a = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    // One unit per team, so starting only one team's list would fail.
    NPCBehaviour* b = world.Spawn("test_shooter", NPCTeams::TeamB, {0, 0, 9});
    EXPECT_FALSE(GameManager::Instance().BattleStarted);
    world.Manager()->StartBattle();
    EXPECT_TRUE(GameManager::Instance().BattleStarted);
    EXPECT_TRUE(a->NPC_State->isStarted);
    EXPECT_TRUE(b->NPC_State->isStarted);
}

TEST(Registry, TheSearchSeesUnitsMovedSinceTheLastSearchInTheSameFrame) {
    World world;
    NPCManager& m = *world.Manager();
    NPCBehaviour* searcher = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    NPCBehaviour* near = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 3});
    NPCBehaviour* far = world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 9});
    engine::Transform* self = searcher->Self.Get();
    // Distances are 3 and 9, so near wins.
    EXPECT_EQ(m.FindNearestNPC(NPCTeams::TeamA, self, nullptr, false), near->Self.Get());
    // No frame passes: the registry's packed positions must notice the move, and the removal.
    far->Self->SetPosition({0, 0, 1});
    // At distance 1 far now beats near's 3; positions kept from the first search would still give
    // near.
    EXPECT_EQ(m.FindNearestNPC(NPCTeams::TeamA, self, nullptr, false), far->Self.Get());
    // The removed unit still stands at distance 1, so near can win again only if the search drops
    // the entry itself.
    m.RemoveFromNPCList(NPCTeams::TeamB, far, far->Self.Get());
    EXPECT_EQ(m.FindNearestNPC(NPCTeams::TeamA, self, nullptr, false), near->Self.Get());
}

TEST(Registry, TheDebugOverlayCountsLiveUnitsPerTeam) {
    World world;
    world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    world.Spawn("test_melee", NPCTeams::TeamA, {1, 0, 0});
    // Uneven team sizes make swapped counts show up.
    world.Spawn("test_melee", NPCTeams::TeamB, {0, 0, 9});
    const std::string lines = engine::DebugOverlay::Describe();
    EXPECT_NE(lines.find("Units TeamA 2"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Units TeamB 1"), std::string::npos) << lines;
}
