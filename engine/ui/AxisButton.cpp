/*
 * Writes a fixed value to one named virtual axis on press and writes 0 when the press ends in
 * whatever way.
 */
#include "engine/ui/AxisButton.h"

#include "engine/input/Input.h"

namespace engine {

void AxisButton::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) Input::SetVirtualAxis(axis, value);
}
void AxisButton::OnPointerUp(const PointerEventData&) {
    Input::SetVirtualAxis(axis, 0.0f);
}
void AxisButton::OnPressCancelled() {
    Input::SetVirtualAxis(axis, 0.0f);
}
void AxisButton::OnDisable() {
    // Read before the base call, so the answer can't depend on what that call does to the press. A
    // button that isn't held leaves the axis alone, since another widget may be driving it.
    bool held = isPressed();
    Selectable::OnDisable();
    if (held) Input::SetVirtualAxis(axis, 0.0f);
}

}  // namespace engine
