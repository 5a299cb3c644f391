/*
 * Pairs the buttons of the roster tabs with the player's saved characters. OnStart walks the tabs
 * in order and hands them to FillTab, which has the tab create its buttons, takes the ids from
 * SaveData and finds the icon through IconName. The saved progress must be loaded before OnStart
 * runs, or the fill ends at the first tab. Objs, indices, b and c are working members overwritten
 * as the fill moves on, so they hold nothing lasting.
 */
#include "game/placement/ButtonsInstantiateManager.h"

#include "engine/core/Debug.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/ClassContainer.h"
#include "game/placement/InstantiateButtons.h"
#include "game/placement/ShowImageOnButtons.h"
#include "game/state/SaveData.h"

namespace game {

namespace {

// The catalogue's icon name of character `id` for the player's faction ("" when there is none).
std::string IconName(const SaveData& save, int id, const std::string& previous) {
    const std::vector<GameMetaData>& list = GameMeta::GetMetaList();
    // An id outside the list, or a faction other than the two below, keeps the name passed in as
    // `previous`.
    if (id < 0 || id >= static_cast<int>(list.size())) return previous;
    const GameMetaData& entry = list[static_cast<size_t>(id)];
    if (save.Type == TeamType::USPolice) return entry.IconTeamA;
    if (save.Type == TeamType::Mob) return entry.IconTeamB;
    return previous;
}

}  // namespace

void ButtonsInstantiateManager::OnStart() {
    Container = GetComponent<ClassContainer>();
    for (const engine::Ref<InstantiateButtons>& tab : AllPanels) {
        if (!tab) continue;
        // A false result ends the whole fill, so the tabs after the faulty one are not reached; an
        // empty slot is merely skipped.
        if (!FillTab(*tab)) return;
    }
}

bool ButtonsInstantiateManager::FillTab(InstantiateButtons& tab) {
    SaveData* save = SaveData::Instance.get();
    if (!save) {
        engine::Debug::LogError("The roster cannot be filled before the saved progress is loaded.");
        return false;
    }
    Objs = tab.InitiateObjects();
    // Copied only after the buttons are made, because indices[j] has to describe Objs[j].
    indices = tab.index;
    engine::Debug::Log(std::to_string(indices.size()) + "   " + std::to_string(Objs.size()));
    const bool epic = tab.type == CharacterTypes::Epic;
    for (size_t j = 0; j < Objs.size(); ++j) {
        auto* button = Objs[j]->GetComponent<ShowImageOnButtons>();
        if (!button) {
            engine::Debug::LogError("Roster button \"" + Objs[j]->name +
                                    "\" has no ShowImageOnButtons; check the button template.");
            return false;
        }
        if (epic) {
            // Tested per button: with 3 saved epics and 5 buttons, buttons 0 to 2 are filled and j
            // = 3 stops the fill.
            if (j >= save->EpicCharacters.size()) {
                engine::Debug::LogError(
                    "The saved epic characters hold " +
                    std::to_string(save->EpicCharacters.size()) + " entries, the Epic tab has " +
                    std::to_string(Objs.size()) +
                    " buttons; synchronise the saved lists with the catalogue.");
                return false;
            }
            b = save->EpicCharacters[j].CharacterID;
            button->UpgradeId = 0;
            button->x = static_cast<int>(j);
            button->Locked = Locked;
        } else {
            // Regular buttons go through the catalogue index: with indices {0, 4} the second
            // button takes CharacterIDs[4], not CharacterIDs[1].
            const int at = indices[j];
            if (at < 0 || at >= static_cast<int>(save->CharacterIDs.size())) {
                engine::Debug::LogError("The saved characters hold " +
                                        std::to_string(save->CharacterIDs.size()) +
                                        " entries, the roster needs entry " + std::to_string(at) +
                                        "; synchronise the saved lists with the catalogue.");
                return false;
            }
            b = save->CharacterIDs[static_cast<size_t>(at)].CharacterID;
            c = save->CharacterIDs[static_cast<size_t>(at)].UpgradeID;
            button->UpgradeId = c;
        }
        button->pictureName = IconName(*save, b, button->pictureName);
        button->picture = CatalogueAssets::FindIcon(button->pictureName);
        button->characterId = b;
        button->specification = specification;
    }
    return true;
}

}  // namespace game
