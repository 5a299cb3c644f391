// Unit templates built from primitive models: the full component set of a unit on the root (unit
// record, state machine, mover, animation switcher, weapon, hook lists, kind configuration,
// navigation agent and obstacle, audio source, a capsule collider on the team layer), the model
// with its upgrade variants below it, and a damage-number child.
//
// UnitTemplateDesc is what a designer tunes per template. The catalogue's characters are built
// from it by content/CharacterTemplates.h; test fixtures give it stats of their own.
#pragma once

#include <functional>
#include <string>

#include "content/PrimitiveSoldier.h"
#include "engine/core/Template.h"
#include "game/units/NPCEnums.h"

namespace game {
class NPCWeapon;
}

namespace game {

enum class UnitRole {
    Melee,    // foot soldier, strikes within reach
    Shooter,  // ranged soldier
    Rider,    // soldier on a mount, strikes and rides on
};

struct UnitTemplateDesc {
    std::string Name;
    UnitRole Role = UnitRole::Melee;
    FactionLook Look = PoliceLook();
    bool WheeledMount = false;  // riders: motorbike instead of horse
    bool DefaultGear = true;    // the role's plain weapon in hand; clear: empty hands

    game::NPCTypes Type = game::NPCTypes::Melee;
    game::NPCWeapons Weapon = game::NPCWeapons::MELEE;
    game::DeadType Death = game::DeadType::ByAnimation;

    // Template defaults of the handed-over stats, written only when `WriteStats` is set. The
    // catalogue's characters clear it: their stats come from the catalogue alone.
    bool WriteStats = true;
    float Health = 100.0f;
    float Damage = 10.0f;
    float AttackRange = 8.0f;  // squared units, before the halving at init
    float AttackDelay = 2.0f;  // attack ticks x 0.1
    float MoveSpeed = 3.5f;    // units/s

    float AttackerAngle = 0.5f;  // cosine
    float lookAtSpeed = 200.0f;
    bool DontShoot = true;  // only units with a sequential weapon shoot on their own
    float MinDelay = 0.1f, MaxDelay = 2.0f;
    bool ShowBloodOnGround = true;
    float RetreatPointOffset = 20.0f;  // riders: how far past the target they ride
    // Retreat ticks x 0.1 before a rider, car or staying-airborne aircraft turns back [> 0].
    float RetreatCoolDown = 5.0f;

    // Navigation agent and obstacle (clear: a unit without them, for tests that need no mesh).
    bool Navigation = true;
    float AgentRadius = 0.4f;            // units [> 0]
    float AgentAcceleration = 30.0f;     // units/s² [> 0]
    float AgentAngularSpeed = 720.0f;    // degrees/s
    float AgentStoppingDistance = 0.5f;  // units [>= 0]

    // The weapon component; empty: a plain NPCWeapon of kind `Weapon`.
    std::function<game::NPCWeapon*(engine::GameObject&)> MakeWeapon;

    // The model below the root; empty: the primitive soldier (on its mount for riders). Runs once
    // the unit's components are on the root and set from this description.
    std::function<SoldierModel(engine::GameObject& root, const UnitTemplateDesc& desc)> BuildModel;
    float BadgeHeight = 0.0f;  // units above the root; 0: a soldier's (or a rider's)
    // A last step after the standard unit is complete (hit point, damage-number child), for
    // templates that add to it: vehicles fit their colliders, wheels, turrets and pads here.
    std::function<void(engine::GameObject& root, const UnitTemplateDesc& desc)> Finish;
};

// Builds one unit of `desc` under `root` (the template root, at the origin).
void BuildUnit(engine::GameObject& root, const UnitTemplateDesc& desc);

// Registers a template that builds `desc`.
engine::Template RegisterUnitTemplate(const UnitTemplateDesc& desc);

}  // namespace game
