// ProjectileWeapon: marks the object of a shooting weapon. It has no fields and no behaviour;
// templates carry it so that tools and tests can tell a shooter's weapon object apart.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ProjectileWeapon : public engine::Behaviour {};

}  // namespace game
