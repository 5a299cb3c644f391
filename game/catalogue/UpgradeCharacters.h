// UpgradeCharacters: the upgrade screen. On its first activation it makes one panel from
// PanelTemplate for every regular character (catalogue ids 0 upwards, the epic ones are left out)
// under `parent`, shows the saved gems, and sets every panel's button: the next level's gem price
// with an action that buys it, or a disabled "MAX" at the last level.
//
// The panels are laid out in rows of `Columns`, each `Spacing` canvas units from the one before.
// Panel k is named "UpgradePanel_<k>" and its button "Upgrade_<k>", so scripts and tests find them.
// Panels index the saved CharacterIDs by position: entry k is regular character k.
//
// One screen per scene: the first one created is Instance until it is destroyed.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/catalogue/UpgradeInfo.h"
#include "game/catalogue/UpgradeLogic.h"

namespace game {

class UpgradeCharacters : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Button>> ClassButtons;
    std::vector<engine::Ref<UpgradeInfo>> Info;
    engine::Ref<UpgradeLogic> upgrade;
    engine::Ref<engine::GameObject> parent;
    engine::Template PanelTemplate;  // carries an UpgradeInfo and a button with a text label
    engine::Ref<engine::Text> GemsText;
    int Columns = 4;
    engine::Vector2 Spacing{300.0f, 136.0f};  // canvas units between neighbouring panels

    static UpgradeCharacters* Instance() { return instance_.Get(); }

    void OnCreate() override;
    void OnStart() override;
    // Coming back to the screen shows the gems earned meanwhile.
    void OnEnable() override;
    void SetListener();

private:
    void BuildPanels();
    void ShowGems();
    static inline engine::Ref<UpgradeCharacters> instance_;
};

}  // namespace game
