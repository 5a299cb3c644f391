/*
 * Drives a loading overlay from one asynchronous load: Begin starts and stores it, and Tick copies
 * its progress to the bar. Reset clears only the display and leaves `async` as it is.
 */
#include "game/frontend/SceneLoadBar.h"

namespace game {

void SceneLoadBar::Begin(Scenes scene) {
    if (engine::GameObject* screen = LoadingScreen.Get()) screen->SetActive(true);
    async = engine::SceneManager::LoadSceneAsync(SceneName(scene));
    if (!async) {
        if (engine::GameObject* screen = LoadingScreen.Get()) screen->SetActive(false);
        return;
    }
    // Fills the bar at once, so it does not keep an older amount until the next Tick.
    Tick();
}

void SceneLoadBar::Tick() {
    if (!async) return;
    engine::Image* fill = FillBar.Get();
    if (!fill) return;
    const float progress = async.progress();
    fill->SetFillAmount(progress >= 0.9f ? 1.0f : progress);
}

void SceneLoadBar::Reset() {
    if (engine::Image* fill = FillBar.Get()) fill->SetFillAmount(0.0f);
    if (engine::GameObject* screen = LoadingScreen.Get()) screen->SetActive(false);
}

}  // namespace game
