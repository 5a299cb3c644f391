// Joystick: an on-screen stick. While a finger holds it, the offset of the finger from the stick's
// centre, divided by the radius (half the smaller side of its rectangle) and limited to the unit
// circle, is published as two virtual axes (Input::GetAxis reads them); the handle follows the
// finger. Releasing it, disabling it or making it inert publishes 0 on both axes.
#pragma once

#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Joystick final : public Selectable {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    Ref<RectTransform> handle;

    Vector2 value() const { return value_; }

    void OnPointerDown(const PointerEventData& e) override { Follow(e); }
    void OnDrag(const PointerEventData& e) override { Follow(e); }
    void OnPointerUp(const PointerEventData&) override { Release(); }
    void OnPressCancelled() override { Release(); }
    void OnDisable() override;

private:
    void Follow(const PointerEventData& e);
    void Release();
    void Publish(Vector2 v);
    Vector2 value_{0, 0};
};

}  // namespace engine
