// A freshly placed unit: its working values, its model variant, its facing, its layer and its
// registration, all from its first activation.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCMaterial.h"
#include "game/units/NPCStatHandOver.h"
#include "game/units/NPCStateManager.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::Stats;
using units_test::World;

namespace {

// A box-shaped renderer of the given world size below the unit, used as its Rend.
engine::SkinnedMeshRenderer* GiveBoxRenderer(NPCBehaviour* unit, const engine::Vector3& size) {
    engine::GameObject* go = engine::GameObject::Create("Box", unit->transform());
    // The cube mesh takes its size from this scale, so the bounds the unit reads have the size
    // given by the caller.
    go->transform()->SetLocalScale(size);
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    r->sharedMesh = engine::Mesh::Create(engine::PrimitiveType::Cube);
    unit->Rend = r;
    return r;
}

}  // namespace

TEST(UnitInit, AttackRangeIsHalvedOnceAndDerivedValuesFollowTheStats) {
    World world;
    Stats stats;
    stats.AttackRange = 50.0f;
    stats.AttackDelay = 3.0f;
    stats.MoveSpeed = 6.0f;
    // The stats go in with the spawn, so they are already in place when the first activation
    // derives the other values from them.
    NPCBehaviour* unit = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0}, stats);
    EXPECT_FLOAT_EQ(unit->AttackRange, 25.0f);
    EXPECT_FLOAT_EQ(unit->AttackTime, 3.0f);  // the first strike is ready at once
    EXPECT_FLOAT_EQ(unit->speed, 6.0f);
    // The strafing speed is half of the moving speed: 6 gives 3.
    EXPECT_FLOAT_EQ(unit->strafespeed, 3.0f);
    EXPECT_FLOAT_EQ(unit->retreatdelay, 5.0f);
    EXPECT_EQ(unit->ID, static_cast<int>(unit->gameObject()->GetInstanceID()));
    // Later frames do not halve again.
    world.Frames(5);
    EXPECT_FLOAT_EQ(unit->AttackRange, 25.0f);
}

