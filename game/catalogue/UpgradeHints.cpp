// The two one-time hint pop-ups of the main menu.
#include "engine/core/GameObject.h"
#include "game/catalogue/UnlockEpicFirst.h"
#include "game/catalogue/UpgradeTroops.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

namespace {

// The menu that carries the hints loads the saved progress; without it a hint stays hidden.
SaveData* LoadedSave() {
    return SaveData::Instance.get();
}

}  // namespace

bool UpgradeTroops::ShouldShow() {
    const SaveData* save = LoadedSave();
    const GameManager& game = GameManager::Instance();
    // The record is tested first, so the later terms never read through a null pointer.
    return save && !game.Sandbox && game.CurrentLevel == kHintLevel && !save->UpgradeFirst;
}

void UpgradeTroops::OnCreate() {
    if (!ShouldShow()) gameObject()->SetActive(false);
}

void UpgradeTroops::OnStart() {
    // Tested again because the level, the sandbox flag or the record can have changed since
    // creation. This step can only hide the hint, never bring it back.
    if (!ShouldShow()) gameObject()->SetActive(false);
}

void UpgradeTroops::Yes() {
    if (SaveData* save = SaveData::Instance.get()) {
        // Set before saving, so the written progress already holds the answer.
        save->UpgradeFirst = true;
        Tarn_SaveLoad::SaveProgress();
    }
    // The hint closes even without a loaded record; only the recording depends on one.
    gameObject()->SetActive(false);
}

bool UnlockEpicFirst::ShouldShow() {
    const SaveData* save = LoadedSave();
    // The limit is inclusive: 500 gems show the hint, 499 do not.
    return save && !GameManager::Instance().Sandbox && save->Gems >= kHintGems && !save->FirstEpic;
}

void UnlockEpicFirst::OnCreate() {
    if (!ShouldShow()) gameObject()->SetActive(false);
}

void UnlockEpicFirst::OnStart() {
    if (!ShouldShow()) gameObject()->SetActive(false);
}

void UnlockEpicFirst::Yes() {
    if (SaveData* save = SaveData::Instance.get()) {
        save->FirstEpic = true;
        Tarn_SaveLoad::SaveProgress();
    }
    gameObject()->SetActive(false);
}

}  // namespace game
