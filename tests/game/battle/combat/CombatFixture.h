// A small headless battlefield for the combat tests: a fresh engine, a seeded random generator,
// the combat templates, a battle manager with the demo's splats, and helpers to place units and
// to look at what the pool "Projectiles" has out.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/CombatFixtureUnits.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/pool/PoolManager.h"
#include "game/battle/NPCManager.h"
#include "game/cameras/CameraMovement.h"
#include "game/state/GameManager.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCProjectileBullet.h"

namespace combat_test {

inline constexpr float kFrame = 1.0f / 300.0f;

// A fresh engine and game state, the combat templates and layers, and a battle manager with the
// demo's splats and marker. Every combat suite starts here.
inline game::NPCManager* StartCombatWorld() {
    engine::Engine::Reset();
    engine::Debug::SetConsoleEnabled(false);
    engine::Random::InitState(1);
    game::GameManager::ResetForTests();
    game::NPCManager::ResetInstanceForTests();
    game::CameraMovement::ResetInstanceForTests();
    game::RegisterCombatTemplates();
    game::ConfigureCombatLayers();
    auto* manager = engine::GameObject::Create("NPCManager")->AddComponent<game::NPCManager>();
    game::ConfigureCombatManager(*manager);
    return manager;
}

class CombatTest : public ::testing::Test {
protected:
    void SetUp() override { manager_ = StartCombatWorld(); }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Time::timeScale = 1.0f;
        engine::Debug::SetConsoleEnabled(true);
    }

    // A demo unit of `team`, initialised (one frame has run), its battle not started.
    game::NPCBehaviour* Unit(const std::string& name, game::NPCTeams team,
                             const engine::Vector3& at) {
        engine::GameObject* go =
            engine::Instantiate(game::CombatUnitTemplate(name, team), at, engine::Quat::Identity());
        EXPECT_NE(go, nullptr) << name;
        if (!go) return nullptr;
        auto* unit = go->GetComponent<game::NPCBehaviour>();
        unit->Team = team;
        Frames(1);
        return unit;
    }

    static void Frames(int n, float dt = kFrame) { engine::Engine::Get().RunFrames(n, dt); }
    static void Seconds(float s, float dt = kFrame) { engine::Engine::Get().RunSeconds(s, dt); }

    static engine::SpawnPool& Pool() {
        return engine::PoolManager::Pools(game::NPCProjectileBullet::kPoolName);
    }
    // Instances of the template `name` out of the pool now.
    static int OutCount(const std::string& name) {
        int n = 0;
        for (engine::Transform* child : Pool().group()->children())
            if (child->gameObject()->name == name && child->gameObject()->activeSelf()) ++n;
        return n;
    }
    static engine::GameObject* FirstOut(const std::string& name) {
        for (engine::Transform* child : Pool().group()->children())
            if (child->gameObject()->name == name && child->gameObject()->activeSelf())
                return child->gameObject();
        return nullptr;
    }

    game::NPCManager* manager_ = nullptr;
};

}  // namespace combat_test
