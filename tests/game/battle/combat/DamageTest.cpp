// Damage and death of a unit: what a hit shows, the lethal hit, the damage variants, the death
// tick with its presentations, and removal during placement.
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "game/units/DeathMovement.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCStateManager.h"
#include "tests/game/battle/combat/CombatFixture.h"

namespace combat_test {
namespace {

using engine::Vector3;
using game::NPCStates;
using game::NPCTeams;

// Each test strikes a headless unit through ReceiveDamage or its giant and dragon variants and
// reads the outcome in three places: the unit's own fields, the objects active in the shared
// projectile pool, and the manager's team counts. Units come from the fixture one frame old with
// their battle not started, so tests that need the death tick set isStarted themselves and then
// run a frame. Pool counts cover the whole pool, not one unit, so a loop that makes several units
// has to clear what one round left out before the next round counts.
class DamageTest : public CombatTest {
protected:
    // Goes through Unit, so each call also runs one frame for whatever already exists.
    game::NPCBehaviour* Sword(NPCTeams team = NPCTeams::TeamB, const Vector3& at = {0, 0, 0}) {
        return Unit("sword", team, at);
    }
    static NPCStates StateOf(game::NPCBehaviour* u) { return u->NPC_State->State; }
};

TEST_F(DamageTest, ASurvivedHitShowsItsNumberEffectAndSplat) {
    game::NPCBehaviour* unit = Sword(NPCTeams::TeamB, {3, 0, 4});
    unit->Health = 100.0f;
    int hooks = 0;
    unit->NPC_Events->OnRecieveDamage.AddListener([&] { ++hooks; });
    unit->ReceiveDamage(30.0f);
    EXPECT_FLOAT_EQ(unit->Health, 70.0f);
    EXPECT_EQ(hooks, 1);
    // Surviving a hit does not change the state by itself.
    EXPECT_EQ(StateOf(unit), NPCStates::Idle);

    engine::GameObject* number = FirstOut(game::kDamageNumberTemplate);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetComponent<engine::TextMesh>()->text, "-30");
    const Vector3 at = number->transform()->position();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.z, 4.0f);
    // Only x and z follow the unit; the height is taken from the pool's template, so the number's
    // y is independent of the unit's y of 0.
    EXPECT_FLOAT_EQ(at.y, Pool().TemplatePosition(unit->DamageTemplate).y);

    EXPECT_EQ(OutCount(game::kHitEffectTemplate), 1);
    engine::GameObject* splat = FirstOut(game::kBloodSplatTemplate);
    ASSERT_NE(splat, nullptr);
    EXPECT_EQ(splat->transform()->localScale(), unit->ScaleNew);
    // The hit effect goes back after half a second.
    Seconds(0.55f);
    // The wait of 0.55 s leaves a margin of 0.05 s, fifteen frames at the fixture's step of 1/300
    // s.
    EXPECT_EQ(OutCount(game::kHitEffectTemplate), 0);
}

TEST_F(DamageTest, NumbersUseTheDefaultDecimalFormatting) {
    // The amounts pin the shortest form: a whole value has no decimal point, and 0.1f is not
    // spelled out to its full binary value.
    const std::pair<float, const char*> cases[] = {{25.0f, "-25"}, {2.5f, "-2.5"}, {0.1f, "-0.1"}};
    for (const auto& [amount, text] : cases) {
        game::NPCBehaviour* unit = Sword();
        unit->ReceiveDamage(amount);
        engine::GameObject* number = FirstOut(game::kDamageNumberTemplate);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->GetComponent<engine::TextMesh>()->text, text);
        // FirstOut returns the first active match, so a number left out here could be read again
        // in the next round and still say "-25" where "-2.5" is expected.
        Pool().Despawn(number);
    }
}

TEST_F(DamageTest, ALethalHitLeavesExactlyZeroAndShowsNothing) {
    // The first value equals the health exactly and already counts as lethal; the other two
    // overshoot, and the health must still stop at zero rather than go negative.
    for (float hit : {30.0f, 31.0f, 1000.0f}) {
        game::NPCBehaviour* unit = Sword();
        unit->Health = 30.0f;
        // The unit is destroyed during the death tick, so a Ref is needed to ask afterwards
        // whether it is gone; the raw pointer must not be used by then.
        engine::Ref<game::NPCBehaviour> ref = unit;
        unit->ReceiveDamage(hit);
        EXPECT_EQ(unit->Health, 0.0f) << hit;
        EXPECT_EQ(StateOf(unit), NPCStates::Dead);
        EXPECT_EQ(OutCount(game::kDamageNumberTemplate), 0);
        EXPECT_EQ(OutCount(game::kHitEffectTemplate), 0);
        EXPECT_EQ(OutCount(game::kBloodSplatTemplate), 0);
        // Still registered and targetable until its next tick, even before the battle starts.
        EXPECT_EQ(manager_->TeamBCount, 1);
        // The fixture leaves the battle unstarted, so the flag is set by hand to let the next
        // frame carry out the death.
        unit->NPC_State->isStarted = true;
        Frames(1);
        EXPECT_EQ(manager_->TeamBCount, 0) << hit;
        EXPECT_FALSE(ref) << hit;  // the record goes at the end of the death tick
        Frames(1);
    }
}

