// A headless game with its scenes on saved progress of its own: each test starts from a fresh
// temporary data folder, a fresh engine and game state (random generator seeded with `seed`),
// and the GamePlay and front-end scenes registered; the folder goes at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "content/FrontEndScenes.h"
#include "content/GamePlayScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/navigation/NavMesh.h"
#include "game/battle/NPCManager.h"
#include "game/placement/LevelManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "tests/support/TempDataFolder.h"

namespace test_support {

class GameSceneTest : public ::testing::Test {
protected:
    explicit GameSceneTest(uint32_t seed = 1) : seed_(seed) {}

    void SetUp() override {
        engine::DataFolder::SetPath(folder_.path());
        engine::Debug::SetConsoleEnabled(false);
        engine::Engine::Reset();
        engine::Random::InitState(seed_);
        game::GameManager::ResetForTests();
        game::NPCManager::ResetInstanceForTests();
        game::LevelManager::ResetInstanceForTests();
        game::SaveData::Instance.reset();
        game::RegisterGamePlayScene();
        game::RegisterFrontEndScenes();
        engine::NavMesh::Current();  // scene services exist before a scene is built
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Time::timeScale = 1.0f;
        game::SaveData::Instance.reset();
        engine::DataFolder::ResetPath();
        engine::Debug::SetConsoleEnabled(true);
    }

    const test_support::TempDataFolder folder_{"scene"};

private:
    uint32_t seed_;
};

}  // namespace test_support
