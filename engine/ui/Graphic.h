// Graphic: the base of everything a canvas draws (Image, Text). It has a colour, and takes part in
// hit testing when raycastTarget is set: the topmost raycast target under a finger receives the
// touch, which then goes to the nearest widget (button, slider...) on it or above it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class UiPainter;
struct UiNode;

class Graphic : public Behaviour {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Extra fade set by the widget that owns this graphic (a toggle hides its checkmark with 0).
    float crossFadeAlpha = 1.0f;

    // Draws this graphic for its layout node (engine internal; called by the UI draw pass).
    virtual void Paint(UiPainter& painter, const UiNode& node, const Color& tint) const = 0;
};

// Colour `c` with its alpha multiplied by `alpha` and every channel by `tint`.
Color UiMultiply(const Color& c, const Color& tint, float alpha);

}  // namespace engine
