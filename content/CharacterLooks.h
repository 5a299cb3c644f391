// What each character of the catalogue is made of, read from the file a designer edits
// (assets/character_looks.json): its kind, weapon and muzzles, what it holds and wears, its
// special class, how it dies, what it rides and its size. One object a character, in catalogue
// id order:
//
//   {"Id": 9, "Role": "riot_shield", "Kind": "Melee", "Weapon": "Melee", "Held": "Baton",
//    "Marks": ["Shield"], "Size": 1.1, "Death": "ByRagdoll", "AgentRadius": 0.5}
//
// Id, Role, Kind, Weapon and Death are required; every other field has the default given below.
// A row carries no tuned number: health, damage, speed, range, delay and price come from the
// catalogue. Its numbers (model size, shot speed, agent radius) are the feel of the character.
// Reading refuses the whole file on any problem (a field of the wrong kind, a name outside its
// list, a number out of range, an unknown field, ids out of order), each named with the
// character and the field; the builders are content/CharacterTemplates.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/VehicleTemplates.h"
#include "game/units/NPCEnums.h"

namespace game {

// What a character's strike sends out.
enum class ShotKind {
    None,    // melee, or a vehicle (its shots leave from its own guns)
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
    Vehicle,  // a vehicle body of `Vehicle` (content/VehicleTemplates.h)
};

struct CharacterDesc {
    int Id = -1;       // catalogue character id (its position in the catalogue)
    std::string Role;  // template names "police_<Role>" and "mob_<Role>"

    NPCTypes Type = NPCTypes::Melee;  // "Kind" in the file
    NPCEra Era = NPCEra::None;        // "Special" in the file
    NPCWeapons Weapon = NPCWeapons::MELEE;
    ShotKind Shot = ShotKind::None;
    int Muzzles = 1;                // muzzles of a volley or a sequential weapon [1, 8]
    float MuzzleSpread = 0.0f;      // world units between neighbouring muzzles, across the aim
    float ProjectileSpeed = 40.0f;  // launch impulse of a shot [>= 0]
    float SequencialDelay = 0.12f;  // s between the shots of a sequential strike [> 0]
    bool ThrowsBombs = false;       // some shots are a bomb throw (canthrowBomb)
    bool ContactWeapon = false;     // strikes by touch as it rides through (NPCMeleeWeaponAttack)
    bool ShootsOnOwn = false;  // a sequential weapon also bursts on its own while it has a target

    DeadType Death = DeadType::ByAnimation;
    MountKind Mount = MountKind::None;
    BodyKind Body = BodyKind::Soldier;
    VehicleKind Vehicle = VehicleKind::PatrolCar;  // Body Vehicle only
    HeldItem Held = HeldItem::Fists;
    uint32_t Marks = kMarkNone;
    float Size = 1.0f;  // model scale; the enforcer and the boss are bigger (0, 5]
    int Carries = 0;    // units it brings into battle with it (the truck's drones), by its body

    float AgentRadius = 0.4f;       // navigation agent, world units (0, 5]
    float AttackerAngle = 0.5f;     // cosine the unit must face its target within [-1, 1]
    float RetreatPointOffset = 20;  // riders: world units they ride on past the unit they struck
    float RetreatCoolDown = 5.0f;   // riders: retreat ticks x 0.1 before they turn back
    float LookAtSpeed = 200.0f;     // degrees/s it turns to its target (a turret: slowly) [> 0]
    float BurstDelay[2] = {0.6f, 1.6f};  // ShootsOnOwn: s between its own bursts, least and most
};

// The resource name: assets/character_looks.json.
inline constexpr const char* kCharacterLooksResource = "character_looks";

struct CharacterLooksLoad {
    std::vector<CharacterDesc> Rows;  // empty when any problem was found
    std::vector<std::string> Problems;
};

// Reads the rows of `text`; `source` names the file in the problems.
CharacterLooksLoad ReadCharacterLooks(const std::string& text, const std::string& source);
// Reads assets/character_looks.json (a problem when no assets folder holds it).
CharacterLooksLoad LoadCharacterLooks();

}  // namespace game
