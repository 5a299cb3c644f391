/*
 * Assembles the gameplay scene in code and registers it, with its templates and sounds, under the
 * scene name. A GamePlayScene struct is passed from step to step: state and level data go in
 * first, then cameras and battlefield, then the two grids with the battle manager and level
 * layout, then the interface, music and action camera. Later steps read pointers that earlier ones
 * stored, so the build order matters. Grid geometry comes from one pose function, used both for
 * the real grid parents and for computing cell positions without creating objects.
 */
#include "content/GamePlayScene.h"

#include <string>

#include "content/Battlefield.h"
#include "content/CharacterTemplates.h"
#include "content/ShotsAndEffects.h"
#include "content/GameplayCameras.h"
#include "content/PlacementUi.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "game/battle/NPCManager.h"
#include "game/cameras/ActionCamera.h"
#include "game/cameras/CameraMovement.h"
#include "game/cameras/PlacementCamera.h"
#include "game/catalogue/GameMeta.h"
#include "game/frontend/AudioSettings.h"
#include "game/frontend/Tarn_GameController.h"
#include "game/placement/CellInfo.h"
#include "game/placement/LevelManager.h"
#include "game/state/GameManager.h"
#include "game/state/Scenes.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

namespace {

// Registration and the lookup in BuildGamePlayBattle share this key; the template must be
// registered before the scene is built.
constexpr const char* kCellTemplate = "grid_cell";
constexpr int kGridLayer = 13;  // in the placement ray mask; none of UI, TeamA, TeamB
// Grid settings when the level file cannot be read: the sandbox still has somewhere to place.
const GridSettings kFallbackGrid{5.0f, 8.0f, 2.0f, 2.0f};

void RegisterCellTemplate() {
    engine::Templates::Register(kCellTemplate, [](engine::GameObject& root) {
        // A thin tile a little above the ground, so it never flickers with it; its trigger
        // collider takes the placement touches without stopping anyone.
        engine::GameObject* tile = &root;
        // With cells spaced 2 units apart, a 1.9 wide tile leaves a 0.1 gap, so neighbouring cells
        // read as separate squares.
        tile->transform()->SetLocalScale({1.9f, 0.04f, 1.9f});
        tile->AddComponent<engine::MeshFilter>(engine::PrimitiveType::Cube);
        tile->AddComponent<engine::MeshRenderer>()->castShadows = false;
        auto* box = tile->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        root.AddComponent<CellInfo>();
    });
}

// A grid parent: rows run away from the centre line along its local x, columns across the field
// along its local z, so both armies face each other across the gap.
struct GridPose {
    engine::Vector3 Position;
    engine::Quaternion Rotation;
};

// Each grid's first row faces the centre line `gap` units away, centred across the field.
GridPose GridParentPose(const GridSettings& grid, float gap, bool enemySide) {
    // The width spans the first column's centre to the last's, so 8 columns spaced 2 apart give 7
    // * 2 = 14, not 16. A grid with no columns gets zero, since the subtraction would otherwise
    // make the width negative.
    const GridShape shape = ShapeOf(grid);
    const float width = shape.ColumnsPerRow > 0
                            ? static_cast<float>(shape.ColumnsPerRow - 1) * grid.CellOffsetZ
                            : 0.0f;
    // Yaw -90 turns local x to world +z and local z to world -x; yaw 90 the reverse.
    const float yaw = enemySide ? -90.0f : 90.0f;
    // The x sign is opposite to the direction in which the columns run. With a width of 14 the
    // enemy's columns start at x = 7 and run down to -7, while the player's start at -7 and run up
    // to 7. Changing a yaw without its x sign would push that grid off centre.
    return {{enemySide ? 0.5f * width : -0.5f * width, 0.02f, enemySide ? gap : -gap},
            engine::Quat::Euler(0.0f, yaw, 0.0f)};
}

// The tag and grid layer are set on the parent alone here. The pose goes on the parent too, so
// cells can be laid out by plain local offsets and still face the centre line.
engine::GameObject* MakeGridParent(const char* name, const char* tag, bool enemySide,
                                   const GridSettings& grid, float gap) {
    engine::GameObject* parent = engine::GameObject::Create(name);
    parent->tag = tag;
    parent->SetLayer(kGridLayer);
    const GridPose pose = GridParentPose(grid, gap, enemySide);
    parent->transform()->SetRotation(pose.Rotation);
    parent->transform()->SetPosition(pose.Position);
    return parent;
}

}  // namespace

// Returns world positions row by row, so cell (r, c) is at index r * ColumnsPerRow + c. It uses
// the same pose as MakeGridParent, which keeps the two in agreement as long as both get the same
// grid and gap.
std::vector<engine::Vector3> GridCellPositions(const GridSettings& grid, float gap,
                                               bool enemySide) {
    const GridShape shape = ShapeOf(grid);
    const GridPose pose = GridParentPose(grid, gap, enemySide);
    std::vector<engine::Vector3> cells;
    cells.reserve(static_cast<size_t>(shape.Cells()));
    for (int r = 0; r < shape.RowCount; ++r)
        for (int c = 0; c < shape.ColumnsPerRow; ++c) {
            // Rows move away from the centre on both sides: with a gap of 10 and a CellOffset of
            // 2, row 1 lies at z = 12 for the enemy and z = -12 for the player.
            const engine::Vector3 local(static_cast<float>(r) * grid.CellOffset, 0.0f,
                                        static_cast<float>(c) * grid.CellOffsetZ);
            cells.push_back(pose.Position + pose.Rotation * local);
        }
    return cells;
}

