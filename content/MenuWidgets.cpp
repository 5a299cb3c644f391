#include "content/MenuWidgets.h"

#include "engine/core/GameObject.h"

namespace game::ui {

using engine::UiFactory;

engine::Text* Label(engine::Transform* parent, const char* name, const std::string& text, int size,
                    engine::UiPlace place, engine::Color color, engine::TextAnchor align) {
    engine::Text* t = UiFactory::CreateText(parent, name, text, size, place, align, color);
    t->raycastTarget = false;
    return t;
}

engine::Button* OpButton(engine::Transform* parent, const char* name, const char* label,
                         engine::UiPlace place, std::function<void()> action) {
    engine::Button* b = UiFactory::CreateButton(parent, name, label, place);
    b->onClick.AddListener(std::move(action));
    return b;
}

engine::GameObject* Box(engine::Transform* parent, const char* name, engine::Vector2 position,
                        engine::Vector2 size, engine::Color background, bool hidden) {
    engine::CanvasGroup* g =
        UiFactory::CreatePanel(parent, name, {position, size, {0.5f, 0.5f}}, background);
    if (hidden) g->gameObject()->SetActive(false);
    return g->gameObject();
}

LoadingOverlay BuildLoadingOverlay(engine::Transform* canvas) {
    LoadingOverlay o;
    o.Screen = Box(canvas, "LoadingScreen", {0, 0}, {1280, 720}, {0.04f, 0.05f, 0.08f, 1.0f});
    Label(o.Screen->transform(), "LoadingText", "LOADING...", 36, {{0, 40}, {400, 50}});
    UiFactory::CreateImage(o.Screen->transform(), "FillBarBack", {0.2f, 0.2f, 0.25f, 1},
                           {{0, -30}, {600, 24}});
    o.FillBar =
        UiFactory::CreateImage(o.Screen->transform(), "FillBar", kGold, {{0, -30}, {600, 24}});
    o.FillBar->type = engine::ImageType::Filled;
    o.FillBar->fillMethod = engine::FillMethod::Horizontal;
    o.FillBar->SetFillAmount(0.0f);
    return o;
}

}  // namespace game::ui
