// The characters of the catalogue as unit templates: one table of character descriptions, one
// builder, two templates per row ("police_<Role>" in US Police colours, "mob_<Role>" in Mob
// colours), registered under the names the catalogue gives.
//
// A row says what a character is made of: its kind, its weapon and muzzles, what it holds and
// wears, its special flags, how it dies and what it rides. It carries no tuned number: health,
// damage, speed, range, delay and price come from the catalogue when a unit is created
// (SpawnCharacter below; levels and placement hand the same stats over). The look numbers in a
// row (model size, shot speed, agent radius) are the feel of the character, not its balance.
//
// Adding a character: append a row to CharacterTable() (CharacterTemplates.cpp) with the catalogue
// id and the role of its template names. A body the soldier model cannot make (a car, an aircraft)
// sets `Body` to Custom and builds itself through `CustomUnit` (the model, in place of the
// soldier's) and `Custom`, which runs after the shared unit parts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/state/SaveData.h"
#include "game/units/NPCEnums.h"

namespace game {
class NPCBehaviour;
class NPCBehaviourType;
class NPCWeapon;
struct FactionLook;
struct UnitTemplateDesc;
}  // namespace game

namespace game {

// What a character's strike sends out.
enum class ShotKind {
    None,    // melee: the weapon strikes its target or touches it
    Bullet,  // straight bullet
    Pellet,  // short straight shot of a volley
    Burst,   // small straight bullet of a sequential weapon
    Beam,    // instant beam (the taser)
    Shell,   // explosive shell (the dynamite bundle)
    Rocket,  // guided explosive rocket
};

// What the hands hold.
enum class HeldItem {
    Fists,
    Bat,
    Knife,
    Baton,
    Hammer,
    Handgun,
    Rifle,
    Shotgun,
    Smg,
    Taser,
    Launcher,
    Dynamite,
    Lance,
};

// What the character wears or carries besides the held item, or-ed together.
enum CharacterMark : uint32_t {
    kMarkNone = 0,
    kMarkShield = 1u << 0,      // riot shield on the left arm
    kMarkCross = 1u << 1,       // white cross front and back
    kMarkBandolier = 1u << 2,   // grenade strap across the chest
    kMarkRocketTube = 1u << 3,  // launcher tube over the right shoulder
    kMarkSatchel = 1u << 4,     // dynamite pack on the back (the part thrown off at death)
    kMarkGold = 1u << 5,        // gold trim: the boss
};

enum class MountKind {
    None,
    Steed,  // police ride a horse, the mob a motorbike
};

enum class BodyKind {
    Soldier,  // the primitive soldier (content/PrimitiveSoldier.h), sized by `Size`
    Custom,   // built by `Custom` alone
};

struct CharacterBuild;

struct CharacterDesc {
    int Id = -1;       // catalogue character id (its position in the catalogue)
    std::string Role;  // template names "police_<Role>" and "mob_<Role>"

    NPCTypes Type = NPCTypes::Melee;
    NPCEra Era = NPCEra::None;
    NPCWeapons Weapon = NPCWeapons::MELEE;
    ShotKind Shot = ShotKind::None;
    int Muzzles = 1;                // muzzles of a volley or a sequential weapon [>= 1]
    float MuzzleSpread = 0.0f;      // world units between neighbouring muzzles, across the aim
    float ProjectileSpeed = 40.0f;  // launch impulse of a shot [>= 0]
    float SequencialDelay = 0.12f;  // s between the shots of a sequential strike
    bool ThrowsBombs = false;       // some shots are a bomb throw (canthrowBomb)
    bool ContactWeapon = false;     // strikes by touch as it rides through (NPCMeleeWeaponAttack)
    bool ShootsOnOwn = false;  // a sequential weapon also bursts on its own while it has a target

    DeadType Death = DeadType::ByAnimation;
    MountKind Mount = MountKind::None;
    BodyKind Body = BodyKind::Soldier;
    HeldItem Held = HeldItem::Fists;
    uint32_t Marks = kMarkNone;
    float Size = 1.0f;  // model scale; the enforcer and the boss are bigger [> 0]
    int Carries = 0;    // units it brings into battle with it (the truck's drones) [>= 0]

    float AgentRadius = 0.4f;       // navigation agent, world units [> 0]
    float AttackerAngle = 0.5f;     // cosine the unit must face its target within
    float RetreatPointOffset = 20;  // riders: world units they ride on past the unit they struck
    float RetreatCoolDown = 5.0f;   // riders: retreat ticks x 0.1 before they turn back

    // Runs last for every template of the row (both factions).
    std::function<void(CharacterBuild&)> Custom;
    // Custom bodies: completes the unit description before the unit is built, so the body is
    // made in place of the soldier (a vehicle sets its model, navigation feel and finishing step
    // here, content/VehicleTemplates.h). Its death parts are its own: the soldier's ragdoll and
    // replacements are not added.
    std::function<void(UnitTemplateDesc&)> CustomUnit;
};

// What the builder hands a row's Custom step.
struct CharacterBuild {
    engine::GameObject& Root;
    const CharacterDesc& Desc;
    const FactionLook& Look;
    bool Police;  // US Police look (team A's catalogue fields); else Mob
    NPCBehaviour& Unit;
    NPCBehaviourType& Kind;
    NPCWeapon& Weapon;
};

// Every row, in catalogue id order.
const std::vector<CharacterDesc>& CharacterTable();
// The row of catalogue id `id`, or null.
const CharacterDesc* FindCharacterDesc(int id);

// "police_<Role>" or "mob_<Role>"; also the catalogue's TemplateTeamA / TemplateTeamB.
std::string CharacterTemplateName(const CharacterDesc& desc, TeamType faction);
// "icon_police_<Role>" / "icon_mob_<Role>" and "mat_police_<Role>" / "mat_mob_<Role>".
std::string CharacterIconName(const CharacterDesc& desc, TeamType faction);
std::string CharacterMaterialName(const CharacterDesc& desc, TeamType faction);

// Hook run on the root of every character template after it is built (a badge, say). Several
// hooks run in the order they were added. Add them before the first instantiation.
void AddCharacterTemplateHook(std::function<void(engine::GameObject& root)> hook);

// Registers both factions' templates of every row, the pooled effect templates they use, and the
// material and icon names of the catalogue (the icons' sprites: content/CharacterIcons.h). Call
// it before the catalogue loads, so the catalogue checks its names against real ones. Safe to
// call again.
void RegisterCharacterTemplates();

// Creates a unit of catalogue character `charID` at upgrade `upgradeID` for `team`, from the
// template of `faction`, at `position` facing by its team, under `parent`, and hands it the
// catalogue's stats before it initialises. Null, with an error naming the fault, when the ids are
// outside the catalogue or its template is not registered.
engine::GameObject* SpawnCharacter(int charID, int upgradeID, NPCTeams team, TeamType faction,
                                   const engine::Vector3& position,
                                   engine::Transform* parent = nullptr);

}  // namespace game
