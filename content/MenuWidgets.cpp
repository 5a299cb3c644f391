/*
 * Builds the interface pieces that menu screens share, and draws a padlock sprite pixel by pixel.
 * Box wraps UiFactory's panel and is the base of both the modal and the loading overlay, which
 * start hidden because of its default argument. Shows and Hides return closures to hand to
 * OpButton, so a button can control a panel without either knowing the other.
 */
#include "content/MenuWidgets.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"

namespace game::ui {

using engine::UiFactory;

engine::Text* Label(engine::Transform* parent, const char* name, const std::string& text, int size,
                    engine::UiPlace place, engine::Color color, engine::TextAnchor align) {
    engine::Text* t = UiFactory::CreateText(parent, name, text, size, place, align, color);
    // A label laid over a button would otherwise take the press meant for that button.
    t->raycastTarget = false;
    return t;
}

engine::Button* OpButton(engine::Transform* parent, const char* name, const char* label,
                         engine::UiPlace place, std::function<void()> action) {
    engine::Button* b = UiFactory::CreateButton(parent, name, label, place);
    b->onClick.AddListener(std::move(action));
    return b;
}

std::function<void()> Shows(engine::GameObject* panel) {
    // The closure keeps an engine::Ref and not the raw pointer, because the press may come long
    // after this call.
    return [p = engine::Ref<engine::GameObject>(panel)] {
        if (p) p->SetActive(true);
    };
}

std::function<void()> Hides(engine::GameObject* panel) {
    return [p = engine::Ref<engine::GameObject>(panel)] {
        if (p) p->SetActive(false);
    };
}

Modal BuildModal(engine::Transform* canvas, const char* name, engine::Vector2 size) {
    Modal m;
    m.Root = Box(canvas, name, {0, 0}, {1280, 720}, {0.02f, 0.03f, 0.05f, 0.6f});
    // The box is built active inside the hidden shade, so switching Root alone shows or hides the
    // whole dialog.
    m.Body =
        Box(m.Root->transform(), (std::string(name) + "Box").c_str(), {0, 0}, size, kDialog, false)
            ->transform();
    return m;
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
    // The bar has the same place and size as FillBarBack and is created after it, so it draws on
    // top and covers it as it fills.
    o.FillBar =
        UiFactory::CreateImage(o.Screen->transform(), "FillBar", kGold, {{0, -30}, {600, 24}});
    o.FillBar->type = engine::ImageType::Filled;
    o.FillBar->fillMethod = engine::FillMethod::Horizontal;
    o.FillBar->SetFillAmount(0.0f);
    return o;
}

std::shared_ptr<engine::Sprite> LockSprite(bool open) {
    constexpr int kSize = 32;
    // Zero in all four channels leaves every pixel transparent until put() turns it opaque white.
    std::vector<uint8_t> px(kSize * kSize * 4, 0);
    // y counts from the bottom; the texture takes its rows top first.
    auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        // The row is flipped here: y = 2 lands in texture row 29.
        uint8_t* p = &px[((kSize - 1 - y) * kSize + x) * 4];
        p[0] = p[1] = p[2] = p[3] = 255;
    };
    // Body: rows 2..15 (from the bottom), columns 7..24.
    for (int y = 2; y <= 15; ++y)
        for (int x = 7; x <= 24; ++x)
            if (!(x >= 15 && x <= 16 && y >= 6 && y <= 11)) put(x, y);  // keyhole
    // Shackle: a ring of radius 6..8 above the body, lifted and to one side when open.
    const float cx = open ? 20.5f : 15.5f, cy = open ? 20.0f : 16.0f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The lower bound on y keeps only the upper half of the ring. Closed, its lowest row
            // is 16, just above the body, and fills columns 8 to 10 and 21 to 23.
            const float d = std::hypot(x - cx, y - cy);
            if (d >= 5.5f && d <= 8.0f && y >= static_cast<int>(cy)) put(x, y);
        }
    // Open, cy is 20, so rows 17 to 19 in columns 13 and 14 lengthen the left leg while the right
    // one ends at row 20.
    for (int y = static_cast<int>(cy) - (open ? 3 : 0); y < static_cast<int>(cy); ++y) {
        put(static_cast<int>(cx - 7.0f), y), put(static_cast<int>(cx - 6.0f), y);
        if (!open) put(static_cast<int>(cx + 6.0f), y), put(static_cast<int>(cx + 7.0f), y);
    }
    auto tex = engine::Texture::FromPixels(kSize, kSize, px.data());
    tex->name = open ? "LockOpen" : "LockClosed";
    return engine::Sprite::Create(tex);
}

}  // namespace game::ui
