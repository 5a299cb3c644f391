// UpgradeTroops: the one-time hint that troops can be upgraded. On its first activation it stays
// visible only outside sandbox mode, on level 5 (GameManager::CurrentLevel) and while the player
// has not yet answered it (SaveData::UpgradeFirst); otherwise it hides itself. Yes() records the
// answer, saves, and closes the hint for good.
#pragma once

#include "engine/core/Component.h"

namespace game {

class UpgradeTroops : public engine::Behaviour {
public:
    static constexpr int kHintLevel = 5;
    static bool ShouldShow();
    // Decided as soon as the hint is made, so that a hint that will not show never catches a
    // press on the menu behind it; a menu that loads the progress later shows no hint that visit.
    void OnCreate() override;
    void OnStart() override;
    void Yes();
};

}  // namespace game
