/*
 * Turns unit states and unit kinds into fixed text, with one switch for each enumeration. The
 * results are string literals, so they stay valid for the whole run and a caller must not free
 * them.
 */
#include "game/units/NPCEnums.h"

namespace game {

const char* ToString(NPCStates state) {
    switch (state) {
        case NPCStates::Idle:
            return "Idle";
        case NPCStates::Search:
            return "Search";
        case NPCStates::Chase:
            return "Chase";
        case NPCStates::Strafe:
            return "Strafe";
        case NPCStates::Attack:
            return "Attack";
        case NPCStates::Dead:
            return "Dead";
        case NPCStates::Retreat:
            return "Retreat";
        case NPCStates::FlyUp:
            return "FlyUp";
        case NPCStates::FlyDown:
            return "FlyDown";
    }
    // Each of the nine states returns above, so this is reached just by a number outside the
    // enumeration, such as 9 cast from stored data.
    return "?";
}

const char* ToString(NPCTypes type) {
    switch (type) {
        case NPCTypes::Melee:
            return "Melee";
        case NPCTypes::Ranged:
            return "Ranged";
        case NPCTypes::Cavalry:
            return "Cavalry";
        case NPCTypes::AirWithContinueFire:
            return "AirWithContinueFire";
        case NPCTypes::AirWithStaticFire:
            return "AirWithStaticFire";
        case NPCTypes::Cars:
            return "Cars";
        case NPCTypes::Ships:
            return "Ships";
    }
    return "?";
}

}  // namespace game
