/*
 * Builds a whole placement screen in a headless engine and lets tests drive it frame by frame. The
 * Field constructor resets the game's global state, registers templates, installs a catalogue and
 * a save, and then creates camera, battle manager and interface on top of them. Play feeds a
 * script through the scripted player, while the query methods read the live scene afterwards.
 * Catalogue, save and game manager are global, so only one Field may exist at a time; its
 * destructor clears them for the next test.
 */
#include "ArmyFixture.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/AttributesSetter.h"
#include "game/placement/CellInfo.h"
#include "game/placement/NPCSpawner.h"
#include "game/state/GameManager.h"
#include "tests/support/UnitsTestWorld.h"

namespace army_test {

namespace {

// Every frame advances the same fixed time, so results don't depend on the machine's speed: 60
// frames are one second, and Play's default limit of 3000 frames is 50 seconds.
constexpr float kFrame = 1.0f / 60.0f;

// A test unit that takes placement's hand-over: the melee test unit with an AttributesSetter.
void RegisterTemplates() {
    units_test::RegisterTestTemplates();
    for (const char* name : {"placement_unit_a", "placement_unit_b"}) {
        // Each Field calls this function, so from the second one in a process on, the names may
        // already be taken.
        if (engine::Templates::Exists(name)) continue;
        const bool mob = std::string_view(name) == "placement_unit_b";
        engine::Templates::Register(name, [mob](engine::GameObject& root) {
            engine::Templates::Find("test_melee").recipe()->Build(root);
            root.AddComponent<game::AttributesSetter>();
            // Tells the two faction templates apart in the tests.
            if (mob) engine::GameObject::Create(kMobMarker, root.transform());
        });
    }
    if (!engine::Templates::Exists("placement_cell"))
        engine::Templates::Register("placement_cell", [](engine::GameObject& root) {
            root.AddComponent<game::CellInfo>();
            // With cells 2 units apart, a width of 1.8 leaves a gap of 0.2 between neighbouring
            // colliders, so a point midway between two cells hits neither.
            root.AddComponent<engine::BoxCollider>()->SetSize({1.8f, 0.1f, 1.8f});
        });
}

// `prices` also sets the number of upgrade levels, one for each entry. {200, 250} gives two
// levels, with health 100 and 110 and damage 12.5 and 13.5.
game::GameMetaData Character(const std::string& name, game::CharacterTypes type,
                             std::vector<int> prices) {
    game::GameMetaData d;
    d.CharacterName = name;
    d.CharacterType = type;
    std::string icon;
    // Drops spaces and lowers the letters, so "Rifle Man" gives "rifleman_police" and
    // "rifleman_mob".
    for (char ch : name)
        if (ch != ' ') icon += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    d.IconTeamA = icon + "_police";
    d.IconTeamB = icon + "_mob";
    d.TemplateTeamA = engine::Templates::Find("placement_unit_a");
    d.TemplateTeamB = engine::Templates::Find("placement_unit_b");
    for (size_t k = 0; k < prices.size(); ++k) {
        game::CharacterAttribute a;
        a.UpgradeLevel = static_cast<game::UpgradeLevels>(k);
        a.Health = 100.0f + 10.0f * static_cast<float>(k);
        a.Damage = 12.5f + static_cast<float>(k);
        a.Speed = 3.25f;
        a.AttackRange = 4.0f;
        a.AttackDelay = 1.5f;
        a.CoinsPrice = prices[k];
        d.CharacterAttributes.push_back(a);
    }
    return d;
}

// A character's id is its position in this list, so the order must agree with the constants in the
// header. Three named characters and 13 extras fill ids 0 to 15, which puts Dragon at 16 and Giant
// at 17.
std::shared_ptr<game::GameMetaAsset> Catalogue() {
    auto asset = std::make_shared<game::GameMetaAsset>();
    auto& list = asset->MetaData;
    list.push_back(Character("Rifle Man", game::CharacterTypes::Ranged, {30, 45, 60, 75}));
    list.push_back(Character("Sword Man", game::CharacterTypes::Melee, {10}));
    list.push_back(Character("Free Guy", game::CharacterTypes::Melee, {0}));
    const game::CharacterTypes others[] = {
        game::CharacterTypes::Cavalry, game::CharacterTypes::Heavy, game::CharacterTypes::Healer,
        game::CharacterTypes::Special};
    for (int i = 3; i < 16; ++i)
        list.push_back(Character("Extra " + std::to_string(i), others[i % 4], {50}));
    list.push_back(Character("Dragon", game::CharacterTypes::Epic, {300}));
    list.push_back(Character("Giant", game::CharacterTypes::Epic, {200, 250}));
    return asset;
}

engine::GameObject* GridParent(const char* name, const char* tag, float x) {
    engine::GameObject* grid = engine::GameObject::Create(name);
    grid->tag = tag;
    grid->SetLayer(kGridLayer);
    grid->transform()->SetPosition({x, 0.0f, 0.0f});
    return grid;
}

}  // namespace

Field::Field(const FieldDesc& desc) {
    EXPECT_FALSE(engine::Application::Start(engine::StartOptions{.headless = true, .window = {}}));
    // A fixed seed makes each test draw the same random numbers on every run.
    engine::Random::InitState(1);
    game::GameManager::ResetForTests();
    game::NPCManager::ResetInstanceForTests();
    // Templates come before the catalogue, because Character() looks them up by name.
    RegisterTemplates();
    game::GameMeta::SetInstance(Catalogue());
    auto save = std::make_unique<game::SaveData>();
    // Saves ids 0 to SavedRegular - 1 at upgrade 0. A value below 16 leaves the last regular
    // characters out of the save.
    for (int i = 0; i < desc.SavedRegular; ++i) save->CharacterIDs.emplace_back(i, 0);
    // Indexes the list directly, so SavedRegular must be at least 1.
    save->CharacterIDs[kRifle].UpgradeID = desc.RifleLevel;
    save->EpicCharacters = {{kDragon, false}, {kGiant, true}};
    save->Type = desc.Faction;
    game::SaveData::Instance = std::move(save);
    game::GameManager& gm = game::GameManager::Instance();
    gm.Sandbox = desc.Sandbox;
    gm.CurrentLevel = desc.CurrentLevel;

    // Team A's grid at x 0..2, z 0..8; team B's ten units further along x.
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    // CellPoint projects through Camera::main(), so the scene needs a main camera.
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({7.0f, 26.0f, -14.0f});
    cam->transform()->LookAt(engine::Vector3(7.0f, 0.0f, 4.0f));
    cam->AddComponent<engine::Camera>()->fieldOfView = 50.0f;

    engine::GameObject* go = engine::GameObject::Create("BattleManager");
    manager_ = go->AddComponent<game::NPCManager>();
    // 2 * 5 cells in each grid, which must stay equal to kCellsPerGrid.
    manager_->Rows = 2;
    manager_->Columns = 5;
    manager_->CellOffset = 2.0f;
    manager_->CellOffsetZ = 2.0f;
    manager_->Cell = engine::Templates::Find("placement_cell");
    // One object serves as both the grid and the manager's parent for that team.
    manager_->GridA = manager_->ParentA = GridParent("GridA", "TeamA", 0.0f);
    manager_->GridB = manager_->ParentB = GridParent("GridB", "TeamB", 10.0f);

    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    game::PlacementUiDesc ui;
    ui.Parent = canvas->transform();
    ui.Manager = manager_;
    ui.LevelCash = desc.LevelCash;
    ui.LevelSpawnNumber = desc.LevelSpawnNumber;
    // The same layer constant that GridParent sets, so that the screen's cell picking and the
    // grids agree.
    ui.CellMask = engine::LayerMask::Bit(kGridLayer);
    ui.UnitOffset = {0.0f, 0.5f, 0.0f};
    ui_ = game::BuildPlacementUi(ui);
    // Lets the new objects go through their first frames before a test looks at them.
    Frames(2);
}

Field::~Field() {
    // The engine stops first, while the catalogue and save that its objects use are still in
    // place.
    engine::Application::Shutdown();
    game::GameMeta::SetInstance(nullptr);
    game::SaveData::Instance.reset();
    game::GameManager::ResetForTests();
}

void Field::Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Frame(kFrame);
}

