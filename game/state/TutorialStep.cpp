/*
 * Converts tutorial actions to their exact names and back, for reading steps from text.
 */
#include "game/state/TutorialStep.h"

namespace game {

namespace {
// TutorialActionFromName walks this list, so an action left out has a name but cannot be found by
// it.
constexpr TutorialAction kActions[] = {TutorialAction::ChooseUnit, TutorialAction::PlaceUnit,
                                       TutorialAction::StartBattle};
}

const char* TutorialActionName(TutorialAction action) {
    switch (action) {
        case TutorialAction::ChooseUnit:
            return "ChooseUnit";
        case TutorialAction::PlaceUnit:
            return "PlaceUnit";
        case TutorialAction::StartBattle:
            return "StartBattle";
    }
    return "";
}

std::optional<TutorialAction> TutorialActionFromName(std::string_view name) {
    for (TutorialAction a : kActions)
        if (name == TutorialActionName(a)) return a;
    return std::nullopt;
}

const char* TutorialActionNames() {
    // Written out by hand, so a new action must be added here too.
    return "ChooseUnit, PlaceUnit, StartBattle";
}

}  // namespace game
