// InstantiateButtons: one roster tab. It makes one button per catalogue character of its class,
// in catalogue order, as children of its own object; each button is named "Roster_" and the
// character's name without spaces, so scripts and tests find it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "game/state/CatalogueRecords.h"

namespace game {

class InstantiateButtons : public engine::Behaviour {
public:
    CharacterTypes type = CharacterTypes::Ranged;
    engine::Template ButtonTemplate;
    std::vector<GameMetaData> GameMetaList;  // the catalogue list, cached on the first fill
    std::vector<int> index;                  // catalogue index of each button, in button order

    // Creates the tab's buttons and returns them in catalogue order.
    std::vector<engine::GameObject*> InitiateObjects();

    // "Roster_" + the name with its blanks removed.
    static std::string ButtonName(const std::string& characterName);
};

}  // namespace game
