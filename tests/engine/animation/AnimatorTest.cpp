// The animator: states by name, triggers, one-shot states, the speed factor, the procedural pose
// of the primitive soldier, and where that pose is written (every frame in a window, on demand
// headless).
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
    explicit Rig(bool headless = true) {
        engine::Engine::Reset(engine::EngineSettings{headless});
        root = engine::GameObject::Create("Soldier");
        engine::GameObject* model = engine::GameObject::Create("Model", root->transform());
        engine::GameObject* body = engine::GameObject::Create("Body", model->transform());
        body->transform()->SetLocalPosition({0, 0.9f, 0});
        for (const char* part : {"Head", "ArmL", "ArmR"})
            engine::GameObject::Create(part, body->transform());
        // Something carried on a part, as a gun rides a gunship's body.
        engine::GameObject::Create("Muzzle", Part("ArmR"))
            ->transform()
            ->SetLocalPosition({0, -0.6f, 0.2f});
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

namespace {

// Every part's local pose, bit for bit.
struct PoseSnapshot {
    std::vector<engine::Vector3> Positions;
    std::vector<engine::Quaternion> Rotations;
    bool operator==(const PoseSnapshot&) const = default;
};
PoseSnapshot Snapshot(const Rig& r) {
    PoseSnapshot s;
    for (const char* name : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"}) {
        s.Positions.push_back(r.Part(name)->localPosition());
        s.Rotations.push_back(r.Part(name)->localRotation());
    }
    return s;
}

// A run through states, triggers, a speed change and a one-shot's end; the pose is read at each
// step, after some of them with a state change made since the last advance (the bones still show
// the pose of that advance until the next one).
std::vector<PoseSnapshot> PlayScript(bool poseEveryFrame) {
    Rig r;
    engine::Engine& e = engine::Engine::Get();
    e.Service<engine::AnimationService>().PoseEveryFrame = poseEveryFrame;
    std::vector<PoseSnapshot> seen;
    auto look = [&] {
        r.anim->SyncPose();
        seen.push_back(Snapshot(r));
    };
    r.anim->Play("Chase");
    e.RunFrames(37, 1.0f / 300.0f);
    look();
    r.anim->SetTrigger("Damage");
    e.RunFrames(12, 1.0f / 300.0f);
    r.anim->Play("Attack");  // after the advance: not shown yet
    look();
    r.anim->speed = 1.7f;
    e.RunFrames(100, 1.0f / 300.0f);
    look();
    r.anim->SetTrigger("Death");
    e.RunFrames(400, 1.0f / 300.0f);
    look();
    return seen;
}

}  // namespace

TEST(AnimatorPose, OnDemandPosesAreExactlyThePosesWrittenEveryFrame) {
    const std::vector<PoseSnapshot> eager = PlayScript(true);
    const std::vector<PoseSnapshot> onDemand = PlayScript(false);
    ASSERT_EQ(eager.size(), onDemand.size());
    for (size_t i = 0; i < eager.size(); ++i) EXPECT_TRUE(eager[i] == onDemand[i]) << "look " << i;
    EXPECT_FALSE(eager[0] == eager[1]);  // the script does move the rig
}

TEST(AnimatorPose, HeadlessTheBonesWaitForAReaderAndWindowedFramesPoseThem) {
    for (const bool headless : {true, false}) {
        Rig r(headless);
        engine::Transform* arm = r.Part("ArmL");
        const engine::Quaternion rest = arm->localRotation();
        const uint64_t version = arm->poseVersion();
        const uint64_t epoch = engine::Transform::PositionEpoch();
        r.anim->Play("Chase");
        engine::Engine::Get().RunFrames(45, 1.0f / 300.0f);  // a quarter stride: full swing
        EXPECT_EQ(r.anim->PosePending(), headless);
        EXPECT_EQ(arm->poseVersion() == version, headless) << headless;
        // Only the rig moved: a headless frame leaves every cached position valid.
        EXPECT_EQ(engine::Transform::PositionEpoch() == epoch, headless) << headless;
        // A reader below a part asks for the pose through the part's ancestors.
        engine::Animator::SyncPoseAbove(*r.Part("Muzzle"));
        EXPECT_FALSE(r.anim->PosePending());
        EXPECT_GT(engine::Quat::Angle(rest, arm->localRotation()), 40.0f) << headless;
        EXPECT_NE(engine::Transform::PositionEpoch(), epoch);
    }
}

TEST(AnimatorPose, AHeldOneShotIsNotWrittenAgainAndAStoppedAnimatorKeepsItsLastPose) {
    Rig r(false);
    engine::Engine& e = engine::Engine::Get();
    r.anim->SetTrigger("Death");
    e.RunFrames(600, 1.0f / 300.0f);  // the fall is over and held
    engine::Transform* body = r.Part("Body");
    const uint64_t held = body->poseVersion();
    const uint64_t epoch = engine::Transform::PositionEpoch();
    e.RunFrames(30, 1.0f / 300.0f);
    EXPECT_EQ(body->poseVersion(), held);
    EXPECT_EQ(engine::Transform::PositionEpoch(), epoch);
    EXPECT_NEAR(engine::Quat::Angle(engine::Quat::Identity(), body->localRotation()), 90.0f, 1.0f);

    // Headless, an animator switched off mid-stride leaves the bones at its last advance.
    Rig h;
    h.anim->Play("Chase");
    engine::Engine::Get().RunFrames(45, 1.0f / 300.0f);
    engine::Transform* arm = h.Part("ArmL");
    const engine::Quaternion rest = arm->localRotation();
    h.anim->SetEnabled(false);
    EXPECT_GT(engine::Quat::Angle(rest, arm->localRotation()), 40.0f);
    // Back on, it poses again from where it is, whatever moved the bones meanwhile.
    arm->SetLocalRotation(rest);
    h.anim->SetEnabled(true);
    engine::Engine::Get().RunFrames(1, 1.0f / 300.0f);
    h.anim->SyncPose();
    EXPECT_GT(engine::Quat::Angle(rest, arm->localRotation()), 40.0f);
}
