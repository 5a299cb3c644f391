// Pooled effects: the particle layers play when the pool hands an effect out, the smoke of an
// explosion outlives its fireball, and everything comes back, so a long battle's pool stays
// bounded.
#include "content/Effects.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "tests/game/battle/combat/CombatFixture.h"

namespace combat_test {
namespace {

using engine::Vector3;

class EffectsTest : public CombatTest {
protected:
    engine::GameObject* Take(const char* name, const Vector3& at = {0, 1, 0}) {
        return Pool().Spawn(engine::Templates::Find(name), at, engine::Quat::Identity());
    }
    static int LiveParticles(engine::GameObject* go) {
        int n = 0;
        for (auto* p : go->GetComponentsInChildren<engine::ParticleSystem>())
            n += p->particleCount();
        return n;
    }
};

TEST_F(EffectsTest, AnExplosionBurnsThrowsDebrisAndLeavesSmokeThatReturnsLater) {
    engine::GameObject* boom = Take(game::kExplosionTemplate);
    Frames(2);
    EXPECT_GT(LiveParticles(boom), 30);
    engine::GameObject* smoke = FirstOut(game::kSmokeTemplate);
    ASSERT_NE(smoke, nullptr);
    EXPECT_GT(LiveParticles(smoke), 0);
    Pool().Despawn(boom);  // the projectile hands its explosion back early
    Seconds(1.0f);
    EXPECT_TRUE(Pool().IsSpawned(smoke));  // the smoke drifts on
    Seconds(2.0f);
    EXPECT_EQ(Pool().SpawnedCount(), 0);
}

TEST_F(EffectsTest, AShotOnScenerySparksWhereItStops) {
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->tag = game::NPCProjectileBullet::kObstacleTag;
    wall->SetLayer(engine::Layers::kGround);
    wall->transform()->SetPosition({0, 1, 3});
    wall->AddComponent<engine::BoxCollider>()->SetSize({4, 2, 0.4f});
    auto* shot = Take(game::kBulletTemplate)->GetComponent<game::NPCProjectileBullet>();
    shot->LayerIndex = engine::Layers::kTeamB;
    shot->GetComponent<engine::Rigidbody>()->AddForce({0, 0, 30}, engine::ForceMode::Impulse);
    Seconds(0.2f);
    engine::GameObject* impact = FirstOut(game::kImpactTemplate);
    ASSERT_NE(impact, nullptr);
    EXPECT_NEAR(impact->transform()->position().z, 2.8f, 0.6f);
    EXPECT_GT(LiveParticles(impact), 0);
    Seconds(3.0f);
    EXPECT_EQ(Pool().SpawnedCount(), 0);
}

// Ten explosions a second for twenty seconds: once warm the pool makes nothing new.
TEST_F(EffectsTest, SustainedExplosionsKeepThePoolBounded) {
    size_t warm = 0;
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* boom = Take(game::kExplosionTemplate, {float(i % 7), 0, float(i % 5)});
        Pool().Despawn(boom, 0.5f);
        Seconds(0.1f);
        if (i == 60) warm = Pool().group()->children().size();
    }
    EXPECT_EQ(Pool().group()->children().size(), warm);
}

}  // namespace
}  // namespace combat_test
