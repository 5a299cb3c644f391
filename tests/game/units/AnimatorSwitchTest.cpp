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

// The switch answers "already playing?" from the animator's state watch instead of asking the
// animator. Whatever happens to the animator (trigger transitions and one-shot ends at the
// advance, a new controller with renamed or missing states, another animator in `Anim`, an
// animator shared by two switches, a destroyed animator or switch), its answer and its effect must
// be the animator's own.
TEST(AnimatorSwitch, TheSwitchsOwnAnswerIsAlwaysTheAnimators) {
    World world;
    NPCBehaviour* unit = world.Spawn("test_melee", NPCTeams::TeamA, {0, 0, 0});
    NPCAnimator* switcher = unit->NPC_Anim.Get();
    ASSERT_TRUE(switcher->Anim);
    const char* names[] = {"Idle",   "Chase", "Walk",  "Attack", "Attack2",
                           "Damage", "Death", "Stand", "Run",    ""};
    auto agrees = [&](NPCAnimator* s, const std::string& when) {
        const engine::Animator* anim = s->Anim.Get();
        for (const char* n : names)
            EXPECT_EQ(s->IsPlaying(n), anim != nullptr && anim->IsInState(n))
                << when << ": state \"" << n << "\"";
    };
    agrees(switcher, "after init");
    switcher->UpdateAnimator("Chase");
    agrees(switcher, "chase");
    switcher->UpdateAnimator("Damage");
    agrees(switcher, "trigger set, not yet consumed");
    world.Frames(1);
    EXPECT_TRUE(switcher->IsPlaying("Damage"));
    agrees(switcher, "flinch entered at the advance");
    world.Frames(120);  // the flinch (0.3 s) ends in its next state
    EXPECT_TRUE(switcher->IsPlaying("Idle"));
    agrees(switcher, "flinch over");

    // A controller whose states are named otherwise: "Chase" is unknown there.
    engine::AnimatorController renamed;
    renamed.Name = "Renamed";
    renamed.States = {{"Stand", engine::PoseKind::Idle, 1.0f, true, ""},
                      {"Run", engine::PoseKind::Run, 1.0f, true, ""}};
    switcher->Anim->SetController(std::make_shared<const engine::AnimatorController>(renamed));
    agrees(switcher, "new controller");
    switcher->UpdateAnimator("Chase");  // missing: logged and ignored
    agrees(switcher, "missing state asked for");
    switcher->UpdateAnimator("Run");
    EXPECT_TRUE(switcher->IsPlaying("Run"));
    agrees(switcher, "renamed state");

    // `Anim` pointed at another animator: the switch follows it, the old one is left alone.
    engine::Animator* first = switcher->Anim.Get();
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* second = other->AddComponent<engine::Animator>();
    second->SetController(engine::AnimatorControllers::Soldier());
    switcher->Anim = second;
    agrees(switcher, "another animator");
    switcher->UpdateAnimator("Walk");
    EXPECT_TRUE(second->IsInState("Walk"));
    EXPECT_TRUE(first->IsInState("Run"));
    agrees(switcher, "another animator switched");
    first->Play("Stand");  // nobody watches it now
    agrees(switcher, "old animator changed");

    // Two switches on one animator: the second cannot watch it and asks the animator.
    auto* twin = unit->gameObject()->AddComponent<NPCAnimator>();
    twin->Anim = second;
    twin->UpdateAnimator("Chase");
    agrees(twin, "twin switched");
    agrees(switcher, "after the twin switched");
    switcher->UpdateAnimator("Walk");
    EXPECT_TRUE(second->IsInState("Walk"));
    agrees(twin, "after the first switched back");

    // The watched animator destroyed: nothing plays, requests are ignored.
    engine::Destroy(second);
    world.Frames(1);
    EXPECT_FALSE(switcher->Anim);
    agrees(switcher, "animator destroyed");
    switcher->UpdateAnimator("Chase");
    agrees(twin, "animator destroyed (twin)");

    // A destroyed switch leaves its animator unwatched; the animator plays on.
    switcher->Anim = first;
    switcher->UpdateAnimator("Run");
    EXPECT_TRUE(first->stateWatch() != nullptr);
    engine::Destroy(switcher);
    world.Frames(1);
    EXPECT_EQ(first->stateWatch(), nullptr);
    first->Play("Stand");
    world.Frames(1);
    EXPECT_TRUE(first->IsInState("Stand"));
}
