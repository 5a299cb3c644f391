/*
 * Turns the text layout of the current level into enemy units standing on the cells of the enemy
 * grid. On creation the component gives NPCManager a callback that builds the army through the
 * registered instance, and fills its own grid when it has a parent for one. The build first checks
 * the level number and the saved faction, then takes the entries in order and checks each one
 * before its unit is made.
 */
#include "game/placement/LevelManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "game/battle/NPCManager.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/AttributesSetter.h"
#include "game/placement/LayoutEntry.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"

namespace game {

void LevelManager::OnCreate() {
    if (!instance_) instance_ = this;
    // The callback looks up the instance when it runs and captures no pointer, so with no layout
    // component registered it does nothing.
    NPCManager::InstallEnemyArmyLayout([] {
        if (LevelManager* layout = Instance()) layout->InstantiateLevel();
    });
    if (ParentB) GenerateGrid(ParentB.Get(), TeamAM1, TeamAM2);
}

int LevelManager::GenerateGrid(engine::GameObject* parentObj,
                               const std::shared_ptr<engine::Material>& m1,
                               const std::shared_ptr<engine::Material>& m2) {
    return GenerateGridCells(Settings(), Cell, parentObj, m1, m2, true, "LevelManager");
}

int LevelManager::InstantiateLevel() {
    const int levelNumber = GameManager::Instance().CurrentLevel;
    const std::string where = Source + ": level " + std::to_string(levelNumber);
    if (levelNumber < 1 || levelNumber > static_cast<int>(Levels.size())) {
        engine::Debug::LogError(where + " has no layout (the data holds levels 1 to " +
                                std::to_string(Levels.size()) + "); no enemy army is made.");
        return 0;
    }
    if (!SaveData::Instance) {
        engine::Debug::LogError(where +
                                ": the saved progress is not loaded, so the player's "
                                "faction is unknown; no enemy army is made.");
        return 0;
    }
    const TeamType faction = SaveData::Instance->Type;
    // Only these two factions have an opposing side to take templates from; for any other the army
    // stays empty, without a message.
    if (faction != TeamType::USPolice && faction != TeamType::Mob) return 0;
    const std::string delimiters(DelimiterChars.begin(), DelimiterChars.end());
    const std::vector<GameMetaData>& catalogue = GameMeta::GetMetaList();
    engine::Transform* grid = GridB ? GridB->transform() : nullptr;
    // Without an enemy grid the count is 0, so the cell check below refuses the entry before
    // `grid` is dereferenced.
    const int cellCount = grid ? grid->childCount() : 0;
    engine::Transform* parent = ParentTeamB ? ParentTeamB->transform() : nullptr;

    // Levels count from 1 and the vector from 0, so level 1 reads element 0; the range check above
    // keeps the subtraction from going below 0.
    const std::vector<std::string>& entries = Levels[static_cast<size_t>(levelNumber - 1)].Levels;
    int made = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string entryWhere =
            where + ", entry " + std::to_string(i + 1) + " \"" + entries[i] + "\": ";
        // Logs the reason with the entry's position counted from 1 and returns the units made so
        // far, so each check can end the build in one statement. A fault in entry 3 returns 2,
        // since both earlier entries made their unit.
        auto stop = [&](const std::string& why) {
            engine::Debug::LogError(entryWhere + why + "; the layout stops here (" +
                                    std::to_string(made) + " units made).");
            return made;
        };
        LayoutEntry e;
        std::string error;
        if (!ParseLayoutEntry(entries[i], delimiters, e, error)) return stop(error);
        if (e.CharacterId < 0 || e.CharacterId >= static_cast<int>(catalogue.size()))
            return stop("character id " + std::to_string(e.CharacterId) +
                        " is not in the catalogue (" + std::to_string(catalogue.size()) +
                        " characters)");
        const GameMetaData& character = catalogue[static_cast<size_t>(e.CharacterId)];
        if (e.UpgradeId < 0 ||
            e.UpgradeId >= static_cast<int>(character.CharacterAttributes.size()))
            return stop("upgrade id " + std::to_string(e.UpgradeId) + " does not exist for " +
                        character.CharacterName);
        if (e.CellIndex < 0 || e.CellIndex >= cellCount)
            return stop("cell index " + std::to_string(e.CellIndex) +
                        " is outside the enemy grid (" + std::to_string(cellCount) + " cells)");
        // The enemy always wears the other faction's look.
        const engine::Template& unitTemplate =
            faction == TeamType::Mob ? character.TemplateTeamA : character.TemplateTeamB;
        if (!unitTemplate)
            return stop(character.CharacterName + " has no unit template for the enemy faction");
        const engine::Vector3 at =
            grid->GetChild(e.CellIndex)->position() + engine::Vector3(0.0f, 2.0f, 0.0f);
        engine::GameObject* unit =
            engine::Instantiate(unitTemplate, at, engine::Quat::Identity(), parent, e.UpgradeId);
        if (!unit) return stop("the unit could not be made");
        // The ids and the team have to be on the setter before the unit initialises, so they are
        // written straight after creation. Only ids are handed over here, no stats; a template
        // without a setter gets one, so that the ids have a place to go.
        AttributesSetter* setter = unit->GetComponent<AttributesSetter>();
        if (!setter) setter = unit->AddComponent<AttributesSetter>();
        setter->AlreadyPlaced = true;
        setter->Team = NPCTeams::TeamB;
        setter->characterID = e.CharacterId;
        setter->upgradeID = e.UpgradeId;
        ++made;
    }
    return made;
}

}  // namespace game
