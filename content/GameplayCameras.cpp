/*
 * Puts two movement behaviours on one camera object, gives each a control panel, and returns
 * pointers to the parts in a record. AddGameplayCameras works in a fixed order: the panels come
 * first because the behaviours refer to them, and the widgets last because the placement buttons
 * call a behaviour. HideControlsWhile then looks up the ControlVisibility that TouchOnly put on
 * each panel, so it needs a finished rig. SwitchToBattleCamera later passes control of the shared
 * camera from one behaviour to the other.
 */
#include "content/GameplayCameras.h"

#include "content/ControlVisibility.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiFactory.h"
#include "game/battle/HUDManager.h"
#include "game/cameras/CameraMovement.h"
#include "game/cameras/PlacementCamera.h"

namespace game {

namespace {

engine::Transform* Viewpoint(const char* name, const engine::Vector3& at,
                             const engine::Vector3& euler) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles(euler);
    return go->transform();
}

engine::CanvasGroup* Panel(engine::Transform* canvas, const char* name) {
    // The panel spans the whole canvas; its widgets sit in the corners.
    engine::CanvasGroup* group =
        engine::UiFactory::CreatePanel(canvas, name, {{0, 0}, {1280, 720}, {0.5f, 0.5f}});
    // The size given above is only a starting rectangle. Anchoring to all four edges makes the
    // panel follow a canvas of another shape, so widgets anchored to its corners stay in the real
    // corners.
    group->GetComponent<engine::RectTransform>()->Stretch({0, 0}, {1, 1});
    group->Show(false);
    return group;
}

// The sticks and +/- buttons of a panel show for touch input only (the keys, the mouse and its
// wheel do their work on a desk), and never over the dialogs named later in HideControlsWhile.
void TouchOnly(engine::Transform* panel, std::initializer_list<engine::Component*> controls) {
    // Call this once per panel: HideControlsWhile fetches a single ControlVisibility from the
    // panel and adds the covers to that one.
    auto* visibility = panel->gameObject()->AddComponent<ControlVisibility>();
    visibility->TouchOnly = true;
    for (engine::Component* c : controls) visibility->Controls.emplace_back(c->gameObject());
}

// The last pair of each rectangle is the anchor corner and the first pair the offset from it, with
// y upwards. The pan stick at {-110, 300} on {1, 0} is 110 units left of the right edge and 300
// above the bottom.
void PlacementWidgets(engine::Transform* panel, PlacementCamera* camera) {
    // On the right, above +/- and clear of the roster, its tabs and the specification panel on
    // the left, so a stick never takes a press meant for them.
    TouchOnly(panel,
              {engine::UiFactory::CreateJoystick(panel, "PanJoystick", "Horizontal", "Vertical",
                                                 {{-110, 300}, {180, 180}, {1, 0}}),
               engine::UiFactory::CreateAxisButton(panel, "Forward", "+", "Vertical 3", 1.0f,
                                                   {{-60, 200}, {70, 70}, {1, 0}}),
               engine::UiFactory::CreateAxisButton(panel, "Back", "-", "Vertical 3", -1.0f,
                                                   {{-60, 115}, {70, 70}, {1, 0}})});
    // The listeners run long after this function has returned, so they hold a Ref and test it on
    // each press.
    engine::Ref<PlacementCamera> cam = camera;
    // Under the top bar, where the sandbox shows the enemy's cost and units.
    engine::UiFactory::CreateButton(panel, "ChangeCameraToSpecial", "Side view",
                                    {{-90, -110}, {150, 44}, {1, 1}})
        ->onClick.AddListener([cam] {
            if (cam) cam->ChangeCameraToSpecial();
        });
    // Neither view button is in the TouchOnly list, so both stay available to the mouse on a desk.
    engine::UiFactory::CreateButton(panel, "ChangeCameraToSStart", "Overview",
                                    {{-90, -164}, {150, 44}, {1, 1}})
        ->onClick.AddListener([cam] {
            if (cam) cam->ChangeCameraToSStart();
        });
}

void BattleWidgets(engine::Transform* panel) {
    TouchOnly(panel,
              {engine::UiFactory::CreateJoystick(panel, "MoveJoystick", "Horizontal 1",
                                                 "Vertical 1", {{130, 130}, {180, 180}, {0, 0}}),
               engine::UiFactory::CreateJoystick(panel, "LookJoystick", "Mouse X", "Mouse Y",
                                                 {{-130, 130}, {180, 180}, {1, 0}}),
               // Right of the look stick, where placement has its +/-: zoom along the view, or on a
               // followed unit.
               engine::UiFactory::CreateAxisButton(panel, "ZoomIn", "+", "Zoom", 1.0f,
                                                   {{-50, 215}, {70, 70}, {1, 0}}),
               engine::UiFactory::CreateAxisButton(panel, "ZoomOut", "-", "Zoom", -1.0f,
                                                   {{-50, 130}, {70, 70}, {1, 0}})});
}

}  // namespace