TEST(UnitInit, RendererBoundsGiveTheRangeAndTheSplatSize) {
    struct Case {
        bool rangeFromRenderer;
        bool blood;
        engine::Vector3 size;
        float offset;
        float expectedRange;
        engine::Vector3 expectedScale;
    };
    const Case cases[] = {
        // (4 + 16 + 4) - 4 = 20, halved to 10.
        {true, false, {2, 4, 2}, 4.0f, 10.0f, {0, 0, 0}},
        // A 6.4-long size gives a splat scale of 1; the range keeps the handed-over 50 / 2.
        {false, true, {3.84f, 5.12f, 0.0f}, 0.0f, 25.0f, {1, 1, 1}},
        // Neither flag: nothing is derived.
        {false, false, {3.84f, 5.12f, 0.0f}, 9.0f, 25.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps units of earlier cases out of the later ones.
        World world;
        // Create leaves the first activation to the next frame. The renderer, the flags and the
        // offset set below must all be there before it, since the range and the splat size are
        // worked out then.
        NPCBehaviour* unit = world.Create("test_melee", NPCTeams::TeamB, {0, 0, 0});
        GiveBoxRenderer(unit, c.size);
        unit->UpdateAttackRangeBaseOnRenderer = c.rangeFromRenderer;
        unit->ShowBloodOnGround = c.blood;
        unit->Offset = c.offset;
        world.Frames(1);
        EXPECT_NEAR(unit->AttackRange, c.expectedRange, 1e-4f);
        // The size enters as a length: 3.84 and 5.12 squared add up to 40.96, whose root is 6.4,
        // and that length stands for scale 1. With the flag off the scale stays 0.
        EXPECT_NEAR(unit->ScaleNew.x, c.expectedScale.x, 1e-4f);
        EXPECT_NEAR(unit->ScaleNew.y, c.expectedScale.y, 1e-4f);
        EXPECT_NEAR(unit->ScaleNew.z, c.expectedScale.z, 1e-4f);
    }
}

TEST(UnitInit, FacesTheEnemyAndJoinsItsTeamLayerWhateverItWasCreatedWith) {
    World world;
    NPCBehaviour* a = world.Create("test_melee", NPCTeams::TeamA, {0, 0, 0});
    NPCBehaviour* b = world.Create("test_melee", NPCTeams::TeamB, {0, 0, 10});
    // Neither starting angle is the expected one, so the check below passes only if the first
    // activation overwrites the facing.
    a->transform()->SetEulerAngles({0, 73, 0});
    b->transform()->SetEulerAngles({0, 12, 0});
    world.Frames(1);
    // Yaw 0 looks along +z towards the other unit, and yaw 180 looks back along -z.
    EXPECT_NEAR(a->transform()->eulerAngles().y, 0.0f, 1e-3f);
    EXPECT_NEAR(b->transform()->eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_EQ(a->gameObject()->layer(), engine::Layers::kTeamA);
    EXPECT_EQ(b->gameObject()->layer(), engine::Layers::kTeamB);
}

TEST(UnitInit, OnlyTheVariantOfItsOwnUpgradeSurvives) {
    World world;
    NPCBehaviour* unit = world.Create("test_melee", NPCTeams::TeamA, {0, 0, 0});
    unit->UpgradeId = 2;
    // This copy of the references is taken before the first frame, so the test can still ask about
    // each variant whatever the unit does to its own list. A reference to a destroyed object tests
    // as false.
    std::vector<engine::Ref<engine::GameObject>> variants = unit->Levels;
    ASSERT_EQ(variants.size(), 4u);
    world.Frames(1);
    // Hidden at once, gone at the end of the frame.
    for (int i = 0; i < 4; ++i) {
        // The upgrade number picks the variant directly: 2 keeps entry 2, and entries 0, 1 and 3
        // go.
        if (i == 2) {
            ASSERT_TRUE(variants[i]);
            EXPECT_TRUE(variants[i]->activeSelf());
        } else {
            EXPECT_FALSE(variants[i]) << "variant " << i << " should be destroyed";
        }
    }
}

TEST(UnitInit, EmptyLevelsKeepTheModelAndABadlyNamedVariantIsReportedAndKept) {
    World world;
    NPCBehaviour* plain = world.Create("test_melee", NPCTeams::TeamA, {0, 0, 0});
    plain->Levels.clear();
    NPCBehaviour* odd = world.Create("test_melee", NPCTeams::TeamA, {3, 0, 0});
    odd->gameObject()->name = "odd_unit";
    // A variant is matched to an upgrade by its object name. This name holds no number, so it
    // cannot be matched, and the unit must report it instead of destroying it.
    odd->Levels[1]->name = "Elite";
    engine::Ref<engine::GameObject> elite = odd->Levels[1];
    // Passing true counts inactive children as well, so an unchanged number afterwards means that
    // no part of the model was removed, not even a hidden one.
    const size_t parts =
        plain->gameObject()->GetComponentsInChildren<engine::Transform>(true).size();
    // The capture has to exist before the first frame, because the report is logged during the
    // first activation.
    engine::LogCapture log;
    world.Frames(2);
    EXPECT_EQ(plain->gameObject()->GetComponentsInChildren<engine::Transform>(true).size(), parts);
    ASSERT_TRUE(elite);
    EXPECT_TRUE(elite->activeSelf());
    EXPECT_TRUE(
        log.Contains("Unit template \"odd_unit\": model variant \"Elite\" is not named by an "
                     "upgrade number; it is kept.",
                     engine::LogLevel::Error));
}

TEST(UnitInit, IsRegisteredAndTargetableBeforeTheBattleStarts) {
    World world;
    NPCBehaviour* a = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    NPCBehaviour* b = world.Spawn("test_shooter", NPCTeams::TeamB, {0, 0, 5});
    NPCManager* m = world.Manager();
    // These counts are asserted first because the lines below index into the team lists.
    ASSERT_EQ(m->TeamACount, 1);
    ASSERT_EQ(m->TeamBCount, 1);
    EXPECT_EQ(m->TeamA_NPC[0].AI.Get(), a);
    EXPECT_EQ(m->TeamB_NPC[0].AI.Get(), b);
    // The list of state machines runs parallel to the list of units: entry 0 of each belongs to
    // the same unit.
    EXPECT_EQ(m->TeamB_NPCManager[0].Get(), b->NPC_State.Get());
    // This lookup is not a pure query. It also records b in the attacker list of a, which explains
    // the single entry expected at the end.
    EXPECT_EQ(m->FindNearestNPC(NPCTeams::TeamA, a->Self.Get(), a, false), b->transform());
    // The machines wait for the battle.
    world.Frames(10);
    EXPECT_FALSE(a->NPC_State->isStarted);
    EXPECT_EQ(a->NPC_State->State, NPCStates::Idle);
    EXPECT_EQ(a->NPCAttackers.size(), 1u);  // only the lookup above
}

namespace {
// Hands over its stats from its own first activation, and is added after the state machine.
class LateHandOver : public engine::Behaviour, public NPCStatHandOver {
public:
    int Applied = 0;
    void ApplyHandOver() override {
        // The test compares the old count, so the first call sees 0 and writes the stats, while
        // later calls only count. Without this guard a second call would put 50 back over the
        // halved 25.
        if (Applied++ > 0) return;
        auto* unit = gameObject()->GetComponent<NPCBehaviour>();
        unit->AttackRange = 50.0f;
        unit->Team = NPCTeams::TeamB;
    }
    // The component also applies itself when it starts, which may come after initialisation has
    // already asked for the hand-over; the guard makes the order harmless.
    void OnStart() override { ApplyHandOver(); }
};
}  // namespace

TEST(UnitInit, TheStatHandOverFinishesBeforeInitialisationWhateverTheComponentOrder) {
    World world;
    NPCBehaviour* unit = world.Create("test_melee", NPCTeams::TeamA, {0, 0, 0});
    // Each wrong order shows in the result: halving this value alone would give 2, and handing
    // over after the halving would leave 50. Only 50 handed over first and then halved gives 25.
    unit->AttackRange = 4.0f;
    auto* handOver = unit->gameObject()->AddComponent<LateHandOver>();
    world.Frames(1);
    EXPECT_FLOAT_EQ(unit->AttackRange, 25.0f);
    // The team is handed over too, so registration and layer must both wait for it. The unit was
    // created for TeamA.
    EXPECT_EQ(world.Manager()->TeamBCount, 1);
    EXPECT_EQ(unit->gameObject()->layer(), engine::Layers::kTeamB);
    EXPECT_GE(handOver->Applied, 1);
}

TEST(UnitInit, AMeshPartFindsTheUnitItBelongsTo) {
    World world;
    NPCBehaviour* unit = world.Create("test_melee", NPCTeams::TeamA, {0, 0, 0});
    // The part sits three levels below the unit, so it has to find its owner further up the
    // hierarchy than its direct parent.
    engine::Transform* head = unit->transform()->Find("Model/Body/Head");
    ASSERT_TRUE(head);
    auto* part = head->gameObject()->AddComponent<NPCMaterial>();
    world.Frames(1);
    EXPECT_EQ(part->NPC_Main.Get(), unit);
}