// Levels count from 1. Anything out of range goes to the last level, including numbers that are
// too low: with 9 levels, both 0 and 12 play level 9. Without level data there is no range to
// check, so the number comes back unchanged.
int ResolvePlayableLevel(const LevelsData* data, int asked) {
    if (!data || data->Levels.empty()) return asked;
    const int last = static_cast<int>(data->Levels.size());
    if (asked >= 1 && asked <= last) return asked;
    engine::Debug::LogError("Level " + std::to_string(asked) + " has no data in " + data->Source +
                            " (levels 1 to " + std::to_string(last) + "); playing level " +
                            std::to_string(last) + " instead.");
    return last;
}

void PrepareGamePlayState(GamePlayScene& scene) {
    GameManager& gm = GameManager::Instance();
    // The layout reads the player's faction and the catalogue: both before anything starts.
    if (!gm.Initialized) {
        Tarn_SaveLoad::LoadWhenProcessBegins(gm.Initialized);
        GameMeta::InitializeMetaList();
    }
    AudioSettings::ApplySaved();
    scene.Data = LevelDataLoader::Current();
    scene.Sandbox = gm.Sandbox;
    // The resolved number is written back to the GameManager, so the shared state and this scene
    // agree on the level being played. The record lookup below relies on it too.
    gm.CurrentLevel = ResolvePlayableLevel(scene.Data.get(), gm.CurrentLevel);
    scene.LevelNumber = gm.CurrentLevel;
    scene.Level = scene.Data ? scene.Data->Level(scene.LevelNumber) : nullptr;
}

// A battlefield name in the level record wins if it is recognised. An empty or unknown name, or a
// missing record, falls through to the level number: up to 3 is the street, 4 to 6 the park, 7 and
// above the docks.
BattlefieldKind GamePlayBattlefield(const LevelRecord* level, int levelNumber) {
    if (level && !level->Battlefield.empty())
        if (const std::optional<BattlefieldKind> kind = BattlefieldFromName(level->Battlefield))
            return *kind;
    // The setting escalates with the enemy: the street, then the park, then the docks.
    return levelNumber <= 3   ? BattlefieldKind::Street
           : levelNumber <= 6 ? BattlefieldKind::Park
                              : BattlefieldKind::Docks;
}

void BuildGamePlayEnvironment(GamePlayScene& scene) {
    engine::RenderSettings::ambientLight = engine::Color{0.45f, 0.47f, 0.55f, 1.0f};
    scene.Cameras = AddGameplayCameras();
    engine::Camera* lens = scene.Cameras.Lens;
    lens->clearFlags = engine::CameraClearFlags::Skybox;
    engine::AudioListener::Follow(lens->transform());
    scene.MainCamera = lens->gameObject();
    // The sandbox choice counts only in sandbox mode and only from 0 to 2, which keeps the cast
    // within the three battlefields. Any other value, such as -1, falls back to the level's own
    // battlefield.
    const int chosen = GameManager::Instance().SandboxBattlefield;
    const BattlefieldKind field = scene.Sandbox && chosen >= 0 && chosen <= 2
                                      ? static_cast<BattlefieldKind>(chosen)
                                      : GamePlayBattlefield(scene.Level, scene.LevelNumber);
    scene.Environment = BuildBattlefield(field);
    // Baking has to follow BuildBattlefield, so that the mesh is made with the battlefield already
    // in place.
    engine::NavMesh::Current().Bake();
    engine::GameObject::Create("SFXController");
}

