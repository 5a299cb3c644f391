// Shared by the benchmarks that open a shipped level as the game does.
#pragma once

#include <string>

#include "content/GamePlayScene.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Random.h"
#include "engine/data/Files.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/SceneManager.h"
#include "game/battle/NPCManager.h"
#include "game/placement/LevelManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"

namespace bench {

// Fresh game state with the gameplay scene of `level` loaded and started in the current engine
// (saved progress in `folder`); the caller resets the engine or opens the window first.
inline void OpenGamePlayLevel(int level, const std::string& folder) {
    engine::Random::InitState(1);
    engine::DataFolder::SetPath(folder);
    game::GameManager::ResetForTests();
    game::NPCManager::ResetInstanceForTests();
    game::LevelManager::ResetInstanceForTests();
    game::SaveData::Instance.reset();
    engine::NavMesh::Current();
    game::GameManager::Instance().CurrentLevel = level;
    engine::SceneManager::LoadScene(game::kGamePlaySceneName);
    // Built at the end of frame 0, started in 1.
    engine::Engine::Get().RunFrames(2, static_cast<float>(engine::FrameClock::kFrameSeconds));
}

}  // namespace bench
