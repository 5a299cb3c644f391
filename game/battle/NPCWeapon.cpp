#include "game/battle/NPCWeapon.h"

namespace game {

// Empty on purpose until the weapons are written (see the header): the units already call these.
void NPCWeapon::Init(NPCBehaviour* /*unit*/) {}
void NPCWeapon::FireWeapon() {}
void NPCWeapon::FireProjectileWeaponSequencial() {}

}  // namespace game
