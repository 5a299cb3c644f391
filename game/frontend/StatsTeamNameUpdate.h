// StatsTeamNameUpdate: the fixed team names of a statistics panel, written whenever the panel is
// shown, whichever faction the player chose.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class StatsTeamNameUpdate : public engine::Behaviour {
public:
    engine::Ref<engine::Text> TeamA, TeamB;
    void OnEnable() override;
};

}  // namespace game
