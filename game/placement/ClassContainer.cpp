/*
 * Wires each class button to open the specification panel for the saved character at its own
 * position.
 */
#include "game/placement/ClassContainer.h"

#include "engine/core/Debug.h"
#include "game/placement/ShowSpecificationOfArmyMan.h"
#include "game/state/SaveData.h"

namespace game {

void ClassContainer::SetListener() {
    SaveData* save = SaveData::Instance.get();
    for (size_t k = 0; k < ClassButtons.size(); ++k) {
        if (!ClassButtons[k]) continue;
        // Ends the loop instead of skipping, since later positions would be out of range too;
        // buttons already wired keep their listeners.
        if (!save || k >= save->CharacterIDs.size()) {
            engine::Debug::LogError("Class button " + std::to_string(k) +
                                    " has no saved character; synchronise the saved lists with "
                                    "the catalogue.");
            return;
        }
        const int id = save->CharacterIDs[k].CharacterID;
        const int upgrade = save->CharacterIDs[k].UpgradeID;
        engine::Ref<ShowSpecificationOfArmyMan> panel = specification;
        // Captures copies, so a click reads neither this component nor the save.
        ClassButtons[k]->onClick.AddListener([panel, id, upgrade] {
            if (panel) panel->ShowSpecification(id, upgrade);
        });
    }
}

}  // namespace game