void BuildGamePlayBattle(GamePlayScene& scene) {
    const GridSettings grid = scene.Data ? scene.Data->Grid : kFallbackGrid;
    const float gap = scene.Data ? scene.Data->GridGap : 10.0f;
    // BuildGamePlayPlacement later looks this layer up by name to set its cell mask; if the name
    // were not set by then, it would skip the mask.
    engine::LayerMask::SetLayerName(kGridLayer, "Grid");
    ConfigureCombatLayers();

    engine::GameObject* gridA = MakeGridParent("GridA", "TeamA", false, grid, gap);
    engine::GameObject* gridB = MakeGridParent("GridB", "TeamB", true, grid, gap);
    engine::GameObject* teamB = engine::GameObject::Create("ParentTeamB");

    auto* manager = engine::GameObject::Create("NPCManager")->AddComponent<NPCManager>();
    ConfigureCombatManager(*manager);
    manager->GridA = gridA;
    manager->GridB = gridB;
    manager->ParentA = gridA;
    manager->ParentB = gridB;
    // The manager and the level layout below take their grid sizes from the same settings. If one
    // copy changed alone, the two would disagree about where the cells of GridB are.
    manager->Rows = grid.Rows;
    manager->Columns = grid.Columns;
    manager->CellOffset = grid.CellOffset;
    manager->CellOffsetZ = grid.CellOffsetZ;
    manager->Cell = engine::Templates::Find(kCellTemplate);
    manager->TeamAM1 = engine::Material::Create(engine::Color{0.20f, 0.36f, 0.70f, 1.0f}, "CellA1");
    manager->TeamAM2 = engine::Material::Create(engine::Color{0.30f, 0.48f, 0.85f, 1.0f}, "CellA2");
    manager->Cam = scene.Cameras.Placement;
    manager->CamMove = scene.Cameras.Battle;
    scene.Manager = manager;

    auto* layout = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    layout->GridB = gridB;
    layout->ParentTeamB = teamB;
    layout->Rows = grid.Rows;
    layout->Columns = grid.Columns;
    layout->CellOffset = grid.CellOffset;
    layout->CellOffsetZ = grid.CellOffsetZ;
    layout->Cell = manager->Cell;
    // Without level data the layout keeps its default source and delimiters and gets no levels;
    // the grids still exist through the fallback settings.
    if (scene.Data) {
        layout->Source = scene.Data->Source;
        layout->DelimiterChars.assign(scene.Data->DelimiterChars.begin(),
                                      scene.Data->DelimiterChars.end());
        for (const LevelRecord& level : scene.Data->Levels)
            layout->Levels.push_back({level.LevelNo, level.Layout});
    }
    scene.Layout = layout;
}

// Needs scene.Manager, which is used unchecked. The controller is optional, but it must be set
// before this step to receive the two loops.
void BuildGamePlayMusic(GamePlayScene& scene) {
    auto music = [](const char* name, const char* clip, bool playNow) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* source = go->AddComponent<engine::AudioSource>();
        source->clip = engine::AudioClip::Find(clip);
        source->loop = true;
        source->volume = 0.5f;
        source->playOnAwake = playNow;
        AudioSettings::RouteAsMusic(*source);
        return source;
    };
    // Only the calm track is set to play on awake; the fight track stays silent until something
    // starts it.
    engine::AudioSource* calm = music("NormalGameplay", "MusicCalm", true);
    engine::AudioSource* fight = music("FightGameplay", "MusicBattle", false);
    scene.Manager->NormalGameplay = calm;
    scene.Manager->FightGameplay = fight;
    if (scene.Controller)
        scene.Controller->SFX_Elements.BGMusicLoops = {calm->gameObject(), fight->gameObject()};
}

void BuildGamePlayActionCamera(GamePlayScene& scene) {
    engine::GameObject* rig = engine::GameObject::Create("camm");
    engine::GameObject* eye = engine::GameObject::Create("ActionCamera", rig->transform());
    // The camera is a child of the rig, so this offset holds relative to the rig wherever the rig
    // moves.
    eye->transform()->SetLocalPosition({4.0f, 5.0f, -7.0f});
    auto* cam = eye->AddComponent<engine::Camera>();
    cam->fieldOfView = 40.0f;
    cam->depth = 1.0f;
    auto* action = eye->AddComponent<ActionCamera>();
    action->MainCameraObj = scene.MainCamera;
    action->ActionObj = rig;
    action->PlayerControls = scene.Cameras.BattleControls;
    // Switching off the rig also disables the camera beneath it, so this second view stays out of
    // play until the rig is activated. The manager keeps the pointer, since an inactive object may
    // be hard to find later.
    rig->SetActive(false);
    scene.Manager->camm = rig;
}

// Battle must come after the environment, whose cameras it hands to the manager, and before
// placement, music and the action camera, which use that manager.
GamePlayScene BuildGamePlayScene() {
    GamePlayScene scene;
    PrepareGamePlayState(scene);
    BuildGamePlayEnvironment(scene);
    BuildGamePlayBattle(scene);
    BuildGamePlayPanels(scene);
    BuildGamePlayPlacement(scene);
    BuildGamePlayDialogs(scene);
    BuildGamePlayTutorial(scene);
    BuildGamePlayController(scene);
    BuildGamePlayMusic(scene);
    BuildGamePlayActionCamera(scene);
    return scene;
}

void RegisterGamePlayContent() {
    RegisterCharacterTemplates();
    RegisterCellTemplate();
    RegisterPlacementUiTemplates();
}

// May be called more than once: the scene itself is registered only if its name is not yet taken,
// though the content and sound registrations run on each call. The loader drops the returned
// GamePlayScene, so whatever is needed during play must be held by the scene's own objects.
void RegisterGamePlayScene() {
    RegisterGamePlayContent();
    engine::Synth::RegisterGameSounds();
    if (!engine::SceneManager::Exists(kGamePlaySceneName))
        engine::SceneManager::Register(kGamePlaySceneName, static_cast<int>(Scenes::GamePlay),
                                       [] { BuildGamePlayScene(); });
}

}  // namespace game
