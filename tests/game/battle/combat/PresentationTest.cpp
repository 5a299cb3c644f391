// Death presentation and cleanup (ragdoll, sinking body, fading splats, self-returning effects)
// and the slow-motion action camera.
#include "content/UnitFieldBuilder.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "game/battle/Despawn.h"
#include "game/battle/DespawnItself.h"
#include "game/units/LimpRagdolls.h"
#include "game/units/DestroyRagdoll.h"
#include "game/cameras/ActionCamera.h"
#include "game/units/DeathMovement.h"
#include "game/units/DestroyRagdoll.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCStateManager.h"
#include "tests/game/battle/combat/CombatFixture.h"

namespace combat_test {
namespace {

using engine::Vector3;
using game::NPCTeams;

// These tests kill units or spawn effects and then step time in measured amounts to pin when each
// part of the cleanup happens. Kill runs the death tick, and ragdoll and sinking times count from
// there; the waits within a test add up, so changing one shifts every later check in it. Most
// checks come in pairs, one just before a limit and one just after. How many ragdolls may be limp
// at once is kept in an engine service, whose cap a test sets before its first kill. The camera
// tests use a fixture of their own and measure real time while the game runs slowed.
class PresentationTest : public CombatTest {
protected:
    // Kills `unit` and runs its death tick.
    static void Kill(game::NPCBehaviour* unit) {
        // Needed for the frame below to process the death; a fresh unit's battle has not started.
        unit->NPC_State->isStarted = true;
        unit->ReceiveDamage(1e6f);
        Frames(1);
    }
};

TEST_F(PresentationTest, ARagdollFallsLosesItsPushAtFiveSecondsAndItsCollidersAtTen) {
    game::NPCBehaviour* rifle = Unit("rifleman", NPCTeams::TeamA, {0, 0, 0});
    game::DestroyRagdoll* ragdoll = rifle->NPC_BehaviourType->RagDoll.Get();
    ASSERT_NE(ragdoll, nullptr);
    // Six bodies are held together by five joints, one fewer than the bodies, as in a chain or
    // tree without loops.
    ASSERT_EQ(ragdoll->body.size(), 6u);
    ASSERT_EQ(ragdoll->coll.size(), 6u);
    ASSERT_EQ(ragdoll->Joint.size(), 5u);
    // Alive: rigid, animated, joints projected, push off.
    for (const auto& b : ragdoll->body) EXPECT_TRUE(b->isKinematic());
    for (const auto& j : ragdoll->Joint) EXPECT_TRUE(j->enableProjection);
    for (const auto& j : ragdoll->Joint) EXPECT_FALSE(j->enabled());  // nothing to hold yet
    EXPECT_FALSE(ragdoll->force->enabled());
    // The push is destroyed, not merely switched off, so a Ref is kept to see it vanish.
    engine::Ref<engine::ConstantForce> push = ragdoll->force;

    Kill(rifle);
    EXPECT_TRUE(ragdoll->enabled());
    for (const auto& b : ragdoll->body) EXPECT_FALSE(b->isKinematic());
    for (const auto& j : ragdoll->Joint) EXPECT_TRUE(j->enabled());
    EXPECT_TRUE(push->enabled());
    Seconds(4.9f);
    EXPECT_TRUE(push);
    // Brackets the five-second limit: 4.9 s have passed before this wait and 5.1 s after it. The
    // colliders must not go with the push.
    Seconds(0.2f);
    EXPECT_FALSE(push);
    for (const auto& c : ragdoll->coll) EXPECT_TRUE(c->enabled());
    // Now at 9.9 s, still short of ten; the next wait ends at 10.1 s.
    Seconds(4.8f);
    for (const auto& c : ragdoll->coll) EXPECT_TRUE(c->enabled());
    Seconds(0.2f);
    for (const auto& c : ragdoll->coll) EXPECT_FALSE(c->enabled());
}

// A living unit keeps its ragdoll out of the physics world; the fall brings it in, and the sunken
// body leaves again so that a battle's dead are not simulated for the rest of it.
TEST_F(PresentationTest, ARagdollIsInThePhysicsWorldOnlyFromTheDeathUntilItHasSunk) {
    engine::PhysicsWorld& world = engine::PhysicsWorld::Current();
    // Body counts are compared with this baseline, so bodies that exist for other reasons do not
    // matter.
    const int bodiesBefore = world.BodyCount();
    game::NPCBehaviour* rifle = Unit("rifleman", NPCTeams::TeamA, {0, 0, 0});
    game::DestroyRagdoll* ragdoll = rifle->NPC_BehaviourType->RagDoll.Get();
    Frames(5);
    EXPECT_EQ(world.BodyCount(), bodiesBefore) << "a living unit's ragdoll is parked";
    // Read while the animation still drives the pose, to show below that the fall starts from
    // there and not from a rest pose.
    const engine::Vector3 torsoAlive = ragdoll->body[0]->transform()->position();

    Kill(rifle);
    Frames(1);
    // The ragdoll adds all of its six bodies to the world together.
    EXPECT_EQ(world.BodyCount(), bodiesBefore + 6);
    // It starts where the animation left it and falls from there.
    EXPECT_NEAR(ragdoll->body[0]->transform()->position().y, torsoAlive.y, 0.2f);
    Seconds(10.1f);
    EXPECT_LT(ragdoll->body[0]->transform()->position().y, torsoAlive.y - 1.0f)
        << "colliders off: it sinks through the ground";
    EXPECT_TRUE(ragdoll->gameObject()->activeSelf());
    // Starting from about 10.1 s, this ends shortly after ten seconds plus the sink time, when the
    // ragdoll is switched off and its bodies have left the world.
    Seconds(ragdoll->SinkTime);
    EXPECT_FALSE(ragdoll->gameObject()->activeSelf());
    EXPECT_EQ(world.BodyCount(), bodiesBefore);
}

TEST_F(PresentationTest, ARagdollWithoutAPushStillFalls) {
    game::NPCBehaviour* rifle = Unit("rifleman", NPCTeams::TeamA, {0, 0, 0});
    game::DestroyRagdoll* ragdoll = rifle->NPC_BehaviourType->RagDoll.Get();
    // Destroyed ahead of the death, with a frame to take effect, so the fall has to cope with an
    // empty reference.
    engine::Destroy(ragdoll->force);
    Frames(1);
    Kill(rifle);
    for (const auto& b : ragdoll->body) EXPECT_FALSE(b->isKinematic());
    Seconds(10.1f);
    // The colliders keep their ten-second schedule even though there was no push to remove at
    // five.
    for (const auto& c : ragdoll->coll) EXPECT_FALSE(c->enabled());
}

// Lies still for 2 s, sinks 1 unit a second, gone at 8 s having sunk 6 units.
// Where more fall than the cap allows, the first to fall is frozen where it lies: out of the
// physics world, its pose kept, and it still sinks and goes on the ragdoll's own schedule.
TEST_F(PresentationTest, PastTheLimpCapTheFirstRagdollFreezesWhereItLiesAndStillSinksOnTime) {
    // Has to be set before the first kill, because the cap is applied as ragdolls go limp.
    engine::Engine::Get().Service<game::LimpRagdolls>().Cap = 2;
    game::BuildFlatField(40.0f);  // something to lie on
    engine::PhysicsWorld& world = engine::PhysicsWorld::Current();
    const int bodiesBefore = world.BodyCount();
    game::DestroyRagdoll* ragdolls[3];
    game::NPCBehaviour* units[3];
    for (int i = 0; i < 3; ++i) {
        // Standing at x = 0, 4 and 8 keeps the falling bodies apart, so none disturbs the pose
        // another lies in.
        units[i] = Unit("rifleman", NPCTeams::TeamA, {4.0f * static_cast<float>(i), 0, 0});
        ragdolls[i] = units[i]->NPC_BehaviourType->RagDoll.Get();
    }
    Kill(units[0]);
    Seconds(1.0f);
    Kill(units[1]);
    Seconds(1.0f);
    // Two limp ragdolls of six bodies each.
    EXPECT_EQ(world.BodyCount(), bodiesBefore + 12);
    EXPECT_FALSE(ragdolls[0]->IsFrozen()) << "at the cap, not past it";
    // Taken 2 s after the first death, when the body has had the 1.5 s it needs before it may be
    // frozen.
    const Vector3 lying = ragdolls[0]->body[0]->transform()->position();

    // The third death makes three limp against a cap of two, so the oldest is frozen within this
    // same tick.
    Kill(units[2]);
    EXPECT_TRUE(ragdolls[0]->IsFrozen());
    EXPECT_FALSE(ragdolls[1]->IsFrozen());
    EXPECT_FALSE(ragdolls[2]->IsFrozen());
    EXPECT_EQ(engine::Engine::Get().Service<game::LimpRagdolls>().Count(), 2);
    // Unchanged at twelve: the third ragdoll brought in six bodies as the frozen one took six out.
    EXPECT_EQ(world.BodyCount(), bodiesBefore + 12);
    // Joints and colliders go off at the freeze, long before the ten seconds that would otherwise
    // end the colliders.
    for (const auto& j : ragdolls[0]->Joint) EXPECT_FALSE(j->enabled());
    for (const auto& c : ragdolls[0]->coll) EXPECT_FALSE(c->enabled());
    // Brings the first ragdoll to 9 s after its death, just short of its sinking.
    Seconds(7.0f);
    const Vector3 still = ragdolls[0]->body[0]->transform()->position();
    EXPECT_NEAR(glm::distance(still, lying), 0.0f, 1e-4f) << "it keeps the pose it lay in";

    // Its colliders would go off 10 s after its death: it sinks from there, and goes 3 s later.
    Seconds(1.5f);
    // About 10.5 s after the death, so it has been sinking for roughly half a second though no
    // physics moves it any more.
    EXPECT_LT(ragdolls[0]->body[0]->transform()->position().y, lying.y - 0.3f);
    EXPECT_TRUE(ragdolls[0]->gameObject()->activeSelf());
    // Ends past the moment the sinking is over, at about 13.5 s where 13 s would be enough.
    Seconds(ragdolls[0]->SinkTime);
    EXPECT_FALSE(ragdolls[0]->gameObject()->activeSelf());
}

// One already sinking under the ground when the cap is passed is simply put away.
TEST_F(PresentationTest, PastTheLimpCapASinkingRagdollIsPutAwayAtOnce) {
    engine::Engine::Get().Service<game::LimpRagdolls>().Cap = 1;
    game::NPCBehaviour* first = Unit("rifleman", NPCTeams::TeamA, {0, 0, 0});
    game::NPCBehaviour* second = Unit("rifleman", NPCTeams::TeamA, {4, 0, 0});
    game::DestroyRagdoll* sinking = first->NPC_BehaviourType->RagDoll.Get();
    // Refs, because more than ten seconds pass before the second unit is used again and the test
    // must be able to tell that it still exists.
    const engine::Ref<game::DestroyRagdoll> falling = second->NPC_BehaviourType->RagDoll;
    const engine::Ref<game::NPCBehaviour> secondUnit = second;
    Kill(first);
    // Past the ten seconds at which the colliders go off, but well within the sink time, so the
    // first body is under way and still active.
    Seconds(10.5f);
    ASSERT_TRUE(sinking->gameObject()->activeSelf());
    ASSERT_TRUE(secondUnit);
    Kill(second);
    // Freezing would keep the body in view and sinking; here it is switched off in the very tick
    // of the second death.
    EXPECT_FALSE(sinking->gameObject()->activeSelf());
    ASSERT_TRUE(falling);
    // The newcomer takes the only place the cap allows.
    EXPECT_TRUE(falling->IsLimp());
}

// A body is frozen only once it has had time to fall: where more than the cap fall within 1.5 s,
// all of them go limp, and the first are frozen as later ones fall.
TEST_F(PresentationTest, PastTheLimpCapOnlyABodyThatHasHadTimeToFallIsFrozen) {
    game::LimpRagdolls& limp = engine::Engine::Get().Service<game::LimpRagdolls>();
    limp.Cap = 1;
    game::NPCBehaviour* units[3];
    game::DestroyRagdoll* ragdolls[3];
    for (int i = 0; i < 3; ++i) {
        units[i] = Unit("rifleman", NPCTeams::TeamA, {4.0f * static_cast<float>(i), 0, 0});
        ragdolls[i] = units[i]->NPC_BehaviourType->RagDoll.Get();
    }
    Kill(units[0]);
    Seconds(0.5f);
    Kill(units[1]);
    EXPECT_FALSE(ragdolls[0]->IsFrozen()) << "still falling";
    // Two are limp against a cap of one: the cap gives way for as long as no body is old enough to
    // freeze.
    EXPECT_EQ(limp.Count(), 2);
    Seconds(1.3f);
    Kill(units[2]);  // the first has lain limp 1.8 s, the second 1.3 s
    EXPECT_TRUE(ragdolls[0]->IsFrozen());
    EXPECT_FALSE(ragdolls[1]->IsFrozen());
    EXPECT_FALSE(ragdolls[2]->IsFrozen());
    // Three fell and one froze, so the count is still one above the cap. The second, at 1.3 s, is
    // 0.2 s too young.
    EXPECT_EQ(limp.Count(), 2);
}

TEST_F(PresentationTest, ASinkingBodyWaitsTwoSecondsThenSinksSixUnitsAndGoes) {
    game::NPCBehaviour* sword = Unit("sword", NPCTeams::TeamB, {0, 0, 0});
    // The whole object is destroyed at the end, so only a Ref can be asked about it then.
    engine::Ref<engine::GameObject> body = sword->gameObject();
    Kill(sword);
    ASSERT_NE(body->GetComponent<game::DeathMovement>(), nullptr);
    const float y0 = body->transform()->position().y;
    Seconds(1.95f);
    EXPECT_FLOAT_EQ(body->transform()->position().y, y0);
    Seconds(3.0f);
    // At 4.95 s, less the two seconds of rest, it has sunk 2.95 units at one unit a second. The
    // tolerance of 0.02 amounts to six frames of movement.
    EXPECT_NEAR(body->transform()->position().y, y0 - 2.95f, 0.02f);
    Seconds(2.95f);
    ASSERT_TRUE(body);
    EXPECT_NEAR(body->transform()->position().y, y0 - 5.9f, 0.02f);
    // Moves from 7.9 s to 8.05 s, across the end at eight seconds.
    Seconds(0.15f);
    EXPECT_FALSE(body);
}

TEST_F(PresentationTest, ASplatWithDespawnThisReturnsAtFullAlpha) {
    engine::Template splat = engine::Templates::Find(game::kBloodSplatTemplate);
    engine::GameObject* go = Pool().Spawn(splat, {}, {});
    auto* despawn = go->GetComponent<game::Despawn>();
    ASSERT_TRUE(despawn->DespawnThis);
    // Waits relative to the template's own time, so a retuned splat does not break the test.
    Seconds(despawn->time - 0.05f);
    EXPECT_TRUE(Pool().IsSpawned(go));
    // Just before it returns the splat is still opaque: with DespawnThis set it does not fade.
    EXPECT_FLOAT_EQ(despawn->rend->color.a, 1.0f);
    Seconds(0.1f);
    EXPECT_FALSE(Pool().IsSpawned(go));
}

// A fading splat: every `delay` it turns white with its alpha one frame time lower, and returns
// once the alpha is below 0.3 — 43 steps at 60 frames per second.
TEST_F(PresentationTest, AFadingSplatTurnsWhiteAndReturnsAfterFortyThreeSteps) {
    // The sprite sits on a child and starts at alpha 0.5 and a red of 0.8, so that the reset to
    // full alpha on spawning and the later change to white can each be seen.
    engine::Templates::Register("test_fading_splat", [](engine::GameObject& root) {
        engine::GameObject* decal = engine::GameObject::Create("Decal", root.transform());
        auto* sprite = decal->AddComponent<engine::SpriteRenderer>();
        sprite->color = engine::Color{0.8f, 0.0f, 0.0f, 0.5f};
        auto* despawn = root.AddComponent<game::Despawn>();
        despawn->DespawnThis = false;
        despawn->delay = 0.25f;
    });
    engine::GameObject* go = Pool().Spawn(engine::Templates::Find("test_fading_splat"), {}, {});
    auto* sprite = go->GetComponentInChildren<engine::SpriteRenderer>();
    EXPECT_FLOAT_EQ(sprite->color.a, 1.0f);  // full alpha, colour kept
    EXPECT_FLOAT_EQ(sprite->color.r, 0.8f);

    // The alpha falls by one frame time per step, so the step count depends on this value. After
    // 42 steps it is about 1 - 42/60 = 0.3, not yet below the limit; after 43 it is about 0.283.
    const float dt = 1.0f / 60.0f;
    int steps = 0;
    float lastAlpha = sprite->color.a;
    // The limit of 1200 frames, 20 s, only keeps the loop from running forever; 43 steps of 0.25 s
    // need about 10.75 s.
    for (int frame = 0; frame < 60 * 20 && Pool().IsSpawned(go); ++frame) {
        Frames(1, dt);
        // A step is recognised by its change of alpha, since the delay spans about fifteen frames
        // and those in between leave the colour alone.
        if (sprite->color.a != lastAlpha) {
            ++steps;
            EXPECT_NEAR(lastAlpha - sprite->color.a, dt, 1e-5f);
            EXPECT_EQ(sprite->color.r, 1.0f);
            EXPECT_EQ(sprite->color.g, 1.0f);
            lastAlpha = sprite->color.a;
        }
    }
    EXPECT_FALSE(Pool().IsSpawned(go));
    EXPECT_EQ(steps, 43);
    EXPECT_LT(lastAlpha, game::Despawn::kFadeOutAlpha);

    // Taken again, it starts from full alpha.
    engine::GameObject* again = Pool().Spawn(engine::Templates::Find("test_fading_splat"), {}, {});
    // The pool hands back the same instance, which is why the sprite pointer from the first use
    // still serves below.
    EXPECT_EQ(again, go);
    EXPECT_FLOAT_EQ(sprite->color.a, 1.0f);
}

TEST_F(PresentationTest, PooledEffectsReturnThemselvesAfterTwoAndAHalfSeconds) {
    engine::GameObject* puff =
        Pool().Spawn(engine::Templates::Find(game::kDeathPuffTemplate), {}, {});
    ASSERT_NE(puff->GetComponent<game::DespawnItself>(), nullptr);
    Seconds(2.45f);
    // Checked at 2.45 s and again at 2.55 s, on either side of the limit.
    EXPECT_TRUE(Pool().IsSpawned(puff));
    Seconds(0.1f);
    EXPECT_FALSE(Pool().IsSpawned(puff));
}

// Builds a rig whose lens carries the action camera, together with the main camera and the
// controls it switches off, and a target to look at. The tests drive it through SetTarget alone.
class ActionCameraTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        mainCamera_ = engine::GameObject::Create("Main Camera");
        engine::GameObject* hud = engine::GameObject::Create("Controls");
        controls_ = hud->AddComponent<engine::CanvasGroup>();
        // An unusual alpha, so the tests can tell a value left alone during the replay from one
        // set to full at its end.
        controls_->alpha = 0.4f;
        rig_ = engine::GameObject::Create("ActionRig");
        // The lens is a child of the rig, so switching the rig off takes the camera with it.
        engine::GameObject* lens = engine::GameObject::Create("Lens", rig_->transform());
        lens->transform()->SetPosition({0, 5, -10});
        camera_ = lens->AddComponent<game::ActionCamera>();
        camera_->MainCameraObj = mainCamera_;
        camera_->PlayerControls = controls_;
        camera_->ActionObj = rig_;
        target_ = engine::GameObject::Create("Casualty");
        target_->transform()->SetPosition({3, 0, 0});
        // Lets the new components initialise before a test calls SetTarget.
        Frames(1);
    }
    engine::GameObject* mainCamera_ = nullptr;
    engine::CanvasGroup* controls_ = nullptr;
    engine::GameObject* rig_ = nullptr;
    game::ActionCamera* camera_ = nullptr;
    engine::GameObject* target_ = nullptr;
};

