// Shots in flight pass their own side (they can do nothing to it), while a bomb, which goes off
// on anything it touches, is still set off by its own side's shots.
#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/units/NPCWeapon.h"
#include "tests/game/battle/combat/CombatFixture.h"

namespace combat_test {
namespace {

using engine::Vector3;
using game::NPCTeams;

// Counts the trigger contacts its unit's collider receives.
class TriggerProbe : public engine::Behaviour {
public:
    int count = 0;
    void OnTriggerEnter(engine::Collider&) override { ++count; }
};

void Aim(game::NPCBehaviour* shooter, game::NPCBehaviour* target) {
    shooter->TargetAI_T = target->transform();
    shooter->TargetAI_B = target;
    shooter->distanceToTarget =
        glm::distance(shooter->transform()->position(), target->transform()->position());
}

// A bullet fired through a friend standing in the line of fire never touches the friend, and
// still hits the enemy behind; either side's shots lie on that side's shot layer.
TEST_F(CombatTest, AShotPassesItsOwnSideAndHitsTheEnemyBehind) {
    for (const NPCTeams side : {NPCTeams::TeamA, NPCTeams::TeamB}) {
        const NPCTeams enemySide = side == NPCTeams::TeamA ? NPCTeams::TeamB : NPCTeams::TeamA;
        const float x = side == NPCTeams::TeamA ? 0.0f : 40.0f;
        game::NPCBehaviour* rifle = Unit("rifleman", side, {x, 0, 0});
        game::NPCBehaviour* friendly = Unit("sword", side, {x, 0, 5});
        game::NPCBehaviour* enemy = Unit("sword", enemySide, {x, 0, 15});
        enemy->Health = 1000.0f;
        auto* friendProbe = friendly->gameObject()->AddComponent<TriggerProbe>();
        Aim(rifle, enemy);
        rifle->NPC_Weapon.Get()->FireWeapon();
        engine::GameObject* shot = FirstOut(game::kBulletTemplate);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->layer(), side == NPCTeams::TeamA ? engine::Layers::kTeamAShot
                                                         : engine::Layers::kTeamBShot);
        Seconds(1.0f);
        EXPECT_EQ(friendProbe->count, 0);
        EXPECT_LT(enemy->Health, 1000.0f);
        EXPECT_EQ(OutCount(game::kBulletTemplate), 0);
    }
}

// A thrown bomb that a shot of its own side flies through goes off there.
TEST_F(CombatTest, ABombIsSetOffByAShotOfItsOwnSide) {
    for (const NPCTeams side : {NPCTeams::TeamA, NPCTeams::TeamB}) {
        const NPCTeams enemySide = side == NPCTeams::TeamA ? NPCTeams::TeamB : NPCTeams::TeamA;
        const float x = side == NPCTeams::TeamA ? 0.0f : 40.0f;
        game::NPCBehaviour* thrower = Unit("grenadier", side, {x, 0, 0});
        game::NPCBehaviour* rifle = Unit("rifleman", side, {x + 3, 0, 0});
        game::NPCBehaviour* enemy = Unit("sword", enemySide, {x, 0, 30});
        Aim(thrower, enemy);
        Aim(rifle, enemy);
        game::NPCWeapon* weapon = thrower->NPC_Weapon.Get();
        weapon->throwingbomb = true;
        weapon->FireWeapon();
        rifle->NPC_Weapon.Get()->FireWeapon();
        engine::GameObject* bomb = FirstOut(game::kBombTemplate);
        engine::GameObject* shot = FirstOut(game::kBulletTemplate);
        ASSERT_NE(bomb, nullptr);
        ASSERT_NE(shot, nullptr);
        // The bomb hangs in the air where the shot is about to pass.
        auto* body = bomb->GetComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetVelocity(engine::Vec3::zero);
        const Vector3 ahead = shot->GetComponent<engine::Rigidbody>()->velocity() * 0.02f;
        bomb->transform()->SetPosition(shot->transform()->position() + ahead);
        engine::LogCapture log;
        Frames(12);
        EXPECT_EQ(log.Count("here exploded"), 1);
        EXPECT_FALSE(Pool().IsSpawned(bomb));
        body->SetUseGravity(true);
        Seconds(2.0f);  // everything back in the pool before the other side's turn
    }
}

// Where the matrix lets a side's shots meet its own team layer, the bomb's own trigger meets them
// already; its fuse stays off rather than report every contact twice.
TEST_F(CombatTest, AFuseIsArmedOnlyWhereTheSidesShotsPassItsOwnLayer) {
    for (const bool combatLayers : {true, false}) {
        if (combatLayers)
            game::ConfigureCombatLayers();
        else
            engine::Physics::ResetLayerCollisionMatrix();
        game::NPCBehaviour* thrower = Unit("grenadier", NPCTeams::TeamB, {0, 0, 0});
        game::NPCBehaviour* enemy = Unit("sword", NPCTeams::TeamA, {0, 0, 30});
        Aim(thrower, enemy);
        game::NPCWeapon* weapon = thrower->NPC_Weapon.Get();
        weapon->throwingbomb = true;
        weapon->FireWeapon();
        engine::GameObject* bomb = FirstOut(game::kBombTemplate);
        ASSERT_NE(bomb, nullptr);
        engine::Transform* fuse = bomb->transform()->Find(game::NPCProjectileBullet::kFuseName);
        ASSERT_NE(fuse, nullptr);
        EXPECT_EQ(fuse->gameObject()->layer(), engine::Layers::kTeamBFuse);
        EXPECT_EQ(fuse->gameObject()->GetComponent<engine::Collider>()->enabled(), combatLayers);
        Pool().Despawn(bomb);
        engine::Destroy(thrower->gameObject());
        engine::Destroy(enemy->gameObject());
        Frames(1);
    }
    game::ConfigureCombatLayers();
}

}  // namespace
}  // namespace combat_test
