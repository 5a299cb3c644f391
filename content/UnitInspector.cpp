/*
 * Turns taps into an inspected unit and keeps its panel, follow button and camera in step. Each
 * update first resolves a press and release into a pick, which goes through Inspect, then
 * refreshes the widgets from the unit held. The unit is held by reference and its name is copied,
 * so the name can still be shown when the reference yields nothing.
 */
#include "content/UnitInspector.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/cameras/CameraMovement.h"
#include "game/catalogue/GameMeta.h"
#include "game/state/GameManager.h"
#include "game/units/NPCBehaviour.h"

namespace game {

namespace {

// One decimal below 10 in size, none from there on: 3.25 keeps a decimal, while 12.4 gives "12".
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, std::fabs(v) < 10.0f ? "%.1f" : "%.0f", v);
    return buf;
}

}  // namespace

std::string UnitInspector::Describe(const NPCBehaviour& unit) {
    // The range is kept squared (and already halved at the unit's start): its root is the reach.
    const float reach = std::sqrt(std::max(0.0f, unit.AttackRange));
    // UpgradeId counts from zero, so 0 is shown as level 1. Health is clamped so that overkill
    // never shows a negative number.
    return "Level " + std::to_string(unit.UpgradeId + 1) + "\n" + "Health " +
           Number(std::max(0.0f, unit.Health)) + "\n" + "Damage " + Number(unit.Damage) + "\n" +
           "Range " + Number(reach) + " m\n" + "Speed " + Number(unit.speed);
}

void UnitInspector::Inspect(NPCBehaviour* unit) {
    // Must run before unit_ changes, because Following compares the camera's target with the old
    // unit. Inspecting the same unit again leaves the camera on it.
    if (unit != unit_.Get() && Following())
        if (CameraMovement* camera = CameraMovement::Instance()) camera->StopFollowing();
    unit_ = unit;
    if (unit) {
        // The catalogue's name; a unit placed from a layout is named after its template.
        const std::shared_ptr<CharacterMeta> meta =
            GameMeta::GetCharacterMeta(unit->CharacterId, 0);
        name_ = meta ? meta->CharacterName : unit->gameObject()->name;
    }
    if (engine::GameObject* panel = Panel.Get()) panel->SetActive(unit != nullptr);
}

bool UnitInspector::Following() const {
    const CameraMovement* camera = CameraMovement::Instance();
    const NPCBehaviour* unit = unit_.Get();
    return camera && unit && camera->Followed() == unit->transform();
}

void UnitInspector::ToggleFollow() {
    CameraMovement* camera = CameraMovement::Instance();
    NPCBehaviour* unit = unit_.Get();
    if (!camera || !unit) return;
    // Stopping works whatever the unit's health; starting needs a living unit and an enabled
    // camera.
    if (Following())
        camera->StopFollowing();
    else if (unit->Health > 0.0f && camera->enabled())
        camera->Follow(unit->transform());
}

void UnitInspector::OnUpdate() {
    // A tap: pressed and released within a few pixels, on no widget.
    if (engine::Input::GetMouseButtonDown(0)) {
        // The widget test is made at the press, so a press that began on a widget is no tap even
        // if it is released over the field.
        pressed_ = !engine::EventSystem::IsPointerOverGameObject();
        pressAt_ = engine::Input::mousePosition();
    }
    if (engine::Input::GetMouseButtonUp(0) && pressed_) {
        pressed_ = false;
        const engine::Vector2 at = engine::Input::mousePosition();
        const GameManager& gm = GameManager::Instance();
        // Stays 0 in the sandbox before the battle: the tap is then ignored and the panel keeps
        // its state.
        uint32_t mask = 0;
        if (gm.BattleStarted)
            mask = (1u << engine::Layers::kTeamA) | (1u << engine::Layers::kTeamB);
        else if (!gm.Sandbox)
            mask = 1u << engine::Layers::kTeamB;
        const engine::Camera* view = engine::Camera::main();
        if (mask && view && glm::length(at - pressAt_) <= TapSlop) {
            // A finger is broad: the unit nearest to where the tap meets the field, within
            // kPickRadius, is the one meant, whether or not the ray grazed its body.
            NPCBehaviour* unit = nullptr;
            // A ray that hits nothing leaves unit null, and Inspect then closes the panel.
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(view->ScreenPointToRay(at), hit)) {
                float best = kPickRadius * kPickRadius;
                for (engine::Collider* c :
                     engine::Physics::OverlapSphere(hit.Point, kPickRadius, mask)) {
                    auto* candidate = c->gameObject()->GetComponentInParent<NPCBehaviour>();
                    if (!candidate) continue;
                    const engine::Vector3 d = candidate->transform()->position() - hit.Point;
                    // Height is ignored, so distance is measured along the ground to the unit's
                    // own position, not to its collider. With the 1.5 radius the limit is 2.25: a
                    // unit 1 and 0.5 away scores 1.25 and is taken, and a later one at 1 and 1
                    // scores 2 and is passed over.
                    const float d2 = d.x * d.x + d.z * d.z;
                    if (d2 <= best) {
                        best = d2;
                        unit = candidate;
                    }
                }
            }
            Inspect(unit);
        }
    }
    // Live while it fights; once its record is gone, the panel says so.
    engine::Text* title = Title.Get();
    engine::Text* details = Details.Get();
    const NPCBehaviour* alive = unit_.Get();
    // A fallen unit may still be held in unit_; treating it as gone here releases the camera and
    // hides the button, while the text below can still name it.
    if (alive && alive->Health <= 0.0f) alive = nullptr;
    if (!alive && Following())
        if (CameraMovement* camera = CameraMovement::Instance()) camera->StopFollowing();
    const CameraMovement* camera = CameraMovement::Instance();
    const bool canFollow =
        alive && GameManager::Instance().BattleStarted && camera && camera->enabled();
    if (engine::GameObject* button = FollowButton.Get())
        if (button->activeSelf() != canFollow) button->SetActive(canFollow);
    // Set after the stop above, so the label changes in the same frame as the camera lets go.
    if (engine::Text* label = FollowLabel.Get())
        label->text = Following() ? "STOP FOLLOWING" : "FOLLOW";
    if (const NPCBehaviour* unit = unit_.Get()) {
        if (title) title->text = name_;
        if (details) details->text = unit->Health > 0.0f ? Describe(*unit) : name_ + " has fallen.";
    } else if (Panel && Panel->activeSelf() && details) {
        details->text = name_ + " has fallen.";
    }
}

}  // namespace game
