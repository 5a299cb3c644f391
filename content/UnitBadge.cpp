#include "content/UnitBadge.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/HUDCanvas.h"

namespace game {

namespace {

// Canvas units across the badge, and world units per canvas unit: a 0.45-unit square, readable
// from the overview without hiding the unit's head.
constexpr float kBadgeSize = 36.0f;
constexpr float kWorldPerCanvasUnit = 0.0125f;
// World units from the camera past which badges are not drawn.
constexpr float kBadgeDistance = 120.0f;
// Pixels across under which a badge's number can no longer be read: not drawn.
constexpr float kBadgeMinPixels = 10.0f;

}  // namespace

HUDCanvas* AddUnitBadge(engine::Transform& unit, float height) {
    engine::GameObject* go = engine::GameObject::Create("Badge", &unit);
    go->transform()->SetLocalPosition({0.0f, height, 0.0f});
    go->transform()->SetLocalScale(engine::Vec3::one * kWorldPerCanvasUnit);
    go->AddComponent<engine::RectTransform>()->sizeDelta = {kBadgeSize, kBadgeSize};
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::WorldSpace);
    // Turned to the camera where it is drawn; far badges are a few pixels of noise over a crowd.
    canvas->faceCamera = true;
    canvas->cullDistance = kBadgeDistance;
    canvas->cullPixels = kBadgeMinPixels;

    // Background and number on the canvas object itself, drawn in that order: one object to lay
    // out per unit instead of three, which matters with thousands of units on the field.
    auto* bg = go->AddComponent<engine::Image>();
    bg->raycastTarget = false;
    auto* number = go->AddComponent<engine::Text>();
    number->text.assign(1, '0');  // UpdateInfo writes the real number
    number->fontSize = 28;
    number->alignment = engine::TextAnchor::MiddleCenter;
    number->raycastTarget = false;

    auto* badge = go->AddComponent<HUDCanvas>();
    badge->BG = bg;
    badge->UpgradeNumber = number;
    return badge;
}

}  // namespace game
