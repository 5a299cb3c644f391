// UpgradeLogic: buying one upgrade level of a regular character for gems.
//
// Upgrade() is what an upgrade button's click runs, with the owned level captured when the action
// was added. A purchase raises the saved level, refills the character's panel, charges the gems
// once and re-binds the button to the level after it, so each click buys exactly one level. Too
// few gems shows NotEnoughGems and changes nothing. Either way the sound of the new state plays
// (the upgrade sound while a level is left to buy, the max sound once the last is owned, which
// also turns the button into a disabled "MAX"), and the progress is saved.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class UpgradeLogic : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> NotEnoughGems;
    engine::Ref<engine::AudioSource> UpgradeFX, MaxFX;
    engine::AudioClipPtr UpgradeFXClip, MaxFXClip;

    static constexpr const char* kMax = "MAX";

    void Upgrade(int characterId, int upgradeid, engine::Text* Gems_Text, engine::Button* btn);
    // Adds to `tmpBtn` a click action that calls Upgrade with these values.
    void AddListener(engine::Button* tmpBtn, int characterId, int upgradeid,
                     engine::Text* Gems_Text, engine::Button* btn);

    // The label of a button (its first text), or null.
    static engine::Text* LabelOf(engine::Button* button);
};

}  // namespace game
