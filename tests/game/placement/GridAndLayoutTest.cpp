// Placement grids (shape, positions, checkerboard), layout entries (format, faction templates,
// errors that stop the layout) and the stat hand-over of layout and placement units.
#include <cmath>

#include "game/placement/AttributesSetter.h"
#include "game/placement/LayoutEntry.h"
#include "game/state/GameManager.h"
#include "game/units/NPCMovement.h"
#include "tests/game/placement/PlacementFixture.h"

using namespace game;
using placement_test::PlacementTest;

namespace {

// One grid setup with the cells it should yield. RowXs and ColumnZs hold the expected local
// positions, and Cells is the product of their sizes, so a grid without cells leaves both empty.
struct GridCase {
    float Rows, Columns, CellOffset, CellOffsetZ;
    int Cells;
    std::vector<float> RowXs;     // local x of the rows
    std::vector<float> ColumnZs;  // local z of one row's columns
};

}  // namespace

// The expected columns run from z = 0 in steps of CellOffsetZ while z stays below Columns *
// CellOffset. With 4 columns and offset 2 the bound is 8: steps of 2 give 0, 2, 4, 6, and z = 8
// itself is left out because the comparison is strict. Column count and spacing are therefore
// independent: steps of 3 leave three cells where Columns says 4.
TEST_F(PlacementTest, GridShapesFollowTheStrictFloatLoops) {
    const GridCase cases[] = {
        {3, 4, 2, 2, 12, {0, 2, 4}, {0, 2, 4, 6}},
        {1, 4, 2, 1, 8, {0}, {0, 1, 2, 3, 4, 5, 6, 7}},  // bound 8 in steps of 1
        {1, 4, 2, 3, 3, {0}, {0, 3, 6}},                 // bound 8 in steps of 3
        {0, 4, 2, 2, 0, {}, {}},                         // no rows
        {2, 0, 2, 2, 0, {}, {}},                         // rows without cells
        {2, 4, 2, 0, 0, {}, {}},                         // columns would never end: refused
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.Rows << "x" << c.Columns << " @" << c.CellOffset << "/" << c.CellOffsetZ);
        engine::GameObject* parent = engine::GameObject::Create("Grid");
        // Tag and layer are set before generation, because the cells are expected to take both
        // over from their parent.
        parent->tag = "TeamB";
        parent->SetLayer(13);
        const GridSettings s{c.Rows, c.Columns, c.CellOffset, c.CellOffsetZ};
        const int made = GenerateGridCells(s, engine::Templates::Find(placement_test::kCell),
                                           parent, m1_, m2_, false, "test");
        // Stops here on a wrong count, since the loop below would otherwise index children that do
        // not exist.
        ASSERT_EQ(made, c.Cells);
        ASSERT_EQ(parent->transform()->childCount(), c.Cells);
        // This is 0 for the empty grids; the divisions below are not reached then, as Cells is 0
        // too.
        const size_t perRow = c.ColumnZs.size();
        for (int i = 0; i < c.Cells; ++i) {
            const engine::Transform* cell = parent->transform()->GetChild(i);
            // Children are stored row by row. In the 3x4 grid, child 5 is 5 / 4 = row 1 and 5 % 4
            // = column 1, so x = 2 and z = 2.
            EXPECT_FLOAT_EQ(cell->localPosition().x, c.RowXs[static_cast<size_t>(i) / perRow]);
            EXPECT_FLOAT_EQ(cell->localPosition().z, c.ColumnZs[static_cast<size_t>(i) % perRow]);
            EXPECT_EQ(cell->gameObject()->tag, "TeamB");
            EXPECT_EQ(cell->gameObject()->layer(), 13);
        }
    }
    // Comes from the last case: a step of 0 would keep z below the bound forever, so the settings
    // are refused with an error and 0 cells instead of looping.
    EXPECT_TRUE(
        log_.Contains("test: grid settings make no grid under \"Grid\": CellOffsetZ must "
                      "be above 0 (columns would never end).",
                      engine::LogLevel::Error));
}

