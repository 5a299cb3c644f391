/*
 * Converts a finger position into a stick offset, moves the handle and publishes the axes. Press
 * and drag both run through Follow, and the ways a press ends run through Release, so value_, the
 * handle and the axes change together.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Joystick::Follow(const PointerEventData& e) {
    if (!IsInteractable()) return;
    UiSystem& ui = UiSystem::Get();
    const UiNode* node = ui.NodeOf(gameObject());
    Vector2 local;
    if (!node || !ui.ScreenToLocal(gameObject(), e.Position, local)) return;
    float radius = std::min(node->Local.width, node->Local.height) * 0.5f;
    if (radius <= 0.0f) return;
    // A 200 x 100 rectangle has radius 50, so a finger 30 units right of the centre gives 0.6.
    Vector2 offset = (local - node->Local.center()) / radius;
    float len = glm::length(offset);
    // Only longer offsets are scaled back, which keeps their direction; shorter ones pass
    // unchanged for fine control.
    if (len > 1.0f) offset /= len;
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition(offset * radius);
    Publish(offset);
}

void Joystick::Release() {
    if (RectTransform* h = handle.Get()) h->SetAnchoredPosition({0, 0});
    Publish({0, 0});
}

void Joystick::Publish(Vector2 v) {
    value_ = v;
    // An empty name switches that axis off, allowing a stick that drives one axis only.
    if (!horizontalAxis.empty()) Input::SetVirtualAxis(horizontalAxis, v.x);
    if (!verticalAxis.empty()) Input::SetVirtualAxis(verticalAxis, v.y);
}

void Joystick::OnDisable() {
    Selectable::OnDisable();
    // Skipped when the value is already zero, so disabling an idle stick doesn't overwrite axes
    // that something else drives.
    if (value_ != Vector2{0, 0}) Release();
}

}  // namespace engine