// A script that doesn't parse fails the test, returns -1 and leaves Errors() as the last play set
// it. When `maxFrames` runs out first, the result is the exit code the player has at that point.
int Field::Play(const std::string& script, int maxFrames) {
    std::string error;
    std::optional<game::Script> parsed = game::Script::Parse(script, &error);
    EXPECT_TRUE(parsed) << error;
    if (!parsed) return -1;
    std::ostringstream out, err;
    game::ScriptPlayer player(std::move(*parsed), out, err);
    for (int i = 0; i < maxFrames && !player.Finished(); ++i) {
        // Runs ahead of the frame, so the script's input is there when the engine processes that
        // same frame.
        player.BeforeFrame();
        engine::Engine::Get().Frame(kFrame);
    }
    err_ = err.str();
    return player.ExitCode();
}

// Any letter but 'A' means grid B. The index is the cell's place among the grid's children, and a
// missing grid or child gives null.
engine::GameObject* Field::Cell(char grid, int index) const {
    engine::GameObject* parent = grid == 'A' ? manager_->GridA.Get() : manager_->GridB.Get();
    engine::Transform* t = parent ? parent->transform()->GetChild(index) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// The cell must exist, as the result of Cell() is used without a null check. The depth in p.z is
// dropped.
engine::Vector2 Field::CellPoint(char grid, int index) const {
    engine::Vector3 p =
        engine::Camera::main()->WorldToScreenPoint(Cell(grid, index)->transform()->position());
    return {p.x, p.y};
}

std::string Field::LabelText(const char* name) const {
    std::optional<std::string> text = game::LabelTextOf(name);
    // A missing label comes back as readable text, so a failed comparison shows which name was not
    // found.
    return text ? *text : "<no label " + std::string(name) + ">";
}

int Field::PlacedUnits(char team) const {
    engine::GameObject* parent =
        team == 'A' ? ui_.Spawner->TeamAObjects.Get() : ui_.Spawner->TeamBObjects.Get();
    int n = 0;
    for (engine::Transform* child : parent->transform()->children())
        if (!child->gameObject()->IsDestroyRequested()) ++n;
    return n;
}

}  // namespace army_test