TEST_F(ActionCameraTest, TheReplayLastsFourSecondsOfRealTime) {
    camera_->SetTarget(target_->transform());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.2f);
    EXPECT_FALSE(mainCamera_->activeSelf());
    EXPECT_FALSE(controls_->interactable);
    EXPECT_FALSE(controls_->blocksRaycasts);
    EXPECT_FLOAT_EQ(controls_->alpha, 0.4f);  // visible but inert

    // Real time: at a scale of 0.2 this is only 0.79 s of game time, so a timer on scaled time
    // would run about five times too long. The coarser step replaces the fixture's default.
    Seconds(3.95f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.2f);
    const Vector3 look =
        glm::normalize(target_->transform()->position() - camera_->transform()->position());
    // Both vectors have length one, so a dot product of 1 means the camera looks straight at the
    // target.
    EXPECT_NEAR(glm::dot(camera_->transform()->forward(), look), 1.0f, 1e-4f);

    Seconds(0.1f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(mainCamera_->activeSelf());
    EXPECT_TRUE(controls_->interactable);
    EXPECT_TRUE(controls_->blocksRaycasts);
    // The end sets the controls to full alpha; it does not bring back the 0.4 they had before.
    EXPECT_FLOAT_EQ(controls_->alpha, 1.0f);
    EXPECT_FALSE(rig_->activeSelf());
}

