/*
 * Keeps the panel's visibility tied to the saved TeamSelected flag, checked on creation and again
 * once the save is loaded.
 */
#include "game/frontend/TeamSelection.h"

#include "engine/core/GameObject.h"
#include "game/state/GameManager.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

void TeamSelection::ShowIfUnchosen() {
    // A missing record counts as unchosen, so the panel shows.
    const bool chosen = SaveData::Instance && SaveData::Instance->TeamSelected;
    gameObject()->SetActive(!chosen);
}

void TeamSelection::OnCreate() {
    ShowIfUnchosen();
}

void TeamSelection::OnStart() {
    Tarn_SaveLoad::LoadWhenProcessBegins(GameManager::Instance().Initialized);
    ShowIfUnchosen();
}

void TeamSelection::SetTeam(bool USPolice) {
    if (!SaveData::Instance) return;
    SaveData::Instance->Type = USPolice ? TeamType::USPolice : TeamType::Mob;
    SaveData::Instance->TeamSelected = true;
    // Both fields are set before this call, so the file receives them together.
    Tarn_SaveLoad::SaveProgress();
    gameObject()->SetActive(false);
}

}  // namespace game
