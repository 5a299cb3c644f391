/*
 * Builds the upgrade screen on its first activation and gives each button its action. The order in
 * OnStart matters: BuildPanels fills ClassButtons and Info together, so index k means the same
 * panel in both, and SetListener then pairs that panel with saved entry k. Purchases run in
 * UpgradeLogic, which comes back through Instance() and Info to refresh a panel.
 */
#include "game/catalogue/UpgradeCharacters.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/GameMeta.h"
#include "game/state/SaveData.h"

namespace game {

void UpgradeCharacters::OnCreate() {
    if (!instance_) instance_ = this;
}

void UpgradeCharacters::OnStart() {
    BuildPanels();
    ShowGems();
    SetListener();
}

void UpgradeCharacters::OnEnable() {
    ShowGems();
}

void UpgradeCharacters::ShowGems() {
    if (engine::Text* gems = GemsText.Get(); gems && SaveData::Instance)
        gems->text = std::to_string(SaveData::Instance->Gems);
}

void UpgradeCharacters::BuildPanels() {
    engine::GameObject* container = parent.Get();
    if (!container || !PanelTemplate) {
        engine::Debug::LogError("Upgrade screen: it needs a parent and a panel template.");
        return;
    }
    // A zero or negative Columns would break the division and remainder below, so it counts as one
    // column.
    const int columns = Columns > 0 ? Columns : 1;
    // The loop has no fixed end: the first id without a level 0 stops it, so the catalogue ids
    // must run without gaps.
    for (int id = 0;; ++id) {
        const std::shared_ptr<CharacterMeta> meta = GameMeta::GetCharacterMeta(id, 0);
        if (!meta) break;
        if (meta->CharacterType == CharacterTypes::Epic) continue;
        engine::GameObject* panel = engine::Instantiate(PanelTemplate, container->transform());
        if (!panel) break;
        // Taken from the list's size and not from id, so skipped epics leave no hole: with id 2
        // epic, id 3 becomes panel 2.
        const int k = static_cast<int>(Info.size());
        panel->name = "UpgradePanel_" + std::to_string(k);
        if (auto* rect = panel->GetComponent<engine::RectTransform>()) {
            // Offsets start from the template's own position. With 4 columns, panel 5 stands in
            // column 1 of row 1: 300 units right and 136 down.
            const engine::Vector2 origin = rect->anchoredPosition();
            rect->SetAnchoredPosition({origin.x + static_cast<float>(k % columns) * Spacing.x,
                                       origin.y - static_cast<float>(k / columns) * Spacing.y});
        }
        engine::Button* button = panel->GetComponentInChildren<engine::Button>(true);
        if (button) button->gameObject()->name = "Upgrade_" + std::to_string(k);
        // Added even when the panel has no button, which keeps both lists in step.
        ClassButtons.emplace_back(button);
        Info.emplace_back(panel->GetComponentInChildren<UpgradeInfo>(true));
    }
}

void UpgradeCharacters::SetListener() {
    const SaveData* save = SaveData::Instance.get();
    if (!save) {
        engine::Debug::LogError("Upgrade screen: the saved progress is not loaded.");
        return;
    }
    for (size_t k = 0; k < ClassButtons.size(); ++k) {
        engine::Button* button = ClassButtons[k].Get();
        if (k >= save->CharacterIDs.size()) {
            // The saved list is short (it is filled when the game starts): nothing to buy here.
            engine::Debug::LogError("Upgrade screen: the saved character list has no entry " +
                                    std::to_string(k) + ".");
            if (button) button->interactable = false;
            continue;
        }
        const int b = save->CharacterIDs[k].CharacterID;
        const int c = save->CharacterIDs[k].UpgradeID;
        if (button) {
            engine::Text* label = UpgradeLogic::LabelOf(button);
            if (GameMeta::IsUpgradeAvailable(b)) {
                if (const auto next = GameMeta::GetCharacterMeta(b, c + 1); next && label)
                    label->text = std::to_string(next->CharacterAttributes->GemsPrice);
                if (UpgradeLogic* logic = upgrade.Get())
                    logic->AddListener(button, b, c, GemsText.Get(), button);
            } else {
                button->interactable = false;
                if (label) label->text = UpgradeLogic::kMax;
            }
        }
        // Set whether or not a level is left to buy, because the panel's own OnStart reads both
        // values to fill its texts.
        if (UpgradeInfo* info = Info[k].Get()) {
            info->characterId = b;
            info->upgradeid = c;
        }
    }
}

}  // namespace game
