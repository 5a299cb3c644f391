// DeathMovement: a body that lies still for 2 seconds, then sinks into the ground at 1 unit per
// second of game time and is removed 8 seconds after it first became active (6 units lower).
// The death of a unit adds it to the body (or to the body's replacement object).
#pragma once

#include "engine/core/Component.h"

namespace game {

class DeathMovement : public engine::Behaviour {
public:
    static constexpr float kSinkAfterSeconds = 2.0f;
    static constexpr float kRemoveAfterSeconds = 8.0f;
    static constexpr float kSinkSpeed = 1.0f;  // units/s

    bool godown = false;  // the body is sinking

    void godownchange() { godown = true; }

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace game
