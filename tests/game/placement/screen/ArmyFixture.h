// A small battle field for the placement and roster tests: two 2 x 5 grids made by the battle
// manager's own generator, a camera looking down at them, the placement screen built by the same
// function the gameplay scene uses, and a catalogue of 16 regular characters and two epic ones.
// Input goes through the scripted player, so every press takes the real path: input service,
// interface, placement controller.
#pragma once

#include <sstream>
#include <string>

#include "content/PlacementUi.h"
#include "content/ScriptPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/battle/NPCManager.h"
#include "game/state/SaveData.h"

namespace army_test {

// Catalogue ids and prices of the characters the tests use.
inline constexpr int kRifle = 0;      // "Rifle Man", Ranged; prices 30 / 45 / 60 / 75 by level
inline constexpr int kSword = 1;      // "Sword Man", Melee; price 10
inline constexpr int kFree = 2;       // "Free Guy", Melee; price 0
inline constexpr int kDragon = 16;    // epic, locked
inline constexpr int kGiant = 17;     // epic, unlocked; level 0 price 200
inline constexpr int kGridLayer = 9;  // the cells' layer
inline constexpr int kCellsPerGrid = 10;
inline constexpr const char* kMobMarker = "MobTemplate";  // child of units of the team B template

// True when `unit` was built from the team B (Mob) template.
inline bool FromMobTemplate(engine::GameObject* unit) {
    for (engine::Transform* child : unit->transform()->children())
        if (child->gameObject()->name == kMobMarker) return true;
    return false;
}

struct FieldDesc {
    bool Sandbox = false;
    game::TeamType Faction = game::TeamType::USPolice;
    int RifleLevel = 0;     // saved upgrade id of the rifle man
    int SavedRegular = 16;  // entries of the saved regular character list
    int CurrentLevel = 1;
    std::vector<int> LevelCash{100};
    std::vector<int> LevelSpawnNumber{5};
};

class Field {
public:
    explicit Field(const FieldDesc& desc = {});
    ~Field();

    game::NPCManager* Manager() const { return manager_; }
    game::NPCSpawner* Spawner() const { return ui_.Spawner; }
    const game::PlacementUi& Ui() const { return ui_; }

    // Plays `script` to its end (at most `maxFrames`); the exit code of the scripted player.
    int Play(const std::string& script, int maxFrames = 3000);
    const std::string& Errors() const { return err_; }

    void Frames(int n);
    // Window pixel of cell `index` of grid 'A' or 'B'.
    engine::Vector2 CellPoint(char grid, int index) const;
    engine::GameObject* Cell(char grid, int index) const;
    std::string LabelText(const char* name) const;
    // Units under TeamAObjects / TeamBObjects that are not being destroyed.
    int PlacedUnits(char team) const;

private:
    game::NPCManager* manager_ = nullptr;
    game::PlacementUi ui_;
    std::string err_;
};

}  // namespace army_test