TEST_F(DamageTest, ASecondLethalHitChangesNothing) {
    game::NPCBehaviour* unit = Sword();
    int hooks = 0;
    unit->NPC_Events->OnRecieveDamage.AddListener([&] { ++hooks; });
    unit->ReceiveDamage(1000.0f);
    // Without this the state would still be Dead from the first hit, and the check below could not
    // show that the second hit sets it again. No frame runs in this test, so the unit is still
    // there to be hit.
    unit->NPC_State->ChangeNPCState(NPCStates::Idle);  // as if something else set a state
    unit->ReceiveDamage(1000.0f);
    EXPECT_EQ(unit->Health, 0.0f);
    EXPECT_EQ(StateOf(unit), NPCStates::Dead);
    // The event is raised even for a hit on a unit at zero health, so listeners cannot take it as
    // a sign that the unit survived.
    EXPECT_EQ(hooks, 2);
    EXPECT_EQ(OutCount(game::kDamageNumberTemplate), 0);
}

TEST_F(DamageTest, NoSplatDuringTheAttackOrDamageAnimations) {
    game::NPCBehaviour* unit = Sword();
    engine::Animator* animator = unit->NPC_Anim->Anim.Get();
    ASSERT_NE(animator, nullptr);
    // The state is played again before each hit, so that each hit lands in exactly the animation
    // under test. Hits of 1 keep the unit alive; a lethal one would show nothing at all and make
    // the zero meaningless.
    for (const char* state : {"Attack", "Attack2", "Damage"}) {
        animator->Play(state);
        unit->ReceiveDamage(1.0f);
        EXPECT_EQ(OutCount(game::kBloodSplatTemplate), 0) << state;
    }
    // No frame runs between the hits, so nothing has returned yet and the three numbers and three
    // effects add up. Only the splat depends on the animation.
    EXPECT_EQ(OutCount(game::kDamageNumberTemplate), 3);
    EXPECT_EQ(OutCount(game::kHitEffectTemplate), 3);
    // The counter-case: the same unit and the same hit do leave a splat in another state, so the
    // zeros above come from the animation and not from a missing template.
    animator->Play("Chase");
    unit->ReceiveDamage(1.0f);
    EXPECT_EQ(OutCount(game::kBloodSplatTemplate), 1);
}

TEST_F(DamageTest, WithoutAnEffectPointThereIsNoHitEffect) {
    game::NPCBehaviour* unit = Sword();
    // With the reference cleared, the hit skips the effect alone; the number does not depend on
    // the point and still appears.
    unit->NPC_BehaviourType->EffectPoint.Reset();
    unit->ReceiveDamage(5.0f);
    EXPECT_EQ(OutCount(game::kHitEffectTemplate), 0);
    EXPECT_EQ(OutCount(game::kDamageNumberTemplate), 1);
}

TEST_F(DamageTest, GiantDamageNeverPlaysTheDamageAnimationOfAGiant) {
    game::NPCBehaviour* giant = Unit("giant", NPCTeams::TeamB, {0, 0, 0});
    game::NPCBehaviour* sword = Sword(NPCTeams::TeamB, {5, 0, 0});
    // Equal health well above the hit means neither unit dies and both must end at 490, so the
    // animation is the only difference left between them.
    giant->Health = sword->Health = 500.0f;
    giant->ReceiveDamageGiant(10.0f);
    sword->ReceiveDamageGiant(10.0f);
    // The animation is looked at after a frame, once the animators have been updated.
    Frames(1);
    EXPECT_FALSE(giant->NPC_Anim->IsPlaying("Damage"));
    EXPECT_TRUE(sword->NPC_Anim->IsPlaying("Damage"));
    EXPECT_FLOAT_EQ(giant->Health, 490.0f);
    EXPECT_FLOAT_EQ(sword->Health, 490.0f);
    // Neither variant shows a number or leaves a splat; both show the hit effect.
    EXPECT_EQ(OutCount(game::kDamageNumberTemplate), 0);
    EXPECT_EQ(OutCount(game::kBloodSplatTemplate), 0);
    // One effect from each of the two units.
    EXPECT_EQ(OutCount(game::kHitEffectTemplate), 2);
}

