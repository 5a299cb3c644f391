// Selectable: the base of the widgets a finger can press (Button, Toggle, Slider, Joystick,
// AxisButton). It is interactable when its own flag is set, it is enabled and active, and every
// panel group above it allows it. Pressing it makes it the selected widget. Its target graphic
// (by default the Graphic on the same object) is tinted by state: normal, pressed, disabled.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

// One finger or the mouse as it presses, drags and lifts (screen pixels, bottom-left origin).
struct PointerEventData {
    int PointerId = -1;
    Vector2 Position{0, 0};
    Vector2 PressPosition{0, 0};
};

class Selectable : public Behaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool IsInteractable() const;
    bool isPressed() const { return pressCount_ > 0; }
    // The graphic tinted by state: targetGraphic, else the Graphic on this object.
    Graphic* Target() const;
    // Tint for the current state.
    Color CurrentTint() const;

    // --- pointer events, sent by the UI system (engine internal) ---
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    // The press ended without a release here (the widget became inert or went away).
    virtual void OnPressCancelled() {}
    void AddPress(int delta) { pressCount_ = pressCount_ + delta < 0 ? 0 : pressCount_ + delta; }

    void OnDisable() override { pressCount_ = 0; }

private:
    int pressCount_ = 0;
};

}  // namespace engine
