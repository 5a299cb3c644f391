// Toggle: an on/off switch. A click flips it; onValueChanged runs with the new state whenever the
// state changes (also when set from code through SetIsOn, not through SetIsOnWithoutNotify). Its
// graphic (the checkmark) is shown while it is on.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Toggle final : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    Ref<Graphic> graphic;  // the checkmark

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData&) override;
    void OnEnable() override { Refresh(); }

private:
    void Refresh();
    bool isOn_ = true;
};

}  // namespace engine
