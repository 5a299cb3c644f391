// Combat test fixtures: unit templates that fight with every weapon kind and die with every death
// presentation, with stats of their own, for the combat tests and benchmarks; and the pooled
// templates that every unit (these and the catalogue's characters) shoots and leaves behind.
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
// Every unit is a primitive model with a navigation agent, a capsule collider on its team layer,
// the soldier animator controller and the full unit component set (content/UnitTemplates.h).
//
// Pooled templates (pool "Projectiles"): the projectiles, a muzzle flash, a hit effect, a blood
// splat (returns after 2 s), an explosion and a death puff (both return by themselves), and a
// damage number (a 3-D text that rises, fades and returns 1.5 s after its hit).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "game/units/NPCEnums.h"

namespace game {
class NPCManager;
}

namespace game {

// Names of the pooled templates.
inline constexpr const char* kBulletTemplate = "fx_bullet";
inline constexpr const char* kSmgBulletTemplate = "fx_smg_bullet";
inline constexpr const char* kRocketTemplate = "fx_rocket";
inline constexpr const char* kShellTemplate = "fx_shell";
inline constexpr const char* kBombTemplate = "fx_bomb";
inline constexpr const char* kBeamTemplate = "fx_beam";
inline constexpr const char* kMuzzleFlashTemplate = "fx_muzzle_flash";
inline constexpr const char* kHitEffectTemplate = "fx_hit";
inline constexpr const char* kBloodSplatTemplate = "fx_blood_splat";
inline constexpr const char* kExplosionTemplate = "fx_explosion";
inline constexpr const char* kDeathPuffTemplate = "fx_death_puff";
inline constexpr const char* kDamageNumberTemplate = "fx_damage_number";
inline constexpr const char* kRetreatMarkerTemplate = "retreat_marker";

// The layer of ragdoll limbs: they meet the ground only.
inline constexpr int kRagdollLayer = 9;

// Registers the pooled templates (projectiles, flashes, hits, splats, explosions, damage numbers)
// and the retreat marker. Safe to call again.
void RegisterCombatEffectTemplates();

// Registers every combat template (the fixture units of both looks and the pooled ones). Safe to
// call again.
void RegisterCombatTemplates();

// The unit names the demo knows ("sword", "rifleman", ...), in a fixed order.
const std::vector<std::string>& CombatUnitNames();
// The template of `unitName` in the colours of `team`; empty for an unknown name.
engine::Template CombatUnitTemplate(const std::string& unitName, game::NPCTeams team);

// Team layers meet only the other team: a bomb, which lies on its thrower's layer, and a lance
// pass through their own side. Shots pass each other and their own side; a bomb's fuse meets only
// its side's shots. Ragdoll limbs meet only the ground. Process-wide, like the layer names.
void ConfigureCombatLayers();

// Gives a battle manager the blood splats and the retreat marker of the demo.
void ConfigureCombatManager(game::NPCManager& manager);

// Builds `count` free instances of every pooled template the demo units use, so a battle
// allocates nothing for shots and hits once it runs.
void PreloadCombatPool(int count);

}  // namespace game
