// NPCWeapon: a unit's weapon. The unit's attack behaviours decide when to strike and call
// FireWeapon; the weapon decides what a strike is (a melee hit on `Target`, a projectile volley, a
// bomb throw, or a sequence of shots one muzzle at a time).
//
// The strike kinds themselves are not written yet: until they are, Init and the strikes do
// nothing, and a unit's attack rhythm runs without effect on its target. The entry points are
// virtual so that the strike kinds can be filled in without touching the units.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/units/NPCEnums.h"

namespace game {

class NPCBehaviour;

class NPCWeapon : public engine::Behaviour {
public:
    NPCWeapons Weapon = NPCWeapons::MELEE;
    engine::Ref<engine::Transform> Target;  // victim of a melee strike, set just before FireWeapon
    bool throwingbomb = false;              // the next ranged shot is a bomb throw

    // Called once from the unit's initialisation.
    virtual void Init(NPCBehaviour* unit);
    // One strike of this weapon's kind.
    virtual void FireWeapon();
    // A sequence of shots, one muzzle after another; also fired by the unit's shooting routine.
    virtual void FireProjectileWeaponSequencial();
};

}  // namespace game
