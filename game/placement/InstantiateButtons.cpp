/*
 * Builds one roster tab by walking the catalogue, creating a button for each character of the
 * tab's type and recording which catalogue entry it came from.
 */
#include "game/placement/InstantiateButtons.h"

#include "engine/core/Debug.h"
#include "game/catalogue/GameMeta.h"

namespace game {

// Drops spaces and tabs only, so "Riot Cop" becomes "Roster_RiotCop".
std::string InstantiateButtons::ButtonName(const std::string& characterName) {
    std::string name = "Roster_";
    for (char ch : characterName)
        if (ch != ' ' && ch != '\t') name += ch;
    return name;
}

std::vector<engine::GameObject*> InstantiateButtons::InitiateObjects() {
    std::vector<engine::GameObject*> buttons;
    GameMetaList = GameMeta::GetMetaList();
    if (!ButtonTemplate) {
        engine::Debug::LogError("Roster tab \"" + gameObject()->name +
                                "\" has no button template; it stays empty.");
        return buttons;
    }
    for (size_t i = 0; i < GameMetaList.size(); ++i) {
        if (GameMetaList[i].CharacterType != type) continue;
        engine::GameObject* button = engine::Instantiate(ButtonTemplate, transform());
        if (!button) continue;
        button->name = ButtonName(GameMetaList[i].CharacterName);
        buttons.push_back(button);
        // Recorded only together with a button, so a character whose button could not be created
        // leaves no stray index.
        index.push_back(static_cast<int>(i));
    }
    return buttons;
}

}  // namespace game
