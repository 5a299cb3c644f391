// Weapons: team layers and masks, muzzle aiming, the giant's camera shake, the sequential rhythm,
// beams and contact damage.
#include <glm/gtx/norm.hpp>

#include "content/UnitFieldBuilder.h"
#include "engine/core/Layers.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCMeleeWeaponAttack.h"
#include "game/units/NPCWeapon.h"
#include "game/units/rayshoot.h"
#include "tests/game/battle/combat/CombatFixture.h"

namespace combat_test {
namespace {

using engine::Vector3;
using game::NPCTeams;
using game::NPCWeapon;

// Sets the targeting fields by hand, so a test can fire without a battle running. In these tests
// distanceToTarget holds the squared distance: a target 15 units away stores 225. A test that
// needs another distance must overwrite it after this call.
void Aim(game::NPCBehaviour* shooter, game::NPCBehaviour* target) {
    shooter->TargetAI_T = target->transform();
    shooter->TargetAI_B = target;
    shooter->distanceToTarget =
        glm::distance2(shooter->transform()->position(), target->transform()->position());
}

// Layers 10 and 11 belong to the two teams, and MyTeam and EnemyTeam swap them. A team or selector
// outside the enumerators, such as team 7, team -1 or selector 5, gives 12 instead of falling into
// either team.
TEST(WeaponLayers, TeamLayerTable) {
    using L = NPCWeapon::GetLayers;
    struct Case {
        L Layers;
        int Team;
        int Expected;
    };
    const Case cases[] = {
        {L::MyTeam, 0, 10},         {L::MyTeam, 1, 11},         {L::MyTeam, 7, 12},
        {L::EnemyTeam, 0, 11},      {L::EnemyTeam, 1, 10},      {L::EnemyTeam, -1, 12},
        {static_cast<L>(5), 0, 12}, {static_cast<L>(5), 1, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NPCWeapon::GetTeamLayer(c.Layers, static_cast<NPCTeams>(c.Team)), c.Expected)
            << static_cast<int>(c.Layers) << " " << c.Team;
}

// Follows the enemy layer from the weapon to the projectile in its three forms: name, bit mask and
// layer number. For a team A shooter these are "TeamB", 1 << 11 = 2048 and 11.
TEST_F(CombatTest, ProjectilesAreToldTheEnemyLayers) {
    struct Case {
        NPCTeams Shooter;
        const char* Mask;
        int MaskValue;
        int HitLayer;
    };
    for (const Case& c :
         {Case{NPCTeams::TeamA, "TeamB", 2048, 11}, Case{NPCTeams::TeamB, "TeamA", 1024, 10}}) {
        const NPCTeams enemy = c.Shooter == NPCTeams::TeamA ? NPCTeams::TeamB : NPCTeams::TeamA;
        game::NPCBehaviour* rifle = Unit("rifleman", c.Shooter, {0, 0, 0});
        game::NPCBehaviour* target = Unit("sword", enemy, {0, 0, 15});
        NPCWeapon* weapon = rifle->NPC_Weapon.Get();
        EXPECT_EQ(weapon->TargetMask, c.Mask);
        // On the weapon LayerIndex is the bit mask, while on the projectile the field of the same
        // name is the plain layer number and LayerMaskVal carries the mask. Copying one LayerIndex
        // into the other would select the wrong layers.
        EXPECT_EQ(weapon->LayerIndex, c.MaskValue);
        Aim(rifle, target);
        weapon->FireWeapon();
        engine::GameObject* shot = FirstOut(game::kBulletTemplate);
        ASSERT_NE(shot, nullptr);
        auto* bullet = shot->GetComponent<game::NPCProjectileBullet>();
        EXPECT_EQ(bullet->CollisionMask, c.Mask);
        EXPECT_EQ(bullet->LayerMaskVal, c.MaskValue);
        EXPECT_EQ(bullet->LayerIndex, c.HitLayer);
        EXPECT_EQ(bullet->targetObject.Get(), target->gameObject());
        EXPECT_FLOAT_EQ(bullet->BulletDamage, rifle->Damage);
        // The shot goes back by hand so that in the second pass FirstOut can only find that pass's
        // own bullet.
        Pool().Despawn(shot);
    }
}

TEST_F(CombatTest, ABombLiesOnItsThrowersLayerAndHitsTheOther) {
    game::NPCBehaviour* thrower = Unit("grenadier", NPCTeams::TeamB, {0, 0, 0});
    game::NPCBehaviour* target = Unit("sword", NPCTeams::TeamA, {0, 0, -12});
    Aim(thrower, target);
    NPCWeapon* weapon = thrower->NPC_Weapon.Get();
    // This flag makes the next FireWeapon throw a bomb in place of a bullet. Firing clears it, so
    // it has to be set again before each throw.
    weapon->throwingbomb = true;
    weapon->FireWeapon();
    EXPECT_FALSE(weapon->throwingbomb);
    EXPECT_EQ(OutCount(game::kBulletTemplate), 0);
    engine::GameObject* bomb = FirstOut(game::kBombTemplate);
    ASSERT_NE(bomb, nullptr);
    // The object's own layer is the thrower's, while LayerIndex names the side to be hurt. The two
    // differ on purpose and must not be merged.
    EXPECT_EQ(bomb->layer(), engine::Layers::kTeamB);
    EXPECT_EQ(bomb->GetComponent<game::NPCProjectileBullet>()->LayerIndex, engine::Layers::kTeamA);
}

TEST_F(CombatTest, UnnamedTeamLayerGivesTheMaskOfLayer31) {
    const std::string kept = engine::LayerMask::LayerToName(engine::Layers::kTeamB);
    // The name has to be cleared before the unit is created, because the weapon has already worked
    // out its mask when Unit returns.
    engine::LayerMask::SetLayerName(engine::Layers::kTeamB, "");
    game::NPCBehaviour* rifle = Unit("rifleman", NPCTeams::TeamA, {0, 0, 0});
    // Bit 31 is the sign bit of an int, so the mask is compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(rifle->NPC_Weapon->LayerIndex), 1u << 31);
    // Layer names are shared by the whole process. The check above is an EXPECT, which does not
    // leave the function, so the name is restored even when it fails.
    engine::LayerMask::SetLayerName(engine::Layers::kTeamB, kept);
}

// Target 30 (squared) units away with OriginOffset 2: the muzzle looks 4 units above the aim
// point, the launch impulse only 2 units above it.
TEST_F(CombatTest, MuzzleLiftGrowsWithDistanceButTheLaunchDoesNot) {
    game::NPCBehaviour* rifle = Unit("rifleman", NPCTeams::TeamA, {0, 0, 0});
    game::NPCBehaviour* target = Unit("sword", NPCTeams::TeamB, {0, 0, 20});
    Aim(rifle, target);
    // Replaces the 400 that Aim stored for a target 20 units away. The muzzle's lift is worked out
    // from this field, not from the positions, so the target can stay where it is.
    rifle->distanceToTarget = 30.0f;
    NPCWeapon* weapon = rifle->NPC_Weapon.Get();
    weapon->OriginOffset = 2.0f;
    Frames(1, 0.01f);  // a frame of 4 ms or more: the muzzle turns all the way
    weapon->FireWeapon();

    engine::Transform* muzzle = weapon->ProjectileOrigin[0].Get();
    const Vector3 aim = target->transform()->position();
    const Vector3 lifted = glm::normalize(aim + Vector3(0, 4, 0) - muzzle->position());
    // The dot product of two unit vectors is 1 when they point the same way. At 20 units a lift of
    // 4 and a lift of 2 are roughly five degrees apart, a dot product near 0.995, so a tolerance
    // of 1e-4 tells the two directions apart.
    EXPECT_NEAR(glm::dot(muzzle->forward(), lifted), 1.0f, 1e-4f);

    engine::GameObject* shot = FirstOut(game::kBulletTemplate);
    ASSERT_NE(shot, nullptr);
    const Vector3 velocity = shot->GetComponent<engine::Rigidbody>()->velocity();
    const Vector3 launch = glm::normalize(aim + Vector3(0, 2, 0) - muzzle->position());
    EXPECT_NEAR(glm::dot(glm::normalize(velocity), launch), 1.0f, 1e-4f);
    // The lift changes only the direction of the launch. The speed stays ProjectileSpeed whatever
    // the offset.
    EXPECT_NEAR(glm::length(velocity), weapon->ProjectileSpeed, 1e-3f);
    // The shot itself looks at the aim point, not along the lifted muzzle.
    EXPECT_NEAR(glm::dot(shot->transform()->forward(), glm::normalize(aim - muzzle->position())),
                1.0f, 1e-4f);
}

TEST_F(CombatTest, AtThreeHundredFramesTheMuzzleTurnsMostOfTheWay) {
    game::NPCBehaviour* rifle = Unit("rifleman", NPCTeams::TeamA, {0, 0, 0});
    game::NPCBehaviour* target = Unit("sword", NPCTeams::TeamB, {10, 0, 10});
    Aim(rifle, target);
    engine::Transform* muzzle = rifle->NPC_Weapon->ProjectileOrigin[0].Get();
    const engine::Quaternion before = muzzle->rotation();
    // Stores the wanted rotation in the weapon's rotation field and turns the muzzle only part of
    // the way towards it, so the starting rotation must be copied before the call.
    rifle->NPC_Weapon->TargetOffset(muzzle);
    const float full = engine::Quat::Angle(before, rifle->NPC_Weapon->rotation);
    const float turned = engine::Quat::Angle(before, muzzle->rotation());
    // The share of the turn made in one frame is 250 times the frame time. At 300 frames a second
    // that is 250 / 300, about 0.83; from 4 ms upwards it reaches 1 and the turn is complete.
    EXPECT_NEAR(turned / full, 250.0f * kFrame, 0.01f);
}

TEST_F(CombatTest, OnlyAWeaponNamedExactlyGiantShakesTheCameraHalfASecondLater) {
    struct Case {
        const char* Name;
        bool Shakes;
    };
    game::NPCBehaviour* target = Unit("sword", NPCTeams::TeamB, {0, 0, 2});
    // Enough health to outlast a strike from each of the five giants.
    target->Health = 1e6f;
    for (const Case& c : {Case{"Giant", true}, Case{"Giant2", false}, Case{"giant", false},
                          Case{"Giant ", false}, Case{"police_giant", false}}) {
        game::NPCBehaviour* giant = Unit("giant", NPCTeams::TeamA, {0, 0, 0});
        // The name is replaced after the unit is set up and still decides the outcome, so it is
        // read later than Init. The comparison is exact: another case, a suffix or a trailing
        // space all prevent the shake.
        giant->gameObject()->name = c.Name;
        NPCWeapon* weapon = giant->NPC_Weapon.Get();
        // A melee strike takes its victim from Target, which is why Aim is not needed here.
        weapon->Target = target->transform();
        const float health = target->Health;
        weapon->FireWeapon();
        EXPECT_FLOAT_EQ(target->Health, health - giant->Damage) << c.Name;
        // The strike lands inside FireWeapon, but the shake is a delayed call that stays pending.
        // It is still waiting at 0.49 s and has run by 0.51 s.
        EXPECT_EQ(weapon->IsInvoking(), c.Shakes) << c.Name;
        Seconds(0.49f);
        EXPECT_EQ(weapon->IsInvoking(), c.Shakes) << c.Name;
        Seconds(0.02f);
        EXPECT_FALSE(weapon->IsInvoking()) << c.Name;
        engine::Destroy(giant->gameObject());
        Frames(1);
    }
}

// The strike lands at 50 units and takes 100 - 30 = 70, so whoever calls FireWeapon must have
// checked the range already.
TEST_F(CombatTest, AMeleeStrikeUsesTheCurrentDamageAndNoRangeTest) {
    game::NPCBehaviour* sword = Unit("sword", NPCTeams::TeamA, {0, 0, 0});
    game::NPCBehaviour* far = Unit("sword", NPCTeams::TeamB, {0, 0, 50});
    far->Health = 100.0f;
    NPCWeapon* weapon = sword->NPC_Weapon.Get();
    sword->Damage = 30.0f;  // after Init: the strike reads the unit, not DamageAmount
    weapon->Target = far->transform();
    weapon->FireWeapon();
    EXPECT_FLOAT_EQ(far->Health, 70.0f);
    weapon->Target.Reset();
    weapon->FireWeapon();  // nothing to hit
    EXPECT_FLOAT_EQ(far->Health, 70.0f);
}

// With n muzzles and delay d the shots leave at 0, d, 2d; flashes follow their own origins on
// the same rhythm with the weapon's rotation.
TEST_F(CombatTest, SequentialShotsLeaveOneMuzzleAtATime) {
    game::NPCBehaviour* smg = Unit("smg", NPCTeams::TeamA, {0, 0, 0});
    game::NPCBehaviour* target = Unit("sword", NPCTeams::TeamB, {0, 0, 30});
    Aim(smg, target);
    NPCWeapon* weapon = smg->NPC_Weapon.Get();
    weapon->SequencialShootingDelay = 1.0f;
    weapon->ProjectileSpeed = 0.0f;  // shots stay at their muzzles, so each can be told apart
    weapon->Init(smg);               // the pause is made at Init
    // If the delay were read for each shot, the second would leave at 5 s, after the 2.5 s watched
    // below, and its entry would stay at -1.
    weapon->SequencialShootingDelay = 5.0f;  // later changes do not change it
    // Two flash origins against three muzzles: the flashes run through their own list, and the
    // third shot has none.
    weapon->SequencialSparkOrigin.resize(2);
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* o = engine::GameObject::Create("FlashOrigin", smg->transform());
        o->transform()->SetLocalPosition({-1.0f - static_cast<float>(i), 1.0f, 0.0f});
        // Turned a quarter away from the unit, so a flash that took its origin's rotation would
        // fail the angle check below.
        o->transform()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        weapon->SequencialSparkOrigin[static_cast<size_t>(i)] = o->transform();
    }

    // -1 means not seen yet. Only the first sighting is kept, so a shot that lingers at its muzzle
    // does not overwrite its time.
    float shotSeen[3] = {-1, -1, -1}, flashSeen[2] = {-1, -1};
    const float start = engine::Time::time;
    weapon->FireProjectileWeaponSequencial();
    // Each pass looks before it advances the clock, so the shot taken inside the call above is
    // seen at time 0. Steps of 10 ms explain the tolerance of 0.015, one and a half frames.
    for (int frame = 0; frame <= 250; ++frame) {
        const float t = engine::Time::time - start;
        for (engine::Transform* child : Pool().group()->children()) {
            engine::GameObject* go = child->gameObject();
            // Objects that went back to the pool remain children of its group but are inactive,
            // and must not count as shots.
            if (!go->activeSelf()) continue;
            for (int i = 0; i < 3; ++i)
                if (go->name == game::kSmgBulletTemplate && shotSeen[i] < 0 &&
                    glm::distance(child->position(),
                                  weapon->SequencialProjectileOrigin[i]->position()) < 1e-3f)
                    shotSeen[i] = t;
            for (int i = 0; i < 2; ++i)
                if (go->name == game::kMuzzleFlashTemplate && flashSeen[i] < 0 &&
                    glm::distance(child->position(), weapon->SequencialSparkOrigin[i]->position()) <
                        1e-3f) {
                    flashSeen[i] = t;
                    EXPECT_LT(engine::Quat::Angle(child->rotation(), smg->transform()->rotation()),
                              0.01f);
                }
        }
        Frames(1, 0.01f);
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(shotSeen[i], static_cast<float>(i), 0.015f) << i;
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(flashSeen[i], static_cast<float>(i), 0.015f) << i;
}

TEST_F(CombatTest, ASequentialStrikeWhoseTargetStaysGoneEndsAfterOneFrame) {
    game::NPCBehaviour* smg = Unit("smg", NPCTeams::TeamA, {0, 0, 0});
    NPCWeapon* weapon = smg->NPC_Weapon.Get();
    // The projectile is taken from the pool before the missing target ends the sequence, so one
    // bullet is out although nothing was fired.
    smg->TargetAI_T.Reset();
    weapon->FireProjectileWeaponSequencial();
    EXPECT_EQ(OutCount(game::kSmgBulletTemplate), 1);  // taken, never launched
    Seconds(1.0f);
    EXPECT_EQ(OutCount(game::kSmgBulletTemplate), 1);  // no second shot
    // Brings the total to 2.1 s, just past the projectile's own lifetime.
    Seconds(1.1f);
    EXPECT_EQ(OutCount(game::kSmgBulletTemplate), 0);  // back by its own two-second rule
}

TEST_F(CombatTest, ABeamHurtsAtOnceAndIsGoneHalfASecondLater) {
    game::NPCBehaviour* laser = Unit("laser", NPCTeams::TeamA, {0, 0, 0});
    game::NPCBehaviour* target = Unit("sword", NPCTeams::TeamB, {3, 0, 12});
    Aim(laser, target);
    const float health = target->Health;
    laser->NPC_Weapon->FireWeapon();
    EXPECT_FLOAT_EQ(target->Health, health - laser->Damage);

    engine::GameObject* beam = FirstOut(game::kBeamTemplate);
    ASSERT_NE(beam, nullptr);
    const auto* line = beam->GetComponent<engine::LineRenderer>();
    // The beam starts at the ChildThrowing object, and its second point is the target's position.
    // The damage was already dealt inside FireWeapon, so the line is only the visible part.
    const Vector3 from = laser->NPC_BehaviourType->ChildThrowing->transform()->position();
    EXPECT_LT(glm::distance(line->GetPosition(0), from), 1e-4f);
    EXPECT_LT(glm::distance(line->GetPosition(1), target->transform()->position()), 1e-4f);
    Seconds(0.45f);
    EXPECT_TRUE(Pool().IsSpawned(beam));
    Seconds(0.1f);
    EXPECT_FALSE(Pool().IsSpawned(beam));
}

// A weapon's contact trigger: damages the first enemy it touches, then is switched off.
TEST_F(CombatTest, ContactDamageHitsOnlyTheFirstEnemy) {
    game::NPCBehaviour* friendUnit = Unit("sword", NPCTeams::TeamA, {0, 0, 0});
    // The units stand 20 apart so that the one-unit blade can touch only one at a time.
    game::NPCBehaviour* first = Unit("sword", NPCTeams::TeamB, {20, 0, 0});
    game::NPCBehaviour* second = Unit("sword", NPCTeams::TeamB, {40, 0, 0});
    friendUnit->Health = first->Health = second->Health = 100.0f;

    engine::GameObject* blade = engine::GameObject::Create("Blade");
    blade->transform()->SetPosition({0, 1, 0});
    auto* box = blade->AddComponent<engine::BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetIsTrigger(true);
    auto* contact = blade->AddComponent<game::NPCMeleeWeaponAttack>();
    // A plain layer number, not a bit mask.
    contact->EnemyLayer = engine::Layers::kTeamB;
    contact->Damage = 25.0f;
    Seconds(0.1f);  // touching its own side does nothing
    EXPECT_FLOAT_EQ(friendUnit->Health, 100.0f);
    // A contact with the wrong layer must leave the trigger on, or brushing a friend would use up
    // the strike.
    EXPECT_TRUE(box->enabled());

    blade->transform()->SetPosition({20, 1, 0});
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(first->Health, 75.0f);
    // The collider itself is switched off after the hit, so the weapon stays harmless until
    // something enables it again.
    EXPECT_FALSE(box->enabled());

    blade->transform()->SetPosition({40, 1, 0});
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(second->Health, 100.0f);
}

// The blade spans x from -0.25 to 0.75 and overlaps both units from the start, so the limit of one
// victim must hold even within a single physics step.
TEST_F(CombatTest, ContactDamageWithTwoEnemiesInOneStepHurtsOne) {
    game::NPCBehaviour* a = Unit("sword", NPCTeams::TeamB, {0, 0, 0});
    game::NPCBehaviour* b = Unit("sword", NPCTeams::TeamB, {0.5f, 0, 0});
    a->Health = b->Health = 100.0f;
    engine::GameObject* blade = engine::GameObject::Create("Blade");
    blade->transform()->SetPosition({0.25f, 1, 0});
    auto* box = blade->AddComponent<engine::BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetIsTrigger(true);
    auto* contact = blade->AddComponent<game::NPCMeleeWeaponAttack>();
    contact->EnemyLayer = engine::Layers::kTeamB;
    contact->Damage = 25.0f;
    Seconds(0.1f);
    // Either unit may be reported first, so the sum is checked: 200 - 25 = 175 whichever was hit.
    EXPECT_FLOAT_EQ(a->Health + b->Health, 175.0f);
}

// A tall prop between a rifleman and the unit it shoots at: its shots would all end on the prop,
// so it walks round the prop until its line of fire is clear and then hits. (It used to stand and
// shoot the prop for ever, and a battle of such units never ended.) A beam strikes through.
TEST_F(CombatTest, AShooterWalksRoundAPropThatStopsItsShots) {
    game::BuildFlatField(100.0f);
    engine::GameObject* prop = engine::GameObject::Create("CraneLeg");
    // The tag and the ground layer are what make a projectile treat the box as an obstacle and end
    // there.
    prop->tag = game::NPCProjectileBullet::kObstacleTag;
    prop->SetLayer(engine::Layers::kGround);
    auto* box = prop->AddComponent<engine::BoxCollider>();
    box->SetSize({3.0f, 8.0f, 1.2f});
    box->SetCenter({0.0f, 4.0f, 0.0f});
    // The navigation cut repeats the collider's size and centre, so the area closed to walking
    // matches the one that stops shots. Change both together.
    auto* cut = prop->AddComponent<engine::NavMeshSource>();
    cut->area = engine::NavMeshArea::NotWalkable;
    cut->useBox = true;
    cut->boxCenter = {0.0f, 4.0f, 0.0f};
    cut->boxSize = {3.0f, 8.0f, 1.2f};
    // The bake must follow the field and the prop, otherwise paths would lead straight through the
    // box.
    ASSERT_TRUE(engine::NavMesh::Current().Bake());

    game::NPCBehaviour* shooter = Unit("rifleman", NPCTeams::TeamA, {0, 0, -10});
    game::NPCBehaviour* target = Unit("sword", NPCTeams::TeamB, {0, 0, 3});
    // The target neither dies, hurts the shooter nor moves, so the line of fire can clear only
    // through the shooter's own walking.
    target->Health = 1e6f;
    target->Damage = 0.0f;
    target->speed = 0.0f;  // it stands behind the prop
    const float health = target->Health;
    const Vector3 start = shooter->transform()->position();
    // Guards the premise: a weapon without this flag, such as a beam, would have no reason to walk
    // round.
    ASSERT_TRUE(shooter->NPC_Weapon->ShotsStopAtScenery);
    // The other tests here fire by hand; this one lets the battle run, so the unit itself decides
    // when to walk and when to shoot.
    manager_->StartBattle();
    Seconds(1.0f);
    // After one second the shooter may still be blocked or may already be on its way, more than 1
    // unit from its start, and both are accepted.
    EXPECT_TRUE(shooter->NPC_Weapon->LineOfFireBlocked() ||
                glm::distance2(shooter->transform()->position(), start) > 1.0f);
    Seconds(11.0f);
    EXPECT_LT(target->Health, health);
    EXPECT_FALSE(shooter->NPC_Weapon->LineOfFireBlocked());
}

}  // namespace
}  // namespace combat_test
