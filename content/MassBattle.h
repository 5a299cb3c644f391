// MASS BATTLE: a mode of its own for battles of thousands (up to kMassBattleMaxPerSide a side).
// The player picks characters and counts for each side, or paints them (a character, then a
// rectangle dragged on the side's half, filled at the formation spacing), picks the battlefield
// and a seed, and presses FIGHT; the battle is the gameplay scene's (battle camera, speed
// controls, last-kill camera, result panel with its chart), without budget or gems. Any
// catalogue character with unit templates may be used, owned or not: nothing is bought.
//
// Armies are shared as the battle command's army text ("Rifleman:500,Brawler@3:200"): the mode
// opens with `skirmish --scene MassBattle --army-a TEXT --army-b TEXT [--battlefield
// street|park|docks] [--seed N]` placed. Presets (three slots) are kept in the data folder in
// kMassBattlePresetFile, written whole through the crash-safe file write, as the save is.
//
// Placement: the counts stand in ranks of kMassRankWidth (a city battlefield: as wide as its
// lane) from the front line back, team A at negative z, team B at positive z, cells
// kMassSpacing apart; painted rectangles are filled in rows at the same spacing. The seed moves
// every unit a little off its cell, as the battle command does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/ArmyText.h"
#include "content/Battlefield.h"
#include "engine/core/Math.h"
#include "game/units/NPCEnums.h"

namespace engine {
class GameObject;
}

namespace game {

inline constexpr const char* kMassBattleSceneName = "MassBattle";
inline constexpr int kMassBattleMaxPerSide = 5000;
inline constexpr const char* kMassBattlePresetFile = "massbattle_presets.json";
inline constexpr int kMassBattlePresetSlots = 3;
inline constexpr float kMassSpacing = 2.0f;    // world units between cells
inline constexpr float kMassFrontGap = 18.0f;  // world units between the two front ranks
inline constexpr int kMassRankWidth = 60;      // cells per rank on the open field

// A painted rectangle: world x and z of two corners; filled at kMassSpacing.
struct MassArea {
    int CharacterId = 0;
    int UpgradeId = 0;  // 0 = level 1
    float X0 = 0, Z0 = 0, X1 = 0, Z1 = 0;
    bool operator==(const MassArea&) const = default;
};

struct MassArmy {
    std::vector<ArmyEntry> Ranks;  // counts, stood in ranks from the front line
    std::vector<MassArea> Areas;   // painted
    bool operator==(const MassArmy&) const = default;
};

struct MassBattleSetup {
    MassArmy A, B;
    std::optional<BattlefieldKind> Battlefield;  // none: the open field, sized to the armies
    uint32_t Seed = 1;
    bool operator==(const MassBattleSetup&) const = default;
};

// Units a rectangle holds at the formation spacing, and an army in all.
int AreaCount(const MassArea& area);
int ArmyCount(const MassArmy& army);
// The most units a side may hold on `battlefield` (a city lane holds fewer than the open field).
int MassBattleLimit(const std::optional<BattlefieldKind>& battlefield);

// Where each unit of `army` stands (cell centres, before the seed's jitter), in placement order:
// the ranks first, then the painted rectangles.
struct MassSlot {
    int CharacterId = 0, UpgradeId = 0;
    engine::Vector3 Position{0.0f};
};
std::vector<MassSlot> MassArmySlots(const MassArmy& army, NPCTeams team,
                                    const std::optional<BattlefieldKind>& battlefield);

// The army text of the ranks (names from the catalogue, "@level" when above 1).
std::string MassArmyText(const std::vector<ArmyEntry>& ranks);

// The setup the next MassBattle scene opens with (the command line, a preset, the last battle).
MassBattleSetup& PendingMassBattle();

// Checks a setup: every character playable, at most MassBattleLimit units a side, painted
// rectangles on their own side's half. False with the reason in `error`.
bool CheckMassBattle(const MassBattleSetup& setup, std::string& error);

// Presets in the data folder. Saving writes the whole file anew (crash-safe); loading an empty
// slot, a broken file or a preset that fails the check gives nullopt with the reason.
bool SaveMassBattlePreset(int slot, const MassBattleSetup& setup, std::string& error);
std::optional<MassBattleSetup> LoadMassBattlePreset(int slot, std::string& error);

// Builds the units of both sides (no battle started). Returns how many were built per side.
std::pair<int, int> SpawnMassBattle(const MassBattleSetup& setup);

// Registers the "MassBattle" scene.
void RegisterMassBattleScene();

}  // namespace game
