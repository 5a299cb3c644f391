// The widgets every screen builds the same way: labels that never catch the pointer, buttons
// named after the operation they call, boxed panels, and the loading overlay with its fill bar.
// Canvas units on the 1280 x 720 reference; names are what scripts and tests find them by.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UiFactory.h"

namespace game {

namespace ui {

inline const engine::Color kPanel{0.08f, 0.10f, 0.16f, 0.88f};
inline const engine::Color kDialog{0.10f, 0.13f, 0.22f, 0.95f};
inline const engine::Color kPolice{0.45f, 0.65f, 1.0f, 1.0f};
inline const engine::Color kMob{1.0f, 0.42f, 0.38f, 1.0f};
inline const engine::Color kGold{1.0f, 0.85f, 0.35f, 1.0f};

engine::Text* Label(engine::Transform* parent, const char* name, const std::string& text, int size,
                    engine::UiPlace place, engine::Color color = {1, 1, 1, 1},
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
engine::Button* OpButton(engine::Transform* parent, const char* name, const char* label,
                         engine::UiPlace place, std::function<void()> action);
// A box of `size` centred at `position` from its parent's centre, inactive when `hidden`.
engine::GameObject* Box(engine::Transform* parent, const char* name, engine::Vector2 position,
                        engine::Vector2 size, engine::Color background, bool hidden = true);

// Button actions that show or hide `panel`; a panel already destroyed is left alone.
std::function<void()> Shows(engine::GameObject* panel);
std::function<void()> Hides(engine::GameObject* panel);

// A dialog that holds the screen: a full-screen shade named `name` (hidden) that takes every press
// outside the box, with the box `size` in its middle. Widgets go into Body.
struct Modal {
    engine::GameObject* Root = nullptr;
    engine::Transform* Body = nullptr;
};
Modal BuildModal(engine::Transform* canvas, const char* name, engine::Vector2 size);

struct LoadingOverlay {
    engine::GameObject* Screen = nullptr;  // "LoadingScreen", hidden
    engine::Image* FillBar = nullptr;      // "FillBar", empty
};
// A full-screen "LOADING..." overlay with its horizontal fill bar.
LoadingOverlay BuildLoadingOverlay(engine::Transform* canvas);

// A white padlock, closed or open, drawn into a 32 x 32 texture (level buttons, locked units).
std::shared_ptr<engine::Sprite> LockSprite(bool open);

}  // namespace ui

}  // namespace game
