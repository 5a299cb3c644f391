// The animator: states by name, triggers, one-shot states, the speed factor and the procedural
// pose of the primitive soldier.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using engine::Animator;
using engine::AnimatorControllers;

namespace {

// The soldier's rig without its meshes: hips, a body with head and arms, two legs.
struct Rig {
    Rig() {
        engine::Engine::Reset();
        root = engine::GameObject::Create("Soldier");
        engine::GameObject* model = engine::GameObject::Create("Model", root->transform());
        engine::GameObject* body = engine::GameObject::Create("Body", model->transform());
        body->transform()->SetLocalPosition({0, 0.9f, 0});
        for (const char* part : {"Head", "ArmL", "ArmR"})
            engine::GameObject::Create(part, body->transform());
        for (const char* part : {"LegL", "LegR"})
            engine::GameObject::Create(part, model->transform());
        anim = model->AddComponent<Animator>();
        anim->SetController(AnimatorControllers::Soldier());
        engine::Engine::Get().RunFrames(1, 1.0f / 300.0f);  // starts and binds the rig
    }
    ~Rig() { engine::Engine::Reset(); }
    engine::Transform* Part(const char* name) const {
        engine::Transform* found = nullptr;
        root->VisitHierarchy(true, [&](const engine::GameObject& go) {
            if (go.name == name) found = const_cast<engine::GameObject&>(go).transform();
            return found == nullptr;
        });
        return found;
    }
    engine::GameObject* root;
    Animator* anim;
};

}  // namespace

TEST(Animator, PlaysStatesByNameAndRefusesUnknownOnes) {
    Rig r;
    EXPECT_TRUE(r.anim->IsInState("Idle"));  // the controller's first state
    r.anim->Play("Chase");
    EXPECT_TRUE(r.anim->IsInState("Chase"));
    EXPECT_EQ(r.anim->CurrentStateName(), "Chase");
    engine::LogCapture log;
    r.anim->Play("Dance");
    EXPECT_TRUE(r.anim->IsInState("Chase"));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    // Play restarts from the start.
    r.anim->Advance(0.25f);
    r.anim->Play("Chase");
    EXPECT_FLOAT_EQ(r.anim->StateTime(), 0.0f);
}

TEST(Animator, TriggersActAtTheNextAdvanceAndOneShotsReturnOrHold) {
    Rig r;
    r.anim->Play("Chase");
    r.anim->SetTrigger("Damage");
    EXPECT_TRUE(r.anim->IsInState("Chase"));  // until the animators advance
    r.anim->Advance(0.01f);
    EXPECT_TRUE(r.anim->IsInState("Damage"));
    EXPECT_FALSE(r.anim->IsTriggerSet("Damage"));
    r.anim->Advance(0.3f);
    EXPECT_TRUE(r.anim->IsInState("Idle"));  // the damage flinch ends in Idle

    r.anim->SetTrigger("Death");
    r.anim->Advance(0.01f);
    EXPECT_TRUE(r.anim->IsInState("Death"));
    r.anim->SetTrigger("Damage");
    r.anim->SetTrigger("Death");
    r.anim->Advance(5.0f);
    EXPECT_TRUE(r.anim->IsInState("Death"));  // the dead stay down
    EXPECT_GT(r.anim->StateTime(), 5.0f);
}

TEST(Animator, TheSpeedFactorScalesPlaybackAndTheServiceAdvancesEveryFrame) {
    Rig r;
    r.anim->speed = 2.0f;
    r.anim->Play("Damage");
    engine::Engine::Get().RunFrames(44, 1.0f / 300.0f);  // 0.147 s x 2 < 0.3
    EXPECT_TRUE(r.anim->IsInState("Damage"));
    engine::Engine::Get().RunFrames(2, 1.0f / 300.0f);
    EXPECT_TRUE(r.anim->IsInState("Idle"));
}

TEST(Animator, StatesDriveThePoseOfTheRig) {
    Rig r;
    engine::Transform* arm = r.Part("ArmL");
    engine::Transform* body = r.Part("Body");
    ASSERT_TRUE(arm && body);
    const engine::Quaternion rest = arm->localRotation();
    r.anim->Play("Chase");
    r.anim->Advance(0.15f);  // a quarter of the stride: the arm is at full swing
    EXPECT_GT(engine::Quat::Angle(rest, arm->localRotation()), 40.0f);
    r.anim->SetTrigger("Death");
    r.anim->Advance(0.001f);
    r.anim->Advance(2.0f);
    EXPECT_NEAR(engine::Quat::Angle(engine::Quat::Identity(), body->localRotation()), 90.0f, 1.0f);
    EXPECT_LT(body->localPosition().y, 0.9f);  // and sinks towards the ground
}

TEST(Animator, ControllersWithBrokenReferencesAreRefused) {
    ASSERT_NE(AnimatorControllers::Soldier(), nullptr);  // registered before, must stay
    engine::AnimatorController c;
    c.Name = "Broken";
    c.States = {{"Idle", engine::PoseKind::Idle, 1.0f, true, "Nowhere"}};
    c.Transitions = {{"", "Gone", "Hit", {}, false}};
    engine::LogCapture log;
    EXPECT_EQ(AnimatorControllers::Register(c), nullptr);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 3);
    EXPECT_EQ(AnimatorControllers::Find("Broken"), nullptr);
    EXPECT_NE(AnimatorControllers::Find("Soldier"), nullptr);
}
