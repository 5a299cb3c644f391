/*
 * Holds an on/off state and mirrors it in the graphic's opacity, which is updated before listeners
 * run so that both already agree.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    Refresh();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Refresh();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Refresh() {
    if (Graphic* g = graphic.Get()) g->crossFadeAlpha = isOn_ ? 1.0f : 0.0f;
}

}  // namespace engine
