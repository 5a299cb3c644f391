/*
 * Works out whether a widget may be used now and which colour its graphic takes, computing both on
 * request from the current state.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::Combined(gameObject()).Interactable;
}

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

Color Selectable::CurrentTint() const {
    // Disabled is tested first, so a widget that turns inert under a held finger shows
    // disabledColor.
    Color c = !IsInteractable() ? colors.disabledColor
              : isPressed()     ? colors.pressedColor
                                : colors.normalColor;
    float m = colors.colorMultiplier;
    return {Mathf::Clamp01(c.r * m), Mathf::Clamp01(c.g * m), Mathf::Clamp01(c.b * m),
            Mathf::Clamp01(c.a * m)};
}

}  // namespace engine
