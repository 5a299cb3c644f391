/*
 * Puts the battle's speed controls on screen and on the keyboard, with the frame clock as the one
 * place the speed is kept. Buttons and keys both go through SetBattleSpeed, which refuses unless a
 * battle is running, writes the clock and refreshes the bar through BattleSpeedBar::Current. The
 * bar stores no speed of its own: Refresh reads the clock each time, so a speed set elsewhere
 * shows at the next update. BuildBattleSpeedBar creates the widgets and hands them to the
 * behaviour.
 */
#include "content/BattleSpeedBar.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "content/MenuWidgets.h"
#include "engine/core/Component.h"
#include "engine/core/FrameClock.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiFactory.h"
#include "game/state/GameManager.h"

namespace game {

namespace {

struct SpeedButton {
    const char* name;
    const char* label;
    float speed;  // 0: pause
};
// The order counts: an entry's index is also its index in Buttons and base_, and sets its place in
// the row from left to right.
constexpr SpeedButton kButtons[] = {
    {"SpeedPause", "II", 0.0f},    {"SpeedHalf", "\xC2\xBD\xC3\x97", 0.5f},  // "½×"
    {"Speed1", "1\xC3\x97", 1.0f}, {"Speed2", "2\xC3\x97", 2.0f},            // "1×", "2×"
    {"Speed4", "4\xC3\x97", 4.0f},
};
constexpr int kButtonCount = static_cast<int>(std::size(kButtons));
const engine::Color kChosen = ui::kGold;

// The bar of the loaded scene: shows itself while a battle runs and marks the chosen speed.
class BattleSpeedBar final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Row;
    engine::Ref<engine::Text> Label;
    engine::Ref<engine::Button> Buttons[kButtonCount];

    // The bar created last. SetBattleSpeed tests it for null, so the speed can be set in a scene
    // that has no bar.
    static inline engine::Ref<BattleSpeedBar> Current;

    void OnCreate() override { Current = this; }
    void OnUpdate() override { Refresh(); }

    void Refresh() {
        const bool running = BattleRunning();
        if (engine::GameObject* row = Row.Get())
            if (row->activeSelf() != running) row->SetActive(running);
        if (!running) return;
        const engine::FrameClock& clock = engine::FrameClock::Main();
        const float speed = clock.Speed();
        if (engine::Text* label = Label.Get()) {
            // A stopped clock reads PAUSED even if its speed is above zero.
            const std::string text = BattleSpeedText(clock.Stopped() ? 0.0f : speed);
            if (label->text != text) label->text = text;
        }
        for (int i = 0; i < kButtonCount; ++i)
            if (engine::Button* b = Buttons[i].Get())
                if (auto* image = b->gameObject()->GetComponent<engine::Image>()) {
                    // The button's own colour is read once, before the first write below. Read
                    // later, it could be the gold of a chosen button, which would then stay lit.
                    if (!baseKnown_[i]) {
                        base_[i] = image->color;
                        baseKnown_[i] = true;
                    }
                    // The offered speeds lie at least 0.5 apart, so the tolerance can match one
                    // button at most; a speed of 3 would light none.
                    const bool chosen = std::abs(kButtons[i].speed - speed) < 1e-3f;
                    image->color = chosen ? kChosen : base_[i];
                }
    }

private:
    engine::Color base_[kButtonCount];  // each button's own colour, shown while not chosen
    bool baseKnown_[kButtonCount] = {};
};

}  // namespace

bool BattleRunning() {
    const GameManager& gm = GameManager::Instance();
    return gm.BattleStarted && !gm.BattleOver;
}

bool SetBattleSpeed(float speed) {
    if (!BattleRunning()) return false;
    engine::FrameClock::Main().SetSpeed(speed);
    // Held frames run no behaviour: the bar is brought up to date here.
    if (BattleSpeedBar* bar = BattleSpeedBar::Current.Get()) bar->Refresh();
    return true;
}

std::string BattleSpeedText(float speed) {
    if (speed <= 0.0f) return "PAUSED";
    // Each speed between 0 and 1 reads as one half, the only such speed offered.
    if (speed < 1.0f) return "\xC2\xBD\xC3\x97";
    char text[16];
    // %g drops trailing zeros, so 2.0 gives 2× and not 2.000000×.
    std::snprintf(text, sizeof text, "%g\xC3\x97", speed);
    return text;
}

void BuildBattleSpeedBar(engine::Transform* parent) {
    using engine::UiFactory;
    constexpr float kWidth = 64.0f, kGap = 8.0f;
    // The holder stays active so its behaviour can show and hide the row.
    const engine::Vector2 size{5 * kWidth + 4 * kGap, 92};
    engine::RectTransform* holder =
        UiFactory::CreateRect(parent, "BattleSpeedControls", {{0, 24}, size, {0.5f, 0}});
    auto* bar = holder->gameObject()->AddComponent<BattleSpeedBar>();
    engine::RectTransform* row =
        UiFactory::CreateRect(holder->transform(), "BattleSpeedBar", {{0, 0}, size, {0.5f, 0.5f}});
    bar->Row = row->gameObject();
    bar->Label = UiFactory::CreateText(row->transform(), kBattleSpeedLabel, "1\xC3\x97", 22,
                                       {{0, 32}, {240, 28}});
    for (int i = 0; i < kButtonCount; ++i) {
        const SpeedButton& spec = kButtons[i];
        // Centres the five buttons on the row: steps of 72 put the centres at -144, -72, 0, 72 and
        // 144, and the outer edges at ±176 fill the width of 352.
        const float x = (static_cast<float>(i) - 2.0f) * (kWidth + kGap);
        engine::Button* b = UiFactory::CreateButton(row->transform(), spec.name, spec.label,
                                                    {{x, -14}, {kWidth, 48}});
        // Copied into the listener, which runs long after this loop has ended.
        const float speed = spec.speed;
        b->onClick.AddListener([speed] {
            // II toggles: a second press resumes at the speed chosen before.
            const engine::FrameClock& clock = engine::FrameClock::Main();
            if (speed == 0.0f && clock.Speed() == 0.0f) {
                SetBattleSpeed(1.0f);
                return;
            }
            SetBattleSpeed(speed);
        });
        bar->Buttons[i] = b;
    }
    // Hidden until Refresh first finds a battle running.
    row->gameObject()->SetActive(false);
}

void BattleSpeedKeys::BeginFrame() {
    if (!BattleRunning()) return;
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::Space)) {
        // Static, so it lasts between calls: Space at 4x stores 4 and pauses, and the next Space
        // sets 4 again.
        static float before = 1.0f;  // the speed Space comes back to
        const float speed = engine::FrameClock::Main().Speed();
        if (speed > 0.0f) {
            before = speed;
            SetBattleSpeed(0.0f);
        } else {
            SetBattleSpeed(before);
        }
    }
    const KeyCode keys[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4};
    // Key i picks kBattleSpeeds[i], so 3 gives 2x; the key list must not grow longer than the
    // speeds. With two keys pressed in one frame the higher number wins.
    for (size_t i = 0; i < std::size(keys); ++i)
        if (Input::GetKeyDown(keys[i])) SetBattleSpeed(kBattleSpeeds[i]);
}

}  // namespace game
