/*
 * Prepares the game state, then waits in a routine before switching scenes, so the save is loaded
 * before the next scene opens.
 */
#include "game/frontend/Tarn_SplashScreen.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "game/catalogue/GameMeta.h"
#include "game/state/GameManager.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

void Tarn_SplashScreen::OnStart() {
    // WaitTime runs in game time, so a time scale left at 0 would hold the splash.
    engine::Time::timeScale = 1.0f;
    engine::AudioListener::SetPause(false);
    if (Tarn_SaveLoad::LoadWhenProcessBegins(GameManager::Instance().Initialized))
        GameMeta::InitializeMetaList();
    StartRoutine(OpenNextScene());
}

engine::Routine Tarn_SplashScreen::OpenNextScene() {
    co_await engine::WaitForSeconds(WaitTime);
    engine::SceneManager::LoadScene(SceneName(NextScene));
}

}  // namespace game
