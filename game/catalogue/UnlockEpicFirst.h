// UnlockEpicFirst: the one-time hint that the gems suffice for an epic character. On its first
// activation it stays visible only outside sandbox mode, with at least 500 saved gems and while
// the player has not yet answered it (SaveData::FirstEpic); otherwise it hides itself. Yes()
// records the answer, saves, and closes the hint for good.
#pragma once

#include "engine/core/Component.h"

namespace game {

class UnlockEpicFirst : public engine::Behaviour {
public:
    static constexpr int kHintGems = 500;
    static bool ShouldShow();
    // Decided as soon as the hint is made, so that a hint that will not show never catches a
    // press on the menu behind it; a menu that loads the progress later shows no hint that visit.
    void OnCreate() override;
    void OnStart() override;
    void Yes();
};

}  // namespace game
