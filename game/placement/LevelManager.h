// LevelManager: the level-layout component of a battle scene. It holds every level's enemy layout
// (text entries "cell, character, upgrade") and builds the current level's enemy army on the enemy
// grid: each unit from the enemy faction's catalogue template, its stats handed over from the
// catalogue through its AttributesSetter before it initialises.
//
// A bad entry (too few fields, a field that is no number, a character, upgrade or cell that does
// not exist, a character without a template) stops the layout there, with one error naming the
// data file, the level and the entry; the units of earlier entries stay.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "game/battle/PlacementGrid.h"

namespace engine {
class Material;
}

namespace game {

struct TotalLevels {
    std::string LevelNo;              // label; nothing reads it
    std::vector<std::string> Levels;  // layout entries, in creation order
};

class LevelManager : public engine::Behaviour {
public:
    // The first layout component created; a later one does not replace it.
    static LevelManager* Instance() { return instance_.Get(); }
    static void ResetInstanceForTests() { instance_.Reset(); }

    std::vector<char> DelimiterChars{','};
    engine::Ref<engine::GameObject> GridB;        // enemy cells, in child order
    engine::Ref<engine::GameObject> ParentTeamB;  // parent of the enemy units
    std::vector<TotalLevels> Levels;              // element n-1 is level n
    float Rows = 0.0f;
    float Columns = 0.0f;
    float CellOffset = 2.0f;
    float CellOffsetZ = 2.0f;
    engine::Template Cell;
    std::shared_ptr<engine::Material> TeamAM1, TeamAM2;
    engine::Ref<engine::GameObject> ParentB;  // this component's own grid, made on creation
    std::string Source = "level data";        // names the data file in messages

    GridSettings Settings() const { return {Rows, Columns, CellOffset, CellOffsetZ}; }

    // Fills `parentObj` with this component's grid; every cell inactive.
    int GenerateGrid(engine::GameObject* parentObj, const std::shared_ptr<engine::Material>& m1,
                     const std::shared_ptr<engine::Material>& m2);

    // Builds the enemy army of GameManager's CurrentLevel. Returns the number of units made.
    int InstantiateLevel();

    void OnCreate() override;

private:
    static inline engine::Ref<LevelManager> instance_;
};

}  // namespace game