TEST_F(DamageTest, DragonDamageShowsTheExtraEffectOnlyOnStaticFireFlyers) {
    for (game::NPCTypes type : {game::NPCTypes::AirWithStaticFire, game::NPCTypes::Ranged}) {
        game::NPCBehaviour* unit = Sword();
        // Overwriting the type on an otherwise identical sword makes it the only thing that
        // differs between the rounds.
        unit->NPC_BehaviourType->Type = type;
        // Set in both rounds, so that the Ranged unit shows no extra effect because of its type
        // and not because it has none to show.
        unit->NPC_BehaviourType->DragonHitEffectParticle =
            engine::Templates::Find(game::kExplosionTemplate);
        unit->ReceiveDamageDragon(10.0f);
        Frames(1);
        const bool extra = type == game::NPCTypes::AirWithStaticFire;
        EXPECT_EQ(OutCount(game::kExplosionTemplate), extra ? 1 : 0);
        EXPECT_EQ(OutCount(game::kHitEffectTemplate), 1);
        EXPECT_TRUE(unit->NPC_Anim->IsPlaying("Damage"));
        EXPECT_EQ(OutCount(game::kDamageNumberTemplate), 0);
        // This also outlasts the half second of the ordinary hit effect, so the next round can
        // again expect a count of exactly one.
        Seconds(1.1f);  // the extra effect returns after 1 s
        EXPECT_EQ(OutCount(game::kExplosionTemplate), 0);
        engine::Destroy(unit->gameObject());
        Frames(1);
    }
}

// The thrown-off part flies up and backward along the world axes, whichever way the unit faced.
TEST_F(DamageTest, TheThrownPartsImpulseIsInWorldAxes) {
    // Both teams are held to the same vector, so the impulse may not be turned with the unit's
    // side.
    for (NPCTeams team : {NPCTeams::TeamA, NPCTeams::TeamB}) {
        game::NPCBehaviour* rider = Unit("rider", team, {0, 0, 0});
        // Fetched while the rider is alive, because the death tick detaches the part and destroys
        // the rider's behaviour.
        engine::GameObject* part = rider->NPC_BehaviourType->ChildThrowing.Get();
        ASSERT_NE(part, nullptr);
        rider->NPC_State->isStarted = true;
        rider->ReceiveDamage(1000.0f);
        Frames(1);  // the death tick
        ASSERT_EQ(part->transform()->parent(), nullptr);
        auto* body = part->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_NE(part->GetComponent<engine::BoxCollider>(), nullptr);
        // Velocity times mass gives back the impulse applied to a body at rest, so the expected
        // (0, 5, -5) holds whatever mass the part has.
        const Vector3 v = body->velocity() * body->mass();
        EXPECT_NEAR(v.x, 0.0f, 1e-3f);
        EXPECT_NEAR(v.y, 5.0f, 1e-3f);
        EXPECT_NEAR(v.z, -5.0f, 1e-3f);
        const Vector3 w = body->angularVelocity();
        // Only the direction of the spin is pinned: positive about x and z, none about y.
        EXPECT_GT(w.x, 0.0f);
        EXPECT_NEAR(w.y, 0.0f, 1e-3f);
        EXPECT_GT(w.z, 0.0f);
        auto* sink = part->GetComponent<engine::ConstantForce>();
        ASSERT_NE(sink, nullptr);
        EXPECT_EQ(sink->force, Vector3(0, -1e-8f, 0));
        // The part has no parent any more, so it has to be destroyed on its own or it would stay
        // in the scene for the second round.
        engine::Destroy(part);
        Frames(1);
    }
}

