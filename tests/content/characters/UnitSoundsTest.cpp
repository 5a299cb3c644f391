// What the roster sounds like: each weapon class its own voice on a 3-D source, silent where the
// game's sounds are not made; and dust that follows a mount's speed.
#include <gtest/gtest.h>

#include "content/CharacterTemplates.h"
#include "content/ShotsAndEffects.h"
#include "content/Effects.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/catalogue/GameMeta.h"
#include "game/state/GameManager.h"
#include "game/units/NPCWeapon.h"

using namespace game;

namespace {

class UnitSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Debug::SetConsoleEnabled(false);
        GameManager::ResetForTests();
        CatalogueAssets::Clear();
        GameMeta::SetInstance(nullptr);
        engine::Synth::RegisterGameSounds();
        RegisterCharacterTemplates();
        ConfigureCombatLayers();
    }
    void TearDown() override {
        engine::Engine::Reset();
        GameMeta::SetInstance(nullptr);
        CatalogueAssets::Clear();
        engine::Debug::SetConsoleEnabled(true);
    }
};

TEST_F(UnitSoundsTest, EachWeaponClassHasItsOwnVoiceOnA3DSource) {
    struct Case {
        int Character;
        const char* Clip;
    };
    for (const Case& c : {Case{0, "ShotPistol"}, Case{1, "ShotRifle"}, Case{2, "ShotShotgun"},
                          Case{3, "ShotSmg"}, Case{4, "Punch"}, Case{5, "Slash"}}) {
        engine::GameObject* go =
            SpawnCharacter(c.Character, 0, NPCTeams::TeamA, TeamType::USPolice, {0, 0, 0});
        ASSERT_NE(go, nullptr) << c.Character;
        const auto* weapon = go->GetComponent<NPCWeapon>();
        ASSERT_TRUE(weapon->AttackSound) << c.Character;
        EXPECT_EQ(weapon->AttackSound->name(), c.Clip) << c.Character;
        EXPECT_EQ(go->GetComponent<engine::AudioSource>()->spatialBlend, 1.0f) << c.Character;
        engine::Destroy(go);
    }
}

// A mount standing or walking raises nothing; at a gallop the dust comes, and stops with it.
TEST_F(UnitSoundsTest, RunDustFollowsTheGroundSpeed) {
    engine::GameObject* horse = engine::GameObject::Create("Horse");
    AddRunDust(*horse);
    auto* dust = horse->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(dust, nullptr);
    auto run = [&](float speed, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            horse->transform()->Translate({0, 0, speed / 60.0f});
            engine::Engine::Get().Frame(1.0f / 60.0f);
        }
    };
    run(2.0f, 1.0f);  // a walk
    EXPECT_EQ(dust->particleCount(), 0);
    run(9.0f, 1.0f);  // a gallop
    EXPECT_GT(dust->particleCount(), 5);
    run(0.0f, 2.0f);  // halted: what was raised settles
    EXPECT_EQ(dust->particleCount(), 0);
}

}  // namespace
