// The placement screen of a battle scene: the placement controller (NPCSpawner) with its money and
// member labels, the roster (one tab per character class, a button per character) and the sliding
// specification panel, the "Locked" pop-up, and the add/remove and take-back buttons.
//
// Names, for scripts and tests: labels after the fields that hold them (TeamA_Price,
// TeamA_Members, TeamB_Price, TeamB_Members, damage, speed, health, damageRate,
// InstructionForSandBox), roster buttons "Roster_<CharacterName>" without blanks, tab buttons
// "Tab_<class>", their button rows "Row_<class>", buttons after the operation they call
// (RemoveAll, ToggleAdd), panels after their fields (SpecificationPanel, LockedMarker,
// LockedPopUp, SandboxModeTeamsTrack).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

class NPCManager;
class NPCSpawner;
class ButtonsInstantiateManager;
class ShowSpecificationOfArmyMan;

struct PlacementUiDesc {
    engine::Transform* Parent = nullptr;  // a screen-space canvas or a panel of one
    NPCManager* Manager = nullptr;        // its pop-ups are wired to the roster's panels
    std::vector<int> LevelCash;           // element n-1: level n
    std::vector<int> LevelSpawnNumber;
    uint32_t CellMask = 0xFFFFFFFFu;               // layers of the grid cells
    engine::Vector3 UnitOffset{0.0f, 0.0f, 0.0f};  // from a cell to the unit placed on it
    int SandboxUnitsPerTeam = 10;
};

struct PlacementUi {
    NPCSpawner* Spawner = nullptr;
    ButtonsInstantiateManager* Roster = nullptr;
    ShowSpecificationOfArmyMan* Specification = nullptr;
};

// Builds the placement screen (the roster fills on its first frame).
PlacementUi BuildPlacementUi(const PlacementUiDesc& desc);

// Registers the roster button template ("RosterButton"); idempotent.
void RegisterPlacementUiTemplates();

}  // namespace game
