// A small battlefield for the grid and layout tests: the units test world, a catalogue of four
// characters whose police and mob templates are told apart by name, a cell template with a
// renderer, saved progress in a temporary folder, and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/Template.h"
#include "engine/data/Files.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/CellInfo.h"
#include "game/placement/LevelManager.h"
#include "game/state/SaveData.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/UnitsTestWorld.h"

namespace placement_test {

inline constexpr const char* kPolice = "fixture_police";
inline constexpr const char* kMob = "fixture_mob";
inline constexpr const char* kCell = "fixture_cell";

// Character i at upgrade k: health 100 + 10i + 1000k, range 40 + 4k, speed 2 + i.
inline std::shared_ptr<game::GameMetaAsset> FixtureCatalogue() {
    // The templates must be registered before this runs, since each entry stores the result of a
    // lookup by name. As an example, character 2 at upgrade 1 has health 100 + 20 + 1000 = 1120,
    // range 44 and speed 4.
    auto asset = std::make_shared<game::GameMetaAsset>();
    for (int i = 0; i < 4; ++i) {
        game::GameMetaData e;
        e.CharacterName = "Character " + std::to_string(i);
        e.CharacterType = game::CharacterTypes::Melee;
        e.TemplateTeamA = engine::Templates::Find(kPolice);
        e.TemplateTeamB = engine::Templates::Find(kMob);
        for (int k = 0; k < 3; ++k) {
            game::CharacterAttribute a;
            a.Health = 100.0f + 10.0f * i + 1000.0f * k;
            a.Damage = 5.0f + i;
            a.Speed = 2.0f + i;
            a.AttackRange = 40.0f + 4.0f * k;
            a.AttackDelay = 3.0f + k;
            // The price depends on the character alone, not on the upgrade: 50, 60, 70 and 80
            // coins for ids 0 to 3. The level checker's tests count on these sums.
            a.CoinsPrice = 50 + 10 * i;
            e.CharacterAttributes.push_back(a);
        }
        asset->MetaData.push_back(e);
    }
    return asset;
}

inline void RegisterFixtureTemplates() {
    units_test::RegisterTestTemplates();
    // Both names build the same melee unit; only the name under which a template was registered
    // tells the two sides apart.
    for (const char* name : {kPolice, kMob})
        engine::Templates::Register(name, [](engine::GameObject& root) {
            // This lookup runs each time a unit is built, not at registration, so "test_melee"
            // must still be registered then.
            engine::Templates::Find("test_melee").recipe()->Build(root);
        });
    engine::Templates::Register(kCell, [](engine::GameObject& root) {
        root.AddComponent<engine::MeshFilter>(engine::PrimitiveType::Cube);
        root.AddComponent<engine::MeshRenderer>();
        root.AddComponent<game::CellInfo>();
    });
}

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, so that the save data made next already works with the temporary folder.
        engine::DataFolder::SetPath(folder_.path());
        game::SaveData::Instance = std::make_unique<game::SaveData>();
        // Has to precede FixtureCatalogue() below, which finds the templates by name.
        RegisterFixtureTemplates();
        world_.emplace();
        game::GameMeta::SetInstance(FixtureCatalogue());
        m1_ = engine::Material::Create({1, 0, 0, 1}, "M1");
        m2_ = engine::Material::Create({0, 0, 1, 1}, "M2");
    }
    void TearDown() override {
        // The world goes first, while the catalogue and the save data its objects may use still
        // exist.
        world_.reset();
        game::GameMeta::SetInstance(nullptr);
        game::SaveData::Instance.reset();
        engine::DataFolder::ResetPath();
    }

    // A layout component over a 3 x 4 enemy grid (offset 2) holding `levels`.
    game::LevelManager* MakeLayout(std::vector<game::TotalLevels> levels,
                                   std::vector<char> delimiters = {','}) {
        // The returned component belongs to the "LevelManager" object, so a test must not delete
        // it or use it once TearDown has dropped the world.
        engine::GameObject* grid = engine::GameObject::Create("GridB");
        grid->transform()->SetPosition({10.0f, 0.0f, 20.0f});
        engine::GameObject* parent = engine::GameObject::Create("ParentTeamB");
        engine::GameObject* go = engine::GameObject::Create("LevelManager");
        auto* layout = go->AddComponent<game::LevelManager>();
        // Size, spacing and cell template have to be set before GenerateGrid, which takes only the
        // grid object and the two materials. 3 rows of 4 columns give cell indices 0 to 11.
        layout->Rows = 3;
        layout->Columns = 4;
        layout->CellOffset = layout->CellOffsetZ = 2;
        layout->Cell = engine::Templates::Find(kCell);
        layout->GenerateGrid(grid, m1_, m2_);
        layout->GridB = grid;
        layout->ParentTeamB = parent;
        layout->Levels = std::move(levels);
        layout->DelimiterChars = std::move(delimiters);
        layout->Source = "levels.json";
        return layout;
    }

    // Gives one entry for each child of ParentTeamB, in child order. Children already marked for
    // destruction are not filtered out.
    std::vector<game::NPCBehaviour*> EnemyUnits(const game::LevelManager* layout) const {
        std::vector<game::NPCBehaviour*> out;
        for (engine::Transform* t : layout->ParentTeamB->transform()->children())
            out.push_back(t->gameObject()->GetComponent<game::NPCBehaviour>());
        return out;
    }

    const test_support::TempDataFolder folder_{"place"};
    // Optional, so that SetUp can build the world after the templates are registered and TearDown
    // can end it before the shared state is cleared.
    std::optional<units_test::World> world_;
    std::shared_ptr<engine::Material> m1_, m2_;
    engine::LogCapture log_;
};

}  // namespace placement_test
