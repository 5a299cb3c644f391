#include "content/UnitsDemoScene.h"

#include <string>

#include "content/Battlefield.h"
#include "content/CharacterTemplates.h"
#include "content/ShotsAndEffects.h"
#include "content/GameplayCameras.h"
#include "content/UnitTemplates.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "game/battle/NPCManager.h"
#include "game/cameras/CameraMovement.h"
#include "game/cameras/PlacementCamera.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCMovement.h"

namespace game {

namespace {

constexpr float kStartDelay = 1.0f;  // s of game time before the fight button is "pressed"

// Presses the fight button once the armies have stood for a moment.
class UnitsDemoStarter : public engine::Behaviour {
public:
    engine::Ref<game::NPCManager> Manager;
    engine::Ref<game::PlacementCamera> PlacementCam;
    engine::Ref<game::CameraMovement> BattleCam;
    void OnStart() override { StartRoutine(StartLater()); }

private:
    engine::Routine StartLater() {
        co_await engine::WaitForSeconds(kStartDelay);
        if (Manager) Manager->StartBattle();
        SwitchToBattleCamera(PlacementCam.Get(), BattleCam.Get());
    }
};

// One unit of every character of the table for `team`, in two ranks, cycling the upgrade levels
// so that every rank variant is on show.
void PlaceRoster(game::NPCTeams team, float side) {
    const auto& table = CharacterTable();
    const int perRank = (static_cast<int>(table.size()) + 1) / 2;
    const TeamType faction = team == game::NPCTeams::TeamA ? TeamType::USPolice : TeamType::Mob;
    for (size_t i = 0; i < table.size(); ++i) {
        const int rank = static_cast<int>(i) / perRank, slot = static_cast<int>(i) % perRank;
        const float x = (static_cast<float>(slot) - 0.5f * static_cast<float>(perRank - 1)) * 3.0f;
        const float z = side * (7.0f + 3.5f * static_cast<float>(rank));
        SpawnCharacter(table[i].Id, static_cast<int>(i % 4), team, faction, {x, 0.0f, z});
    }
}

}  // namespace

void BuildUnitsDemoScene() {
    engine::RenderSettings::ambientLight = engine::Color{0.45f, 0.47f, 0.55f, 1.0f};
    // The first frames show both armies at rest from behind the police line; at the fight the
    // battle camera takes over and glides to its viewpoint.
    GameplayCameraDesc view;
    view.OpeningPosition = {0.0f, 14.0f, -24.0f};
    view.OpeningEuler = {30.3f, 0.0f, 0.0f};
    view.BattlePosition = {0.0f, 16.0f, -30.0f};
    view.BattleEuler = {30.0f, 0.0f, 0.0f};
    view.FieldOfView = 45.0f;
    const GameplayCameras rig = AddGameplayCameras(view);
    engine::Camera* cam = rig.Lens;
    cam->backgroundColor = engine::Color{0.55f, 0.72f, 0.92f, 1.0f};
    cam->clearFlags = engine::CameraClearFlags::Skybox;
    engine::AudioListener::Follow(cam->transform());
    // The skirmish is fought on the street, round the police roadblock.
    BuildBattlefield(BattlefieldKind::Street);
    engine::NavMesh::Current().Bake();

    auto* manager = engine::GameObject::Create("BattleManager")->AddComponent<game::NPCManager>();
    game::ConfigureCombatManager(*manager);
    PlaceRoster(game::NPCTeams::TeamA, -1.0f);
    PlaceRoster(game::NPCTeams::TeamB, 1.0f);
    auto* starter = engine::GameObject::Create("UnitsDemo")->AddComponent<UnitsDemoStarter>();
    starter->Manager = manager;
    starter->PlacementCam = rig.Placement;
    starter->BattleCam = rig.Battle;
}

void RegisterUnitsDemoScene() {
    RegisterCharacterTemplates();
    ConfigureCombatLayers();
    if (!engine::SceneManager::Exists(kUnitsDemoSceneName))
        engine::SceneManager::Register(kUnitsDemoSceneName, 101, [] { BuildUnitsDemoScene(); });
}

}  // namespace game
