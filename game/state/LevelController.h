// What the game state reaches in the gameplay scene: the level controller, the component on the
// scene object tagged "GameController". It turns outcome reports into wins, losses and rewards.
#pragma once

#include "engine/core/Component.h"

namespace game {

class LevelController : public engine::Behaviour {
public:
    bool TimerPaused = false;

    // An outcome report: 0 after a done objective or when the time runs out, 1 after a lost battle.
    virtual void OnLevelCheck(int reasonIndex) = 0;
    virtual void SwitchPlayer(int index, bool active) = 0;
};

}  // namespace game
