// ResultSummary: the lines a result panel adds under its table: how long the fight lasted and
// what it earned, and the scale of its chart (time along the bottom, living units up the side).
// It fills them each time its panel shows: by then the battle manager has the fight's history and
// the level's reward has been paid (both happen at the last death, the panel a second later).
// `GemsAtFight` is written by the fight button, so the reward is what the save gained since then.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class NPCManager;

class ResultSummary : public engine::Behaviour {
public:
    engine::Ref<NPCManager> Manager;
    std::shared_ptr<int> GemsAtFight;  // the saved gems when FIGHT was pressed; -1 before
    engine::Ref<engine::Text> Time, Reward, TimeAxisEnd, UnitsAxisTop;

    // "1:05" for 65 seconds.
    static std::string FormatBattleTime(float seconds);
    void OnEnable() override;
};

}  // namespace game
