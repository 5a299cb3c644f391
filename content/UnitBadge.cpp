#include "content/UnitBadge.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "game/battle/Billboard.h"
#include "game/battle/HUDCanvas.h"

namespace game {

namespace {

// Canvas units across the badge, and world units per canvas unit: a 0.45-unit square, readable
// from the overview without hiding the unit's head.
constexpr float kBadgeSize = 36.0f;
constexpr float kWorldPerCanvasUnit = 0.0125f;

}  // namespace

HUDCanvas* AddUnitBadge(engine::Transform& unit, float height) {
    engine::GameObject* go = engine::GameObject::Create("Badge", &unit);
    go->transform()->SetLocalPosition({0.0f, height, 0.0f});
    go->transform()->SetLocalScale(engine::Vec3::one * kWorldPerCanvasUnit);
    go->AddComponent<engine::RectTransform>()->sizeDelta = {kBadgeSize, kBadgeSize};
    go->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    go->AddComponent<Billboard>();

    const engine::UiPlace full{{0.0f, 0.0f}, {kBadgeSize, kBadgeSize}, {0.5f, 0.5f}};
    engine::Image* bg = engine::UiFactory::CreateImage(go->transform(), "BG", {1, 1, 1, 1}, full);
    bg->raycastTarget = false;
    engine::Text* number = engine::UiFactory::CreateText(go->transform(), "UpgradeNumber", "0", 28,
                                                         full, engine::TextAnchor::MiddleCenter);
    number->raycastTarget = false;
    number->fontStyle = engine::FontStyle::Bold;

    auto* badge = go->AddComponent<HUDCanvas>();
    badge->BG = bg;
    badge->UpgradeNumber = number;
    return badge;
}

}  // namespace game
