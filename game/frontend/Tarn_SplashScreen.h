// Tarn_SplashScreen: the first scene of the game. It loads the saved progress and brings the saved
// character lists in step with the catalogue (once per process), then opens NextScene after
// WaitTime seconds.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/state/Scenes.h"

namespace game {

class Tarn_SplashScreen : public engine::Behaviour {
public:
    Scenes NextScene = Scenes::MainMenu;
    float WaitTime = 2.0f;  // s of game time on screen [>= 0]

    void OnStart() override;

private:
    engine::Routine OpenNextScene();
};

}  // namespace game
