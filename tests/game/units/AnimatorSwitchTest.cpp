// The unit's animation switch: no restart of a playing state, the literal trigger names.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/units/NPCAnimator.h"
#include "tests/support/UnitsTestWorld.h"

using namespace game;
using units_test::World;

TEST(AnimatorSwitch, AskingForThePlayingStateDoesNotRestartIt) {
    World world;
    NPCBehaviour* unit = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    NPCAnimator* switcher = unit->NPC_Anim.Get();
    engine::Animator* anim = switcher->Anim.Get();
    ASSERT_TRUE(anim);
    for (int i = 0; i < 30; ++i) {
        switcher->UpdateAnimator("Chase");
        world.Frames(1);
    }
    EXPECT_TRUE(anim->IsInState("Chase"));
    EXPECT_NEAR(anim->StateTime(), 30.0f / 300.0f, 1e-4f);
}

TEST(AnimatorSwitch, DamageAndDeathFireTheTriggersByTheirLiteralNames) {
    World world;
    NPCBehaviour* unit = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    NPCAnimator* switcher = unit->NPC_Anim.Get();
    engine::Animator* anim = switcher->Anim.Get();
    switcher->DamageState = "Hurt";  // renaming the states does not rename the triggers
    switcher->UpdateAnimator("Damage");
    EXPECT_TRUE(anim->IsTriggerSet("Damage"));
    world.Frames(1);
    EXPECT_TRUE(anim->IsInState("Damage"));
    switcher->UpdateAnimator("Damage");  // again while the flinch plays
    EXPECT_TRUE(anim->IsTriggerSet("Damage"));
    world.Frames(1);
    EXPECT_LT(anim->StateTime(), 2.0f / 300.0f);  // the flinch started over
    switcher->UpdateAnimator("Death");
    world.Frames(1);
    EXPECT_TRUE(anim->IsInState("Death"));
}

TEST(AnimatorSwitch, AUnitWithoutAnAnimatorIgnoresEveryRequest) {
    World world;
    NPCBehaviour* unit = world.Create("test_melee", NPCTeams::TeamA, {0, 0, 0});
    engine::Destroy(unit->gameObject()->GetComponentInChildren<engine::Animator>());
    world.Frames(1);
    NPCAnimator* switcher = unit->NPC_Anim.Get();
    EXPECT_FALSE(switcher->Anim);
    switcher->UpdateAnimator("Chase");
    switcher->UpdateAnimator("Damage");
    switcher->ChangeSpeed(3.0f);
    EXPECT_FALSE(switcher->IsPlaying("Chase"));
}

TEST(AnimatorSwitch, TheSkinnedUniformFollowsThePose) {
    World world;
    NPCBehaviour* unit = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    auto* uniform = unit->gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(uniform);
    const float standing = uniform->bounds().Size.y;
    EXPECT_GT(standing, 1.6f);
    unit->NPC_Anim->UpdateAnimator("Death");
    world.Frames(300);
    // Headless the bones are posed for whoever reads them; a window poses them every frame.
    engine::Animator::SyncPoseAbove(*uniform->transform());
    EXPECT_LT(uniform->bounds().Size.y, standing - 0.5f);  // lying down
}