TEST_F(ActionCameraTest, ASecondTargetRetargetsAndTheFirstTimerRestores) {
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->transform()->SetPosition({-3, 0, 0});
    camera_->SetTarget(target_->transform());
    Seconds(2.0f, 1.0f / 60.0f);
    camera_->SetTarget(second->transform());
    EXPECT_EQ(camera_->Target.Get(), second->transform());
    // Three seconds after the first call, still inside the replay, with a second for the view to
    // settle on the new target.
    Seconds(1.0f, 1.0f / 60.0f);
    const Vector3 look =
        glm::normalize(second->transform()->position() - camera_->transform()->position());
    EXPECT_NEAR(glm::dot(camera_->transform()->forward(), look), 1.0f, 1e-4f);
    Seconds(1.1f, 1.0f / 60.0f);  // 4.1 s after the first call
    // Only 2.1 s have passed since the second call, so retargeting neither restarts nor lengthens
    // the replay.
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(mainCamera_->activeSelf());
}

TEST_F(ActionCameraTest, ATargetDestroyedDuringTheReplayLeavesTheViewWhereItWas) {
    camera_->SetTarget(target_->transform());
    Seconds(1.0f, 1.0f / 60.0f);
    // Remembered just before the target goes, as the rotation the camera has to hold.
    const engine::Quaternion view = camera_->transform()->rotation();
    engine::Destroy(target_);
    Seconds(1.0f, 1.0f / 60.0f);
    EXPECT_LT(engine::Quat::Angle(view, camera_->transform()->rotation()), 1e-3f);
    // Brings the total to 4.1 s: the replay still ends on its timer and restores camera and time
    // scale without a target.
    Seconds(2.1f, 1.0f / 60.0f);
    EXPECT_TRUE(mainCamera_->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
}

}  // namespace
}  // namespace combat_test
