// The main menu's upgrade screen, a panel over the menu: one small panel per regular character
// (name, icon in the player's faction, health, damage, speed and a button that buys the next
// level for gems, or a disabled "MAX"), the gems, the notice when they do not suffice, and the
// upgrade and max sounds. Panel k is "UpgradePanel_<k>" with its button "Upgrade_<k>"; the
// screen's gem label is "UpgradeGems" and it closes with "CloseUpgrades".
//
// Also the two one-time hints of the menu: "UpgradeTroops" (level 5: upgrade your troops, whose
// button opens this panel) and "UnlockEpicFirst" (500 gems: an epic unit is within reach).
#pragma once

#include "engine/core/GameObject.h"

namespace game {

// Builds the panel (hidden) and the hints under `canvas`; returns the panel to open.
engine::GameObject* BuildUpgradePanel(engine::Transform* canvas);

}  // namespace game
