// Combat test fixtures: unit templates that fight with every weapon kind and die with every death
// presentation, with stats of their own, for the combat tests and benchmarks.
//
// Units, one per faction look ("test_police_<name>" for team A's colours, "test_mob_<name>"):
//   sword      melee soldier, dies by animation (sinks)
//   rifleman   one straight bullet per shot, ragdoll
//   smg        sequential weapon, three muzzles, also fires on its own while it has a target
//   rocket     guided explosive rocket, ragdoll
//   grenadier  straight bullet, or a bomb on the shots that start its second attack animation
//   laser      beam (instant damage), replaced by a lying body that sinks
//   rider      cavalry with a lance (contact damage, re-armed on every attack tick); the rider is
//              thrown off its mount at death
//   giant      melee "Giant" (its weapon object carries that name; shakes the camera), ragdoll
//   kamikaze   one explosive shell, then dies; replaced by a wreck
//   patrol_car, armored_van, gunship, command_truck
//              the vehicle bodies (content/VehicleTemplates.h); the truck's drones take the
//              fixture's drone stats, not the catalogue's
// Every unit is a primitive model with a navigation agent, a capsule collider on its team layer,
// the soldier animator controller and the full unit component set (content/UnitTemplates.h).
// They shoot the game's own pooled shots and effects (content/ShotsAndEffects.h).
#pragma once

#include <string>
#include <vector>

#include "content/ShotsAndEffects.h"
#include "engine/core/Template.h"
#include "game/units/NPCEnums.h"

namespace game {

// Registers every fixture unit of both looks and the pooled shots and effects. Safe to call
// again.
void RegisterCombatTemplates();

// The fixture unit names ("sword", "rifleman", ...), in a fixed order.
const std::vector<std::string>& CombatUnitNames();
// The template of `unitName` in the colours of `team`; empty for an unknown name.
engine::Template CombatUnitTemplate(const std::string& unitName, game::NPCTeams team);

}  // namespace game
