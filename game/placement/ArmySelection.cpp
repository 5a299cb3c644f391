/*
 * Switches between army tabs and moves one highlight image onto the object selected in the event
 * system.
 */
#include "game/placement/ArmySelection.h"

#include "engine/ui/EventSystem.h"

namespace game {

void ArmySelection::ShowClass(engine::GameObject* showingClass) {
    // Switching off comes first because showingClass may itself be in armyClass.
    for (const engine::Ref<engine::GameObject>& tab : armyClass)
        if (tab) tab->SetActive(false);
    if (showingClass) showingClass->SetActive(true);
}

void ArmySelection::SwitchHighlighted() {
    engine::GameObject* selected = engine::EventSystem::currentSelectedGameObject();
    if (!HighlightedImage || !selected) return;
    HighlightedImage->transform()->SetParent(selected->transform(), true);
    // Zero local position puts the image at its new parent's origin.
    HighlightedImage->transform()->SetLocalPosition(engine::Vector3(0.0f));
}

}  // namespace game
