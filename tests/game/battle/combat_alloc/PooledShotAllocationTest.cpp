// Once the pool is warm, a shot and everything it brings out (projectile or beam, muzzle flash,
// hit effect, damage number, blood splat, explosion) must not touch the heap: battles fire
// thousands of them. Counts every global operator new made by this test program while shooting.
// Bullet's own blocks bypass operator new; they are checked through the physics module's free-list
// figures.
#include <gtest/gtest.h>

#include <string>

#include "content/ShotsAndEffects.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMemory.h"
#include "game/battle/NPCManager.h"
#include "game/cameras/CameraMovement.h"
#include "game/state/GameManager.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCWeapon.h"
#include "tests/game/battle/combat/CombatFixture.h"
#include "tests/support/CountingAllocator.h"

namespace {

using combat_test::kFrame;

class PooledShotAllocation : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        combat_test::StartCombatWorld();
        game::PreloadCombatPool(64);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Time::timeScale = 1.0f;
        engine::Debug::SetConsoleEnabled(true);
    }

    // A shooter of `unitName` 10 units in front of an enemy sword that cannot die; the shooter's
    // own routine does not fire, so every shot is one FireWeapon call.
    void BuildRange(const std::string& unitName) {
        engine::GameObject* a =
            engine::Instantiate(game::CombatUnitTemplate(unitName, game::NPCTeams::TeamA),
                                {0, 0, 0}, engine::Quat::Identity());
        engine::GameObject* b =
            engine::Instantiate(game::CombatUnitTemplate("sword", game::NPCTeams::TeamB),
                                {0, 0, 10}, engine::Quat::Identity());
        ASSERT_NE(a, nullptr) << unitName;
        ASSERT_NE(b, nullptr);
        shooter_ = a->GetComponent<game::NPCBehaviour>();
        target_ = b->GetComponent<game::NPCBehaviour>();
        target_->Team = game::NPCTeams::TeamB;
        target_->Health = 1e6f;
        shooter_->DontShoot = true;
        engine::Engine::Get().Frame(kFrame);
        shooter_->TargetAI_T = target_->transform();
        shooter_->TargetAI_B = target_;
        shooter_->distanceToTarget = 100.0f;
    }

    // One shot every 30 frames, then long enough for the last hit's effects to return.
    void Shoot(int shots) {
        engine::Engine& e = engine::Engine::Get();
        for (int i = 0; i < shots; ++i) {
            shooter_->NPC_Weapon->FireWeapon();
            e.RunFrames(30, kFrame);
        }
        e.RunFrames(1200, kFrame);
    }

    game::NPCBehaviour* shooter_ = nullptr;
    game::NPCBehaviour* target_ = nullptr;
};

TEST_P(PooledShotAllocation, ShotsHitsEffectsAndNumbersAllocateNothingOnceWarm) {
    BuildRange(GetParam());
    ASSERT_NE(shooter_->NPC_Weapon, nullptr);
    Shoot(60);  // warm: pool instances built, every list grown
    const float before = target_->Health;
    const long long allocationsBefore = test_support::OperatorNewCalls();
    const size_t bulletBefore = engine::detail::GetBulletMemoryStats().heapBlocks;
    Shoot(60);
    const long long allocations = test_support::OperatorNewCalls() - allocationsBefore;
    const size_t bulletBlocks = engine::detail::GetBulletMemoryStats().heapBlocks - bulletBefore;
    // The shots must really have landed, or a count of zero proves nothing.
    EXPECT_LT(target_->Health, before) << GetParam();
    EXPECT_EQ(allocations, 0) << GetParam() << ": heap allocations over 60 warm shots";
    EXPECT_EQ(bulletBlocks, 0u) << GetParam() << ": Bullet blocks taken from the heap";
}

// Straight projectile; guided explosive (area damage); thrown bomb; beam.
INSTANTIATE_TEST_SUITE_P(Weapons, PooledShotAllocation,
                         ::testing::Values("rifleman", "rocket", "grenadier", "laser", "smg"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
