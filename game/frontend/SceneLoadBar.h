// SceneLoadBar: a background scene load behind a loading overlay, as the menus use it: Begin
// shows the overlay and starts loading, and every frame Tick fills the bar with the load's
// progress, full from 0.9 on (the scene is about to open). The scene opens the moment loading
// completes; activation is never held back.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "game/state/Scenes.h"

namespace game {

struct SceneLoadBar {
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::Image> FillBar;
    engine::AsyncOperation async;

    // Shows LoadingScreen and starts loading `scene`. An unknown scene (logged by the scene
    // service) hides the overlay again: a bar that never fills is worse than staying.
    void Begin(Scenes scene);
    void Tick();
    bool Loading() const { return static_cast<bool>(async) && !async.isDone(); }
    void Reset();  // bar empty, overlay hidden
};

}  // namespace game
