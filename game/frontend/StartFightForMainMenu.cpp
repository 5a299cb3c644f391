/*
 * Starts the menu's background fight through the scene's battle manager, or logs an error and
 * leaves the menu without a fight.
 */
#include "game/frontend/StartFightForMainMenu.h"

#include "engine/core/Debug.h"
#include "game/battle/NPCManager.h"

namespace game {

void StartFightForMainMenu::OnStart() {
    NPCManager* manager = NPCManager::Instance();
    if (!manager) {
        engine::Debug::LogError(
            "StartFightForMainMenu found no battle manager; put an NPCManager in the menu scene.");
        return;
    }
    manager->StartBattleForMainMenu();
}

}  // namespace game
