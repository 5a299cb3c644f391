// The shots and effects every unit of the game fires and leaves behind, as pooled templates (pool
// "Projectiles"): the projectiles, a muzzle flash, a hit effect, a blood splat (returns after
// 2 s), an explosion and a death puff (both return by themselves), and a damage number (a 3-D
// text that rises, fades and returns 1.5 s after its hit); and the physics layers and battle
// manager set-up they fight with.
#pragma once

#include "engine/core/Template.h"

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

// Team layers meet only the other team: a bomb, which lies on its thrower's layer, and a lance
// pass through their own side. Shots pass each other and their own side; a bomb's fuse meets only
// its side's shots. Ragdoll limbs meet only the ground. Process-wide, like the layer names.
void ConfigureCombatLayers();

// Gives a battle manager the blood splats and the retreat marker.
void ConfigureCombatManager(game::NPCManager& manager);

// Builds `count` free instances of every pooled template a battle uses, so a battle allocates
// nothing for shots and hits once it runs.
void PreloadCombatPool(int count);

}  // namespace game