TEST_F(DamageTest, TheDeathTickLeavesTheRegistryAndStartsThePresentation) {
    struct Case {
        const char* Unit;
        game::DeadType Death;
    };
    // One unit for each way of dying.
    for (const Case& c :
         {Case{"sword", game::DeadType::ByAnimation}, Case{"rifleman", game::DeadType::ByRagdoll},
          Case{"kamikaze", game::DeadType::ByReplacingObject},
          Case{"laser", game::DeadType::ByAnimationAndReplacingChild}}) {
        game::NPCBehaviour* unit = Unit(c.Unit, NPCTeams::TeamA, {0, 0, 0});
        // Checks the pairing in the table first, so a template whose death kind was changed fails
        // here and not in an unrelated branch below.
        ASSERT_EQ(unit->NPC_BehaviourType->DeadEffect, c.Death) << c.Unit;
        // What the checks need is collected before the kill, because the unit's behaviour is gone
        // after the death tick while its game object remains. The replacement may be empty for
        // kinds that have none.
        engine::GameObject* body = unit->gameObject();
        game::NPCBehaviourType* kind = unit->NPC_BehaviourType.Get();
        engine::Ref<engine::GameObject> replacement = kind->DeadReplacement;
        engine::Ref<engine::GameObject> current = kind->Current;
        engine::Ref<engine::Animator> animator = unit->NPC_Anim->Anim;
        unit->NPC_State->isStarted = true;
        const int before = manager_->TeamACount;
        unit->ReceiveDamage(1000.0f);
        Frames(1);
        EXPECT_EQ(manager_->TeamACount, before - 1) << c.Unit;
        // The object is renamed as it dies, for example to "test_police_sword(DEAD)", so a search
        // by its former name no longer finds it.
        EXPECT_EQ(body->name, std::string("test_police_") + c.Unit + "(DEAD)");
        EXPECT_EQ(OutCount(game::kDeathPuffTemplate), 1) << c.Unit;
        switch (c.Death) {
            case game::DeadType::ByAnimation:
                EXPECT_NE(body->GetComponent<game::DeathMovement>(), nullptr);
                EXPECT_TRUE(animator->IsInState("Death"));
                break;
            case game::DeadType::ByRagdoll:
                // An animator left on would go on writing the pose that physics is now meant to
                // drive, and the unit's own collider has to make way as well.
                EXPECT_FALSE(animator->enabled());
                EXPECT_FALSE(body->GetComponent<engine::Collider>()->enabled());
                break;
            case game::DeadType::ByReplacingObject:
                // The animated model is hidden and a separate object takes its place at the scene
                // root, with a rigidbody of its own.
                EXPECT_FALSE(animator->gameObject()->activeSelf());
                ASSERT_TRUE(replacement);
                EXPECT_TRUE(replacement->activeSelf());
                EXPECT_EQ(replacement->transform()->parent(), nullptr);
                EXPECT_NE(replacement->GetComponent<engine::Rigidbody>(), nullptr);
                EXPECT_FALSE(current->activeSelf());
                break;
            case game::DeadType::ByAnimationAndReplacingChild:
                EXPECT_FALSE(animator->gameObject()->activeSelf());
                ASSERT_TRUE(replacement);
                EXPECT_TRUE(replacement->activeSelf());
                // Here the replacement is what carries the sinking movement, not the unit's body
                // as in the plain animation case.
                EXPECT_NE(replacement->GetComponent<game::DeathMovement>(), nullptr);
                EXPECT_FALSE(current->activeSelf());
                break;
            default:
                break;
        }
        engine::Destroy(body);
        // A detached replacement does not go with the body, so it is destroyed separately.
        if (replacement) engine::Destroy(replacement);
        // The puff would otherwise stay out for about 2.5 s and the next round would count two.
        Pool().Despawn(FirstOut(game::kDeathPuffTemplate));
        Frames(1);
    }
}

TEST_F(DamageTest, RemovingAPlacedUnitTakesItAwayAtOnceWithoutADeath) {
    game::NPCBehaviour* a = Sword(NPCTeams::TeamA);
    engine::Ref<engine::GameObject> body = a->gameObject();
    a->RemoveNPC();
    // The count drops inside the call, before a frame has run; the object itself is gone only
    // after the next frame.
    EXPECT_EQ(manager_->TeamACount, 0);
    Frames(1);
    EXPECT_FALSE(body);
    EXPECT_EQ(OutCount(game::kDeathPuffTemplate), 0);
}

TEST_F(DamageTest, ChangeAfterDelayWaitsAQuarterSecondOfRealTime) {
    game::NPCBehaviour* a = Sword(NPCTeams::TeamA);
    game::NPCBehaviour* b = Sword(NPCTeams::TeamB, {0, 0, 10});
    a->TargetAI_T = b->transform();
    // Added just so that its removal can be observed at the end of the test.
    a->gameObject()->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    // At this scale the 0.26 s run below are only 0.052 s of game time, so a delay counted in
    // scaled time would not have ended by then.
    engine::Time::timeScale = 0.2f;
    a->StartRoutine(a->ChangeAfterDelay());
    Seconds(0.24f);
    EXPECT_FALSE(a->NPC_State->isStarted);
    Seconds(0.02f);
    EXPECT_TRUE(a->NPC_State->isStarted);
    // The component is looked for a frame later, since destruction takes effect at the end of a
    // frame.
    Frames(1);
    EXPECT_EQ(a->GetComponent<engine::Rigidbody>(), nullptr);
}

}  // namespace
}  // namespace combat_test
