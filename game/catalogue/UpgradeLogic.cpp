/*
 * Sells character levels through button clicks. AddListener stores the owned level inside the
 * click action; Upgrade checks that level against the catalogue and the gems, changes the saved
 * record and the panel, and then calls AddListener again with the new level. The chain ends when
 * no upgrade is left and the button is disabled. Panels are found by position, through the Info
 * list of the current UpgradeCharacters screen.
 */
#include "game/catalogue/UpgradeLogic.h"

#include <string>

#include "engine/core/Debug.h"
#include "game/catalogue/GameMeta.h"
#include "game/catalogue/UpgradeCharacters.h"
#include "game/catalogue/UpgradeInfo.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

engine::Text* UpgradeLogic::LabelOf(engine::Button* button) {
    return button ? button->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
}

void UpgradeLogic::AddListener(engine::Button* tmpBtn, int characterId, int upgradeid,
                               engine::Text* Gems_Text, engine::Button* btn) {
    if (!tmpBtn) return;
    // The action keeps Refs and tests them at the click, so it does nothing if this object is gone
    // by then.
    engine::Ref<UpgradeLogic> self = this;
    engine::Ref<engine::Text> gems = Gems_Text;
    engine::Ref<engine::Button> target = btn;
    tmpBtn->onClick.AddListener([self, characterId, upgradeid, gems, target] {
        if (UpgradeLogic* logic = self.Get())
            logic->Upgrade(characterId, upgradeid, gems.Get(), target.Get());
    });
}

void UpgradeLogic::Upgrade(int characterId, int upgradeid, engine::Text* Gems_Text,
                           engine::Button* btn) {
    SaveData* save = SaveData::Instance.get();
    if (!save) {
        engine::Debug::LogError("Upgrade: the saved progress is not loaded.");
        return;
    }
    if (GameMeta::IsUpgradeAvailable(characterId)) {
        const int next = upgradeid + 1;
        const std::shared_ptr<CharacterMeta> nextMeta =
            GameMeta::GetCharacterMeta(characterId, next);
        // The 0 only fills in for a missing level, which the next test turns away before any
        // purchase.
        const int price = nextMeta ? nextMeta->CharacterAttributes->GemsPrice : 0;
        if (!nextMeta) {
            // The button's level and the saved level disagree beyond the catalogue: buy nothing.
            engine::Debug::LogError("Upgrade: character " + std::to_string(characterId) +
                                    " has no level " + std::to_string(next) + ".");
        } else if (save->Gems < price) {
            if (engine::GameObject* panel = NotEnoughGems.Get()) panel->SetActive(true);
        } else {
            UpgradeCharacters* screen = UpgradeCharacters::Instance();
            // No early exit: every entry with this id is raised, while the price is taken once,
            // after the loop.
            for (size_t k = 0; k < save->CharacterIDs.size(); ++k) {
                CharacterIdentification& owned = save->CharacterIDs[k];
                if (owned.CharacterID != characterId) continue;
                owned.UpgradeID = next;
                // Position k in the saved list is also the panel's position; a list longer than
                // the screen is allowed.
                if (screen && k < screen->Info.size())
                    if (UpgradeInfo* info = screen->Info[k].Get()) {
                        info->upgradeid = next;
                        info->UpdateData();
                    }
                // The pressed button: show the price of the level after this one (none once the
                // last level is bought) and re-bind it to buy that level.
                if (btn) {
                    // Two above the level owned before: going from level 0 to 1, the label now
                    // shows the price of level 2.
                    if (const auto after = GameMeta::GetCharacterMeta(characterId, upgradeid + 2))
                        if (engine::Text* label = LabelOf(btn))
                            label->text = std::to_string(after->CharacterAttributes->GemsPrice);
                    // Without this the old action would stay beside the new one, and one click
                    // would run Upgrade twice, once with an outdated level.
                    btn->onClick.RemoveAllListeners();
                    AddListener(btn, characterId, next, Gems_Text, btn);
                }
            }
            save->AddGems(-price);
            if (Gems_Text) Gems_Text->text = std::to_string(save->Gems);
        }
        // Asked again because the purchase above may have taken the last level.
        if (GameMeta::IsUpgradeAvailable(characterId)) {
            if (engine::AudioSource* fx = UpgradeFX.Get(); fx && UpgradeFXClip)
                fx->PlayOneShot(UpgradeFXClip);
        } else {
            if (engine::AudioSource* fx = MaxFX.Get(); fx && MaxFXClip) fx->PlayOneShot(MaxFXClip);
            if (btn) {
                btn->interactable = false;
                if (engine::Text* label = LabelOf(btn)) label->text = kMax;
            }
        }
    }
    // Reached after a refused purchase too; only a missing record returns earlier.
    Tarn_SaveLoad::SaveProgress();
}

}  // namespace game
