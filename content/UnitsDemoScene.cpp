#include "content/UnitsDemoScene.h"

#include <string>

#include "content/Battlefield.h"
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

void PlaceRow(const char* templateName, game::NPCTeams team, int count, float z) {
    const engine::Template t = engine::Templates::Find(templateName);
    for (int i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * 2.5f;
        engine::GameObject* go = engine::Instantiate(t, {x, 0.0f, z}, engine::Quat::Identity());
        if (!go) continue;
        // The stat hand-over of placement: team and the template's own stats.
        go->GetComponent<game::NPCBehaviour>()->Team = team;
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
    manager->offsetPoint = engine::Templates::Find("retreat_marker");
    for (const auto& [prefix, team, side] : {std::tuple{"police_", game::NPCTeams::TeamA, -1.0f},
                                             std::tuple{"mob_", game::NPCTeams::TeamB, 1.0f}}) {
        const std::string p = prefix;
        PlaceRow((p + "brawler").c_str(), team, 6, side * 6.0f);
        PlaceRow((p + "handgunner").c_str(), team, 4, side * 9.0f);
        PlaceRow((p + "rider").c_str(), team, 2, side * 12.0f);
    }
    auto* starter = engine::GameObject::Create("UnitsDemo")->AddComponent<UnitsDemoStarter>();
    starter->Manager = manager;
    starter->PlacementCam = rig.Placement;
    starter->BattleCam = rig.Battle;
}

void RegisterUnitsDemoScene() {
    RegisterDemoUnitTemplates();
    if (!engine::SceneManager::Exists(kUnitsDemoSceneName))
        engine::SceneManager::Register(kUnitsDemoSceneName, 101, [] { BuildUnitsDemoScene(); });
}

}  // namespace game
