/*
 * Switches the component's own object first, then the given panel; with a null panel only the own
 * object changes.
 */
#include "game/placement/ActiveDeactiveObjects.h"

namespace game {

void ActiveDeactiveObjects::ShowPanel(engine::GameObject* NextPanel) {
    gameObject()->SetActive(false);
    if (NextPanel) NextPanel->SetActive(true);
}

void ActiveDeactiveObjects::HidePanel(engine::GameObject* NextPanel) {
    gameObject()->SetActive(true);
    if (NextPanel) NextPanel->SetActive(false);
}

}  // namespace game
