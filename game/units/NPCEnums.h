// The unit enumerations. Their integer values are stored in data (templates, level layouts,
// the catalogue), so they never change.
#pragma once

#include <cstdint>

namespace game {

// State of a unit's state machine.
enum class NPCStates : int32_t {
    Idle = 0,
    Search = 1,
    Chase = 2,
    Strafe = 3,
    Attack = 4,
    Dead = 5,
    Retreat = 6,
    FlyUp = 7,
    FlyDown = 8,
};

// Kind of a unit; selects its state table.
enum class NPCTypes : int32_t {
    Melee = 0,
    Ranged = 1,
    Cavalry = 2,
    AirWithContinueFire = 3,
    AirWithStaticFire = 4,
    Cars = 5,
    Ships = 6,
};

// Special class of a unit.
enum class NPCEra : int32_t {
    None = 0,
    Giant = 1,     // faster animation from battle start; no damage animation on giant hits
    Kamikaze = 2,  // a shooter that dies right after its first shot
};

// Behaviour of an AirWithContinueFire unit.
enum class AirForceTier : int32_t {
    None = 0,             // its state machine never starts
    PatrolingAttack = 1,  // take off, attack once, land, wait, take off again
    StayInAir = 2,        // stay airborne, alternate attack and retreat
};

// Death presentation.
enum class DeadType : int32_t {
    ByAnimation = 0,
    ByRagdoll = 1,
    ByThrowingChild = 2,
    ByReplacingObject = 3,
    ByAnimationAndReplacingChild = 4,
};

// TeamA is always the player's side.
enum class NPCTeams : int32_t {
    TeamA = 0,
    TeamB = 1,
};

// Kind of a unit's weapon.
enum class NPCWeapons : int32_t {
    MELEE = 0,
    PROJECTILE = 1,
    SEQUENCIAL = 2,
};

const char* ToString(NPCStates state);
const char* ToString(NPCTypes type);

}  // namespace game
