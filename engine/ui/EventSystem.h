// EventSystem: which widget the player pressed last (the selected widget), as game code asks for it
// inside a click action ("the button just pressed"), and whether a pointer is over the interface.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class EventSystem {
public:
    // The selected widget's object, or nullptr. Pressing an interactable widget selects it;
    // pressing anything else (another part of the interface, the 3-D scene) clears the selection.
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* go);
    // True when the primary pointer is over a raycast target of a screen-space canvas.
    static bool IsPointerOverGameObject();
    // The topmost raycast target at a screen point (pixels, bottom-left origin), or nullptr.
    static GameObject* RaycastTop(Vector2 screenPoint);
};

}  // namespace engine
