// ArmySelection: the roster's tab switcher. One class tab shows at a time, and a highlight marker
// sits on the tab button pressed last.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class ArmySelection : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> armyClass;  // the class tabs
    engine::Ref<engine::GameObject> HighlightedImage;

    // Hides every tab of armyClass, then shows `showingClass`.
    void ShowClass(engine::GameObject* showingClass);
    // Moves the marker onto the widget the player pressed last (no change when there is none).
    void SwitchHighlighted();
};

}  // namespace game
