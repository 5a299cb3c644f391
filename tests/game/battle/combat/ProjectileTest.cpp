// Projectiles: lifetime, guided steering, hits, explosions and the bomb step, and what a pooled
// projectile hands back when it returns.
#include <glm/gtx/norm.hpp>

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/units/NPCWeapon.h"
#include "tests/game/battle/combat/CombatFixture.h"

namespace combat_test {
namespace {

using engine::Vector3;
using game::NPCProjectileBullet;
using game::NPCTeams;

class ProjectileTest : public CombatTest {
protected:
    // A projectile of `name` taken from the pool at `at` looking along +z, aimed at team B.
    NPCProjectileBullet* Take(const char* name, const Vector3& at = {0, 1, 0}) {
        engine::GameObject* go =
            Pool().Spawn(engine::Templates::Find(name), at, engine::Quat::Identity());
        auto* p = go->GetComponent<NPCProjectileBullet>();
        p->CollisionMask = "TeamB";
        p->LayerIndex = engine::Layers::kTeamB;
        p->LayerMaskVal = 1 << engine::Layers::kTeamB;
        p->BulletDamage = 10.0f;
        return p;
    }
    // A team B sword that takes a lot of punishment, standing at `at`.
    game::NPCBehaviour* Dummy(const Vector3& at, NPCTeams team = NPCTeams::TeamB) {
        game::NPCBehaviour* u = Unit("sword", team, at);
        u->Health = 1000.0f;
        return u;
    }
    static engine::Collider& ColliderOf(game::NPCBehaviour* u) {
        return *u->GetComponent<engine::Collider>();
    }
};

TEST_F(ProjectileTest, AnArrowThatMissesReturnsTwoSecondsAfterLaunch) {
    NPCProjectileBullet* arrow = Take(game::kBulletTemplate);
    arrow->GetComponent<engine::Rigidbody>()->AddForce({0, 0, 30}, engine::ForceMode::Impulse);
    Seconds(1.98f);
    EXPECT_TRUE(Pool().IsSpawned(arrow->gameObject()));
    Seconds(0.04f);
    EXPECT_FALSE(Pool().IsSpawned(arrow->gameObject()));
    // Returned still: the next flight starts from rest.
    EXPECT_EQ(arrow->GetComponent<engine::Rigidbody>()->velocity(), Vector3(0.0f));
}

// A wall between shooter and target: the arrow ends on it, the unit behind is never touched,
// and an explosive shot goes off at the wall instead of at the unit.
TEST_F(ProjectileTest, AShotIntoAnObstacleStopsThereAndHurtsNobodyBehindIt) {
    for (const bool explosive : {false, true}) {
        game::NPCBehaviour* target = Dummy({0, 0, 8});
        const float health = target->Health;
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->tag = NPCProjectileBullet::kObstacleTag;
        wall->SetLayer(engine::Layers::kGround);
        wall->transform()->SetPosition({0, 1.5f, 4});
        wall->AddComponent<engine::BoxCollider>()->SetSize({6, 3, 0.5f});
        NPCProjectileBullet* arrow = Take(game::kBulletTemplate);
        arrow->isExplosive = explosive;
        arrow->ExplosionRadius = 2.0f;
        arrow->GetComponent<engine::Rigidbody>()->AddForce({0, 0, 30}, engine::ForceMode::Impulse);
        Seconds(0.5f);  // 15 units of flight: well past the target without the wall
        EXPECT_FALSE(Pool().IsSpawned(arrow->gameObject())) << explosive;
        EXPECT_EQ(target->Health, health) << explosive;
        engine::Destroy(wall);
        engine::Destroy(target->gameObject());
        Frames(1);
    }
}

TEST(ProjectileWeave, TriangleWaveOfTwoSeconds) {
    const float cases[][2] = {{0.0f, 0.0f}, {0.5f, 0.5f},   {1.0f, 1.0f}, {1.5f, 0.5f},
                              {2.0f, 0.0f}, {2.25f, 0.25f}, {3.0f, 1.0f}, {3.75f, 0.25f}};
    for (const auto& c : cases)
        EXPECT_NEAR(NPCProjectileBullet::WeaveWave(c[0]), c[1], 1e-5f) << c[0];
}

// With a turn fast enough to follow the steering vector exactly, the heading shows where the
// rocket aims: the centre of the target's bounds, shifted sideways by noise × (wave − 0.5).
TEST_F(ProjectileTest, GuidedRocketWeavesByHalfItsNoiseEitherSide) {
    game::NPCBehaviour* target = Dummy({0, 0, 10});
    const Vector3 centre = ColliderOf(target).bounds().Center;
    struct Case {
        float Noise, Time, Side;
    };
    for (const Case& c : {Case{0, 1.0f, 0}, Case{2, 0.0f, -1}, Case{2, 0.5f, 0}, Case{2, 1.0f, 1},
                          Case{2, 1.5f, 0}, Case{2, 2.0f, -1}, Case{2, 3.0f, 1}}) {
        NPCProjectileBullet* rocket = Take(game::kRocketTemplate, {0, centre.y, 0});
        rocket->targetCollider = &ColliderOf(target);
        rocket->noise = c.Noise;
        rocket->seekPrecision = 1000.0f;
        engine::Time::time = c.Time;
        rocket->Move(0.02f);
        const Vector3 d = rocket->dir;
        const float side = d.x / d.z * (centre.z - 0.0f);
        EXPECT_NEAR(side, c.Side, 0.05f) << c.Noise << " at " << c.Time;
        Pool().Despawn(rocket->gameObject());
    }
}

TEST_F(ProjectileTest, GuidedRocketTurnsAtHalfRateTowardATargetBehindIt) {
    struct Case {
        Vector3 Target;
        float Rate;  // turn factor: 2 in front, 1 behind
    };
    for (const Case& c : {Case{{6, 1, 8}, 2.0f}, Case{{3, 1, -10}, 1.0f}}) {
        game::NPCBehaviour* target = Dummy(c.Target - Vector3(0, 1, 0));
        NPCProjectileBullet* rocket = Take(game::kRocketTemplate, {0, 0, 0});
        rocket->targetCollider = &ColliderOf(target);
        rocket->noise = 0.0f;
        const Vector3 toTarget =
            glm::normalize(ColliderOf(target).bounds().Center - rocket->transform()->position());
        const float angle = engine::V3::Angle(rocket->dir, toTarget);
        const float dt = 0.02f;
        rocket->Move(dt);
        EXPECT_NEAR(engine::V3::Angle(Vector3(0, 0, 1), rocket->dir),
                    angle * c.Rate * dt * rocket->seekPrecision, 0.05f)
            << c.Rate;
        // The rocket turns to look where it heads and moves by its eased speed.
        EXPECT_NEAR(glm::dot(rocket->transform()->forward(), glm::normalize(rocket->dir)), 1.0f,
                    1e-4f);
        EXPECT_NEAR(rocket->currentSpeed, rocket->speed * dt * rocket->acceleration, 1e-4f);
        Pool().Despawn(rocket->gameObject());
        engine::Destroy(target->gameObject());
        Frames(1);
    }
}

TEST_F(ProjectileTest, WithinOneUnitTheSteeringDipsByAQuarter) {
    game::NPCBehaviour* target = Dummy({0, 0, 0});
    const Vector3 centre = ColliderOf(target).bounds().Center;
    NPCProjectileBullet* rocket = Take(game::kRocketTemplate, centre - Vector3(0, 0, 0.5f));
    rocket->targetCollider = &ColliderOf(target);
    rocket->noise = 0.0f;
    rocket->seekPrecision = 1000.0f;
    rocket->Move(0.02f);
    EXPECT_NEAR(rocket->dir.y / rocket->dir.z, -0.25f, 1e-3f);
    EXPECT_GT(glm::length(rocket->dir), 1.0f);  // not normalised again
}

TEST_F(ProjectileTest, StraightFlightIsTheImpulseOnly) {
    NPCProjectileBullet* arrow = Take(game::kBulletTemplate);
    game::NPCBehaviour* target = Dummy({5, 0, 5});
    arrow->targetCollider = &ColliderOf(target);
    const Vector3 before = arrow->transform()->position();
    arrow->Move(0.02f);
    EXPECT_EQ(arrow->transform()->position(), before);
    EXPECT_EQ(arrow->dir, Vector3(0, 0, 1));
}

TEST_F(ProjectileTest, AGuidedRocketWhoseTargetIsGoneReturnsAtOnce) {
    game::NPCBehaviour* target = Dummy({0, 0, 10});
    NPCProjectileBullet* rocket = Take(game::kRocketTemplate);
    rocket->targetCollider = &ColliderOf(target);
    engine::Destroy(target->gameObject());
    Seconds(0.05f);  // the next physics step notices
    EXPECT_FALSE(Pool().IsSpawned(rocket->gameObject()));
}

TEST_F(ProjectileTest, ABulletDamagesTheEnemyItFliesIntoAndOnlyThatSide) {
    game::NPCBehaviour* own = Dummy({0, 0, 5}, NPCTeams::TeamA);
    game::NPCBehaviour* enemy = Dummy({0, 0, 10});
    NPCProjectileBullet* bullet = Take(game::kBulletTemplate, {0, 1, 0});
    bullet->GetComponent<engine::Rigidbody>()->AddForce({0, 0, 20}, engine::ForceMode::Impulse);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(own->Health, 1000.0f);
    EXPECT_FLOAT_EQ(enemy->Health, 990.0f);
    EXPECT_FALSE(Pool().IsSpawned(bullet->gameObject()));  // gone at the hit
}

// An explosive shell on a unit: the hit unit is inside the sphere, so it is hurt by the blast
// and by the direct hit; another enemy in reach once; one out of reach not at all.
TEST_F(ProjectileTest, AnExplosiveShellHitsItsTargetTwice) {
    game::NPCBehaviour* hit = Dummy({0, 0, 10});
    game::NPCBehaviour* near = Dummy({2, 0, 10});
    game::NPCBehaviour* far = Dummy({12, 0, 10});
    game::NPCBehaviour* own = Dummy({-2, 0, 10}, NPCTeams::TeamA);
    engine::LogCapture log;
    NPCProjectileBullet* shell = Take(game::kShellTemplate, {0, 1, 9.5f});
    shell->ExplosionRadius = 5.0f;
    shell->OnTriggerEnter(ColliderOf(hit));
    EXPECT_FLOAT_EQ(hit->Health, 980.0f);
    EXPECT_FLOAT_EQ(near->Health, 990.0f);
    EXPECT_FLOAT_EQ(far->Health, 1000.0f);
    EXPECT_FLOAT_EQ(own->Health, 1000.0f);
    EXPECT_EQ(log.Count("here exploded"), 1);
    EXPECT_EQ(OutCount(game::kExplosionTemplate), 1);
}

TEST_F(ProjectileTest, ABombExplodesOnceOnTheGroundAndTwiceOnAnEnemy) {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->SetLayer(engine::Layers::kGround);
    ground->AddComponent<engine::BoxCollider>()->SetSize({50, 1, 50});
    ground->transform()->SetPosition({0, -0.5f, 0});
    game::NPCBehaviour* enemy = Dummy({0, 0, 10});
    game::NPCBehaviour* bystander = Dummy({1.5f, 0, 10});

    {
        engine::LogCapture log;
        NPCProjectileBullet* bomb = Take(game::kBombTemplate, {1.5f, 0.2f, 12});
        bomb->OnTriggerEnter(*ground->GetComponent<engine::Collider>());
        EXPECT_EQ(log.Count("here exploded"), 1);
        EXPECT_FLOAT_EQ(enemy->Health, 990.0f);  // in reach of the blast
        EXPECT_FLOAT_EQ(bystander->Health, 990.0f);
    }
    {
        engine::LogCapture log;
        NPCProjectileBullet* bomb = Take(game::kBombTemplate, {0, 1, 9.8f});
        bomb->OnTriggerEnter(ColliderOf(enemy));
        EXPECT_EQ(log.Count("here exploded"), 2);
        // Two blasts and two direct hits on the touched unit; two blasts on the bystander.
        EXPECT_FLOAT_EQ(enemy->Health, 950.0f);
        EXPECT_FLOAT_EQ(bystander->Health, 970.0f);
    }
}

// A bomb touching a unit of its own side goes off there and hurts that unit directly, but its
// blast still reaches only the enemy layer.
TEST_F(ProjectileTest, ABombOnItsOwnSideHurtsThatUnitButBlastsOnlyEnemies) {
    game::NPCBehaviour* own = Dummy({0, 0, 0}, NPCTeams::TeamA);
    game::NPCBehaviour* enemy = Dummy({1.5f, 0, 0});
    NPCProjectileBullet* bomb = Take(game::kBombTemplate, {0, 1, 0});
    bomb->OnTriggerEnter(ColliderOf(own));
    EXPECT_FLOAT_EQ(own->Health, 990.0f);
    EXPECT_FLOAT_EQ(enemy->Health, 990.0f);
}

TEST_F(ProjectileTest, AContactOnTheTargetLayerWithoutAUnitStillExplodesAndReturns) {
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    crate->SetLayer(engine::Layers::kTeamB);
    crate->AddComponent<engine::BoxCollider>();
    engine::LogCapture log;
    NPCProjectileBullet* shell = Take(game::kShellTemplate);
    shell->OnTriggerEnter(*crate->GetComponent<engine::Collider>());
    EXPECT_EQ(log.Count("here exploded"), 1);
    Frames(1);
    EXPECT_FALSE(Pool().IsSpawned(shell->gameObject()));
}

TEST_F(ProjectileTest, OtherLayersAreIgnoredByAnythingButABomb) {
    game::NPCBehaviour* own = Dummy({0, 0, 0}, NPCTeams::TeamA);
    engine::LogCapture log;
    NPCProjectileBullet* shell = Take(game::kShellTemplate);
    shell->OnTriggerEnter(ColliderOf(own));
    EXPECT_FLOAT_EQ(own->Health, 1000.0f);
    EXPECT_EQ(log.Count("here exploded"), 0);
    Frames(1);
    EXPECT_TRUE(Pool().IsSpawned(shell->gameObject()));
}

// The explosion effect goes back 0.5 s after its projectile; a projectile taken again does not
// hand back that old effect (by then in use elsewhere) when it returns once more.
TEST_F(ProjectileTest, AReusedProjectileDoesNotReturnAnOldEffect) {
    game::NPCBehaviour* enemy = Dummy({0, 0, 10});
    NPCProjectileBullet* shell = Take(game::kShellTemplate, {0, 1, 9.5f});
    shell->DestroyTime = 0.0f;
    shell->OnTriggerEnter(ColliderOf(enemy));
    engine::GameObject* effect = FirstOut(game::kExplosionTemplate);
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(Pool().IsSpawned(shell->gameObject()));  // back at once: DestroyTime 0
    EXPECT_FALSE(shell->particle);
    Seconds(0.45f);
    EXPECT_TRUE(Pool().IsSpawned(effect));
    Seconds(0.1f);
    EXPECT_FALSE(Pool().IsSpawned(effect));

    // The effect is taken for another blast; the shell flies again and returns without one.
    engine::GameObject* again =
        Pool().Spawn(engine::Templates::Find(game::kExplosionTemplate), {}, {});
    ASSERT_EQ(again, effect);
    NPCProjectileBullet* reused = Take(game::kShellTemplate);
    ASSERT_EQ(reused, shell);
    reused->DespawnObject(0.0f);
    Seconds(1.0f);
    EXPECT_TRUE(Pool().IsSpawned(effect));
}

}  // namespace
}  // namespace combat_test
