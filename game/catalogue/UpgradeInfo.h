// UpgradeInfo: one character's panel on the upgrade screen: its name, icon (in the player's
// faction) and the health, damage and speed of the level the player owns, and which level that is.
// The screen sets characterId and upgradeid before the panel's first frame; a purchase refills the
// panel through UpdateData() (the name never changes).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class UpgradeInfo : public engine::Behaviour {
public:
    int characterId = 0;
    int upgradeid = 0;  // the owned level
    engine::Ref<engine::Text> TroopName, Health, Damage, Speed;
    engine::Ref<engine::Image> Icon;
    // Optional: the owned level out of the character's levels ("LEVEL 2/4").
    engine::Ref<engine::Text> Level;

    void OnStart() override { Fill(true); }
    void UpdateData() { Fill(false); }

    // A stat as the panel shows it: the shortest decimal that reads back as the same float
    // ("345.6", "8.66", "200").
    static std::string FormatStat(float value);

private:
    void Fill(bool withName);
};

}  // namespace game
