// StartFightForMainMenu: starts the main menu's background battle on its first activation. The
// menu has no level controller, so the battle's outcome reports find none and stop there.
#pragma once

#include "engine/core/Component.h"

namespace game {

class StartFightForMainMenu : public engine::Behaviour {
public:
    void OnStart() override;
};

}  // namespace game
