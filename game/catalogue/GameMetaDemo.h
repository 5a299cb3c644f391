// GameMetaDemo: a report of the whole catalogue in a text label, for inspecting the data a build
// ships with: every character with its class, currency, rank and the stats and prices of every
// upgrade level, each value in the label's colour markup. On its first activation it also brings
// the saved character lists in step with the catalogue.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class GameMetaDemo : public engine::Behaviour {
public:
    engine::Ref<engine::Text> LogText;

    void OnStart() override;
    // Logs whether character CharID has an upgrade left to buy.
    void IsUpgradeAvailable(int CharID);
    // Logs the name of character CharID at its second level.
    void GetSpecificCharacterMeta(int CharID);

    // The report's text for the loaded catalogue.
    static std::string Report();
};

}  // namespace game
