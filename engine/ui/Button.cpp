/*
 * Passes a click on to onClick if the button is interactable at that moment, and searches for the
 * label afresh on each call.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine {

Text* Button::label() const {
    return gameObject()->GetComponentInChildren<Text>(true);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
