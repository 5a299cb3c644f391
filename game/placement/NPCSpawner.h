// NPCSpawner: the placement controller of a battle scene. Between the scene's start and the Fight
// button the player builds the own army by touching grid cells: a touch on an empty cell places
// one unit of the character chosen in the roster, a touch on an occupied cell takes its unit back;
// holding and dragging repeats what the first cell decided on every further cell the finger
// crosses. A normal level limits team A by the level's unit count and cash; sandbox mode fills
// both teams, each up to its own count, and the money labels count what each army costs.
//
// The labels are the store: the money label holds one integer, the member label "placed/limit".
// Whenever the controller needs the budget or the member count it reads them back from the label
// texts, so what the player sees is always what the controller acts on. A label that is not in
// that form, a level without a cash or limit entry and a failed catalogue lookup are scene
// configuration faults: the operation stops before it changes anything, and the fault is logged
// once per controller (a drag would otherwise repeat it every frame).
//
// Mouse and touch are one primary pointer (the left button acts as the first finger); a second
// finger never starts a gesture. A press that lands on the interface (a roster button, the Fight
// button, a panel that blocks input) belongs to the interface and never places or removes a unit
// on the cell behind it; a drag that passes over the interface acts on no cell while it is there.
//
// Cost per frame while placing: one ray cast; per placed unit one template instantiation.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/units/NPCEnums.h"

namespace engine {
struct RaycastHit;
}

namespace game {

class CharacterMeta;

class NPCSpawner : public engine::Behaviour {
public:
    enum class PlacingType : int { OnePlane = 0, PerCell = 1 };
    enum class UpdateGUIType : int { Increment = 0, Decrement = 1 };
    enum class Team : int { TeamA = 0, TeamB = 1 };

    // The live controller of the loaded battle scene, or nullptr.
    static NPCSpawner* Instance() { return instance_.Get(); }

    PlacingType Placing = PlacingType::PerCell;
    engine::Ref<engine::GameObject> TeamAObjects, TeamBObjects;  // parents of placed units
    int sandboxNumberTeamA = 10, sandboxNumberTeamB = 10;        // sandbox team sizes [>= 0]
    int countA = 0, countB = 0;                                  // units the player placed per team
    engine::Ref<engine::Text> TeamA_Price, TeamB_Price;
    engine::Ref<engine::Text> TeamA_Members, TeamB_Members;
    engine::Ref<engine::GameObject> FullPanel;
    engine::Vector3 offset{0.0f, 0.0f, 0.0f};  // from a cell's position to its unit's, world units
    uint32_t Mask = 0xFFFFFFFFu;               // layers the touch ray can hit
    std::vector<int> LevelSpawnNumber;         // element n-1: most player units of level n
    std::vector<int> LevelCash;                // element n-1: starting cash of level n
    engine::Ref<engine::GameObject> SandboxModeTeamA;
    engine::Ref<engine::GameObject> SandboxModeTeamsTrack;
    engine::Ref<engine::Text> InstructionForSandBox;
    engine::Ref<engine::Image> AddRemoveButton;
    std::shared_ptr<engine::Sprite> Place, Remove;
    engine::Ref<engine::GameObject> InButton, OutButton;
    bool CanAdd = true;
    bool UsingUI = true;  // placement input is live only while set
    bool placing = false;
    bool removal = false;
    engine::Ref<engine::GameObject> Character;  // the unit placed last

    static constexpr const char* kSandboxInstruction = "SandBox";
    static constexpr float kPlacedYaw = -180.0f;  // placed units of both teams face this way

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    void OnCellPlacing(const engine::RaycastHit& hit);
    void OnCellRemoval(const engine::RaycastHit& hit);

    // Sandbox start labels of one team: money 0, members 0/that team's sandbox size.
    void UpdateGUI(engine::Text* Price, engine::Text* TeamMembers, Team team);
    // Level start labels: money `totalAmount`, members 0/`totalTeam`.
    void UpdateGUI(engine::Text* Price, engine::Text* TeamMembers, int totalAmount, int totalTeam);
    // One unit added to or taken from the labels at `MetaOfPlayer`'s price. False (logged) when
    // the labels are not in the protocol's form; they are then left as they were.
    bool UpdateGUI(engine::Text* Price, engine::Text* TeamMembers,
                   const CharacterMeta& MetaOfPlayer, UpdateGUIType GUIType, bool SandboxMode);

    // Hands the chosen character's stats, ids and team to a new unit before its first activation.
    void AssignCharacterProperties(engine::GameObject* Character, NPCTeams TeamFunc);
    void ClearScreen();
    // Takes back the player's whole army (both armies in sandbox mode) and refunds it.
    void RemoveAll();
    void ToggleAdd();
    void CheckCount();
    void ToggleUI();

    // RETRY's memory. RememberArmy writes the army standing on the grids (both in sandbox mode)
    // into GameManager::LastArmy, for this level and mode; the fight button calls it before the
    // fight. When GameManager::PlaceLastArmy is set and the army was placed for this level and
    // mode, the controller's start places it again, cell by cell and through the same gates as a
    // player's touches (cash, limits), a frame after the grids are made; the flag is then spent.
    void RememberArmy();
    void PlaceRememberedArmy();

    // --- the label protocol ---
    struct Members {
        int Placed = 0;
        int Limit = 0;
    };
    // "placed/limit", split at every run of non-digits; nothing unless the first two pieces are
    // whole numbers.
    static std::optional<Members> ReadMembers(const std::string& text);
    // One integer (blanks around it allowed), or nothing.
    static std::optional<int> ReadMoney(const std::string& text);

private:
    struct LabelState {
        int Money = 0;
        Members Count;
    };
    // Both labels of a team read back, or nothing with the fault logged.
    std::optional<LabelState> ReadLabels(engine::Text* Price, engine::Text* TeamMembers);
    // The level table's element for the current level, or nothing with the fault logged.
    std::optional<int> LevelValue(const std::vector<int>& table, const char* tableName);
    void PlaceOn(engine::GameObject* cell, NPCTeams team);
    // Refunds and removes the unit standing on `cell` (if any); false when a fault stopped it.
    bool TakeBack(engine::GameObject* cell, NPCTeams team);
    void ClearCells(engine::GameObject* grid, NPCTeams team,
                    const std::unordered_set<const engine::GameObject*>& removed);
    void LogOnce(const std::string& message);
    engine::Routine PlaceRememberedArmyLater();

    static inline engine::Ref<NPCSpawner> instance_;
    std::set<std::string> logged_;
};

}  // namespace game
