// One step of the level 1 tutorial as the level data gives it: the message the player reads and
// the action of the game's controls that finishes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class TutorialAction {
    ChooseUnit,   // a unit chosen in the roster
    PlaceUnit,    // a unit placed on the player's grid
    StartBattle,  // the fight started
};

struct TutorialStep {
    std::string Message;
    TutorialAction Action = TutorialAction::ChooseUnit;
};

// "ChooseUnit", "PlaceUnit", "StartBattle"; nothing for any other text.
std::optional<TutorialAction> TutorialActionFromName(std::string_view name);
const char* TutorialActionName(TutorialAction action);
// The names above joined by ", ", for messages that list what is allowed.
const char* TutorialActionNames();

}  // namespace game
