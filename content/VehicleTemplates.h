// Vehicle units built from primitives: the Patrol Car, the Armored Van, the Gunship, the Command
// Truck and the Patrol Drones the truck carries, each in both faction looks.
//
//   Patrol Car     car (NPCTypes::Cars): charges, shoots from the window while its retreat timer
//                  runs, backs off; four wheel colliders and spinning wheels; a wreck replaces it.
//   Armored Van    car with a turret that turns to its target (NewLookAtTarget); when the van
//                  dies the body is swapped for a sinking hulk and the turret is blown off, falls
//                  and sinks into the ground (TurretBurry).
//   Gunship        hovers Cruise units up (AirWithStaticFire) with a spinning rotor and fires a
//                  sequential minigun; when shot down its airframe falls (DeadAir) and drops
//                  through the strip surface (AirModelDown).
//   Command Truck  a ship-kind unit (NPCTypes::Ships) that fights like a shooter and carries two
//                  parking pads (PlaneParking) with a Patrol Drone on each. The drones
//                  (AirWithContinueFire, PatrolingAttack) take off, strike once per pass, fly back
//                  to their pad, land, rest and go again; when the truck dies they stay airborne
//                  (StayInAir) and fight on.
//
// Heights, take-off and landing are the agents' base offsets moved by FlightHeight; the drones
// sit on their pads as children of the truck until their first take-off. The four characters are
// rows of the character table (content/CharacterTemplates.h), which takes their stats from the
// catalogue; the drones are no catalogue characters: they take their stats from the truck's
// catalogue entry (its CarriedUnits block "Patrol Drone") and fight for the truck's team
// (CarrierHandOver).
#pragma once

#include <string>

#include "content/UnitTemplates.h"

namespace game {

enum class VehicleKind { PatrolCar, ArmoredVan, Gunship, CommandTruck, PatrolDrone };

// The drones' name in the catalogue's CarriedUnits.
inline constexpr const char* kPatrolDroneName = "Patrol Drone";

// Name part of the templates ("patrol_car" -> "police_patrol_car", "mob_patrol_car").
const char* VehicleName(VehicleKind kind);

// Makes `u` a vehicle of `kind`: its model in place of the soldier's, its driving feel, badge
// height and the finishing step (colliders, wheels, turret, flight, weapon muzzles, pads and
// drones). Leaves the kind, weapon, death, stats and the character's own numbers (agent radius,
// retreat, turret speed, burst delays) to the caller (the character's row of
// assets/character_looks.json).
void UseVehicleBody(UnitTemplateDesc& u, VehicleKind kind);

// Units a vehicle of `kind` carries into battle (the Command Truck's drones); each of them walks
// or flies with a navigation slot of its own.
int CarriedUnits(VehicleKind kind);

// A whole vehicle description without the character looks or the catalogue: kind, weapon, death
// and the numbers a look row gives, then UseVehicleBody (the drones, which are no characters, and
// test fixtures). It writes no stats: the drones take theirs from their truck's catalogue entry
// (CarrierHandOver), and a test fixture sets its own.
UnitTemplateDesc VehicleDesc(VehicleKind kind, const FactionLook& look);

}  // namespace game