TEST_F(PlacementTest, CellsAlternateMaterialsAndTheLayoutGridIsHidden) {
    LevelManager* layout = MakeLayout({});
    engine::Transform* grid = layout->GridB->transform();
    ASSERT_EQ(grid->childCount(), 12);
    auto material = [&](int i) {
        return grid->GetChild(i)
            ->gameObject()
            ->GetComponent<engine::MeshRenderer>()
            ->sharedMaterial();
    };
    EXPECT_EQ(material(0), m2_);  // row 0, column 0
    EXPECT_EQ(material(1), m1_);
    // Follows row + column, not the child index: index 4 is even like index 0, yet row 1, column 0
    // sums to 1 and gets the odd material. Alternating by index would give stripes in a grid four
    // cells wide.
    EXPECT_EQ(material(4), m1_);  // row 1, column 0
    EXPECT_EQ(material(5), m2_);  // row 1, column 1 at (2, 0, 2)
    EXPECT_FLOAT_EQ(grid->GetChild(5)->localPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(grid->GetChild(5)->localPosition().z, 2.0f);
    // Hidden cells keep their place as children, so layout entries can still address them by index
    // and take their positions.
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(grid->GetChild(i)->gameObject()->activeSelf());
}

// Either separator may end a field, and blanks around a number are dropped. Two separators in a
// row enclose an empty field instead of merging, so "1,,0" has its three fields and fails on the
// number, not on the count.
TEST(LayoutEntry, FieldsSplitAtEverySeparatorAndReadAsWholeNumbers) {
    struct Case {
        const char* Text;
        bool Ok;
        LayoutEntry Want;
        const char* Error;
    } cases[] = {
        {"12,3,2", true, {12, 3, 2}, ""},
        {" 12 ; 3 ,2 ", true, {12, 3, 2}, ""},
        {"1,2,0,99", true, {1, 2, 0}, ""},  // later fields ignored
        {"1,2", false, {}, "needs three fields"},
        {"1,,0", false, {}, "character id \"\" is not a whole number"},
        {"1,2,x", false, {}, "upgrade id \"x\" is not a whole number"},
        {"a,2,0", false, {}, "cell index \"a\" is not a whole number"},
        {"1,2.5,0", false, {}, "character id \"2.5\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        LayoutEntry e;
        std::string error;
        ASSERT_EQ(ParseLayoutEntry(c.Text, ",;", e, error), c.Ok) << error;
        if (c.Ok) {
            EXPECT_EQ(e.CellIndex, c.Want.CellIndex);
            EXPECT_EQ(e.CharacterId, c.Want.CharacterId);
            EXPECT_EQ(e.UpgradeId, c.Want.UpgradeId);
        } else {
            // Error is matched as a part of the message, so a case may give just its beginning.
            EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        }
    }
}

TEST_F(PlacementTest, ALayoutEntryMakesTheCatalogueCharacterTwoUnitsAboveItsCell) {
    // Cell 11 is the last of the 12. The second entry uses the other separator and carries a
    // fourth field, which is ignored.
    LevelManager* layout = MakeLayout({{"Level 1", {"11,3,2", "5;1;0;7"}}}, {',', ';'});
    EXPECT_EQ(layout->InstantiateLevel(), 2);
    // The units initialise during this frame; stats read before it would not yet be the final
    // ones.
    world_->Frames(1);
    const std::vector<NPCBehaviour*> units = EnemyUnits(layout);
    ASSERT_EQ(units.size(), 2u);
    NPCBehaviour* unit = units[0];
    const engine::Vector3 cell = layout->GridB->transform()->GetChild(11)->position();
    EXPECT_FLOAT_EQ(unit->transform()->position().x, cell.x);
    EXPECT_FLOAT_EQ(unit->transform()->position().y, cell.y + 2.0f);
    EXPECT_FLOAT_EQ(unit->transform()->position().z, cell.z);
    EXPECT_EQ(unit->CharacterId, 3);
    EXPECT_EQ(unit->UpgradeId, 2);
    EXPECT_EQ(unit->Team, NPCTeams::TeamB);
    EXPECT_FLOAT_EQ(unit->Health, 100.0f + 30.0f + 2000.0f);
    EXPECT_FLOAT_EQ(unit->NPC_Mover->MoveSpeed, 5.0f);
    EXPECT_EQ(units[1]->CharacterId, 1);
    EXPECT_EQ(units[1]->UpgradeId, 0);
    // The enemy cells stay free: layout units are not placements.
    EXPECT_FALSE(layout->GridB->transform()
                     ->GetChild(11)
                     ->gameObject()
                     ->GetComponent<CellInfo>()
                     ->GetBoolOccupied());
}

TEST_F(PlacementTest, TheEnemyWearsTheOtherFactionsTemplate) {
    // The player's faction is set before the layout is built, and the enemy gets the opposite one:
    // a Mob player meets police, a USPolice player meets the mob.
    for (auto [faction, expected] : {std::pair{TeamType::Mob, placement_test::kPolice},
                                     std::pair{TeamType::USPolice, placement_test::kMob}}) {
        SaveData::Instance->Type = faction;
        LevelManager* layout = MakeLayout({{"Level 1", {"0,0,0"}}});
        ASSERT_EQ(layout->InstantiateLevel(), 1);
        EXPECT_EQ(EnemyUnits(layout)[0]->gameObject()->name, expected);
    }
}

// The bad entry sits between two good ones: one unit made shows both that the first is kept and
// that the third is not reached. Entries are counted from 1 in the message, cells and characters
// from 0, so 12 and 4 are the first values out of range.
TEST_F(PlacementTest, ABadEntryStopsTheLayoutAndKeepsEarlierUnits) {
    struct Case {
        const char* Bad;
        const char* Why;
    } cases[] = {
        {"1,x,0", "character id \"x\" is not a whole number"},
        {"1,2", "needs three fields (cell, character, upgrade) separated by one of \",\""},
        {"12,0,0", "cell index 12 is outside the enemy grid (12 cells)"},
        {"1,4,0", "character id 4 is not in the catalogue (4 characters)"},
        {"1,0,3", "upgrade id 3 does not exist for Character 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bad);
        // Cleared for each case, so that the count of one error below belongs to this entry alone.
        log_.Clear();
        LevelManager* layout = MakeLayout({{"Level 1", {"0,0,0", c.Bad, "2,0,0"}}});
        EXPECT_EQ(layout->InstantiateLevel(), 1);
        EXPECT_EQ(EnemyUnits(layout).size(), 1u);
        EXPECT_TRUE(log_.Contains("levels.json: level 1, entry 2 \"" + std::string(c.Bad) +
                                      "\": " + c.Why + "; the layout stops here (1 units made).",
                                  engine::LogLevel::Error));
        EXPECT_EQ(log_.CountLevel(engine::LogLevel::Error), 1);
    }
}

TEST_F(PlacementTest, ALevelWithoutLayoutIsAnErrorAndMakesNothing) {
    LevelManager* layout = MakeLayout({{"Level 1", {"0,0,0"}}});
    // Changed after the layout was built: the level is looked up when InstantiateLevel runs, and a
    // level beyond the data does not fall back to an existing one.
    GameManager::Instance().CurrentLevel = 2;
    EXPECT_EQ(layout->InstantiateLevel(), 0);
    EXPECT_TRUE(
        log_.Contains("levels.json: level 2 has no layout (the data holds levels 1 to 1); "
                      "no enemy army is made.",
                      engine::LogLevel::Error));
}

TEST_F(PlacementTest, TheCatalogueStatsArriveBeforeTheUnitInitialises) {
    LevelManager* layout = MakeLayout({{"Level 1", {"3,2,1"}}});
    ASSERT_EQ(layout->InstantiateLevel(), 1);
    world_->Frames(1);
    NPCBehaviour* unit = EnemyUnits(layout)[0];
    // Initialisation halves the range, copies the speed and registers the unit with its team:
    // all three show the catalogue values, so the hand-over came first.
    EXPECT_FLOAT_EQ(unit->AttackRange, 44.0f / 2.0f);
    EXPECT_FLOAT_EQ(unit->speed, 4.0f);
    EXPECT_EQ(world_->Manager()->TeamBCount, 1);
    EXPECT_EQ(world_->Manager()->TeamACount, 0);
}

// Placement writes its own numbers through the setter, and initialisation must work on those
// without putting catalogue stats in their place.
TEST_F(PlacementTest, APlacedUnitKeepsTheStatsPlacementWrote) {
    engine::GameObject* go = engine::Instantiate(engine::Templates::Find(placement_test::kPolice),
                                                 {0, 0, 0}, engine::Quat::Identity());
    auto* setter = go->AddComponent<AttributesSetter>();
    setter->characterID = 2;
    setter->upgradeID = 1;
    // Going by the checks below, the first four values are speed, damage, health and range, in
    // that order.
    setter->att = {6.0f, 7.0f, 345.0f, 30.0f, 4.0f, 0.0f};
    // Must come before the first frame: initialisation then halves the written range of 30 to 15
    // and copies the speed of 6.
    setter->OverwriteAttributes();
    world_->Frames(1);
    auto* unit = go->GetComponent<NPCBehaviour>();
    EXPECT_FLOAT_EQ(unit->Health, 345.0f);
    EXPECT_FLOAT_EQ(unit->Damage, 7.0f);
    EXPECT_FLOAT_EQ(unit->AttackRange, 15.0f);
    EXPECT_FLOAT_EQ(unit->speed, 6.0f);
    EXPECT_EQ(unit->CharacterId, 2);
    EXPECT_EQ(unit->UpgradeId, 1);
}