GameplayCameras AddGameplayCameras(const GameplayCameraDesc& desc, engine::Transform* canvas) {
    GameplayCameras rig;
    if (!canvas)
        canvas = engine::UiFactory::CreateCanvas("CameraControls", {1280, 720},
                                                 kCameraControlsSortingOrder)
                     ->transform();

    engine::GameObject* camObj = engine::GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    // This is where the camera waits until a behaviour moves it. By default it is higher and
    // further back than the placement overview: height 45 against 30, z -80 against -52.
    camObj->transform()->SetPosition(desc.OpeningPosition);
    camObj->transform()->SetEulerAngles(desc.OpeningEuler);
    rig.Lens = camObj->AddComponent<engine::Camera>();
    rig.Lens->fieldOfView = desc.FieldOfView;

    rig.PlacementControls = Panel(canvas, "PlacementControls");
    rig.BattleControls = Panel(canvas, "BattleControls");

    PlacementCamera* placement = camObj->AddComponent<PlacementCamera>();
    // The behaviours take a viewpoint as a Transform, so each pose is stored in an otherwise empty
    // scene object.
    placement->StartPos = Viewpoint("PlacementStartPos", desc.OverviewPosition, desc.OverviewEuler);
    placement->Destination =
        Viewpoint("PlacementDestination", desc.SpecialPosition, desc.SpecialEuler);
    placement->Group = rig.PlacementControls;
    placement->MoveSpeed = desc.PlacementMoveSpeed;
    placement->perspectiveZoomSpeed = desc.PinchZoomSpeed;
    // Both behaviours get the same box, so a position allowed while placing is still allowed after
    // the hand-over. Keep the viewpoints inside it when changing either: the default special view
    // at x 34 fits the limit of 40.
    placement->xMinLimit = desc.BoxMin.x;
    placement->xMaxLimit = desc.BoxMax.x;
    placement->yMinLimit = desc.BoxMin.y;
    placement->yMaxLimit = desc.BoxMax.y;
    placement->zMinLimit = desc.BoxMin.z;
    placement->zMaxLimit = desc.BoxMax.z;
    rig.Placement = placement;

    // It sits on the same object as PlacementCamera and moves the same transform, so only one of
    // the two should be enabled at a time.
    CameraMovement* battle = camObj->AddComponent<CameraMovement>();
    battle->StartPos = Viewpoint("BattleStartPos", desc.BattlePosition, desc.BattleEuler);
    battle->Group = rig.BattleControls;
    battle->MoveSpeed = desc.BattleMoveSpeed;
    battle->RotateSpeed = desc.BattleTurnSpeed;
    battle->xMinLimit = desc.BoxMin.x;
    battle->xMaxLimit = desc.BoxMax.x;
    battle->yMinLimit = desc.BoxMin.y;
    battle->yMaxLimit = desc.BoxMax.y;
    battle->zMinLimit = desc.BoxMin.z;
    battle->zMaxLimit = desc.BoxMax.z;
    battle->SetEnabled(false);  // the fight button switches it on
    rig.Battle = battle;

    PlacementWidgets(rig.PlacementControls->transform(), placement);
    BattleWidgets(rig.BattleControls->transform());

    rig.Hud = engine::GameObject::Create("HUDManager")->AddComponent<HUDManager>();
    return rig;
}

// Covers are appended, so a second call adds to the earlier ones instead of replacing them. Null
// covers, and panels that are null or have no ControlVisibility, are skipped.
void HideControlsWhile(const GameplayCameras& rig, std::vector<engine::GameObject*> covers) {
    for (engine::CanvasGroup* panel : {rig.PlacementControls, rig.BattleControls}) {
        if (!panel) continue;
        auto* visibility = panel->GetComponent<ControlVisibility>();
        if (!visibility) continue;
        for (engine::GameObject* cover : covers)
            if (cover) visibility->HideWhile.emplace_back(cover);
    }
}

void SwitchToBattleCamera(PlacementCamera* placement, CameraMovement* battle) {
    if (placement) {
        placement->SetEnabled(false);
        // Group is the whole placement panel, so the view buttons disappear together with the
        // stick.
        if (engine::CanvasGroup* joystick = placement->Group.Get()) joystick->Show(false);
    }
    if (battle) battle->SetEnabled(true);
}

}  // namespace game
