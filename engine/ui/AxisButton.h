// AxisButton: while held, publishes `value` on a virtual axis (the "forward" and "back" buttons of
// a camera control publish "Vertical 3"); 0 again when released, disabled or made inert.
#pragma once

#include <string>

#include "engine/ui/Selectable.h"

namespace engine {

class AxisButton final : public Selectable {
public:
    std::string axis = "Vertical 3";
    float value = 1.0f;  // [-1..1]

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPressCancelled() override;
    void OnDisable() override;
};

}  // namespace engine
