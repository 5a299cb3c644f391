// The characters of the catalogue as unit templates: one row per character, read from
// assets/character_looks.json (content/CharacterLooks.h), one builder, two templates per row
// ("police_<Role>" in US Police colours, "mob_<Role>" in Mob colours), registered under the names
// the catalogue gives.
//
// A row says what a character is made of: its kind, its weapon and muzzles, what it holds and
// wears, its special flags, how it dies and what it rides. It carries no tuned number: health,
// damage, speed, range, delay and price come from the catalogue when a unit is created
// (SpawnCharacter below; levels and placement hand the same stats over).
//
// Adding a character: append a row to assets/character_looks.json with the catalogue id and the
// role of its template names. A body the soldier model cannot make (a car, an aircraft) sets
// "Body" to "Vehicle" and names its vehicle body (content/VehicleTemplates.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/CharacterLooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/state/SaveData.h"
#include "game/units/NPCEnums.h"

namespace game {
class NPCBehaviour;
class NPCBehaviourType;
class NPCWeapon;
struct FactionLook;
struct UnitTemplateDesc;
}  // namespace game

namespace game {

// What the builder hands its steps for one template.
struct CharacterBuild {
    engine::GameObject& Root;
    const CharacterDesc& Desc;
    const FactionLook& Look;
    bool Police;  // US Police look (team A's catalogue fields); else Mob
    NPCBehaviour& Unit;
    NPCBehaviourType& Kind;
    NPCWeapon& Weapon;
};

// Every row, in catalogue id order, read from assets/character_looks.json on first use. A file
// that cannot be read or holds a problem is refused whole: its problems are logged, the table is
// empty, and the next call reads the file again.
const std::vector<CharacterDesc>& CharacterTable();
// The row of catalogue id `id`, or null.
const CharacterDesc* FindCharacterDesc(int id);

// "police_<Role>" or "mob_<Role>"; also the catalogue's TemplateTeamA / TemplateTeamB.
std::string CharacterTemplateName(const CharacterDesc& desc, TeamType faction);
// "icon_police_<Role>" / "icon_mob_<Role>" and "mat_police_<Role>" / "mat_mob_<Role>".
std::string CharacterIconName(const CharacterDesc& desc, TeamType faction);
std::string CharacterMaterialName(const CharacterDesc& desc, TeamType faction);

// Hook run on the root of every character template after it is built (a badge, say). Several
// hooks run in the order they were added. Add them before the first instantiation.
void AddCharacterTemplateHook(std::function<void(engine::GameObject& root)> hook);

// Registers both factions' templates of every row, the pooled effect templates they use, and the
// material and icon names of the catalogue (the icons' sprites: content/CharacterIcons.h). Call
// it before the catalogue loads, so the catalogue checks its names against real ones. Safe to
// call again.
void RegisterCharacterTemplates();

// Creates a unit of catalogue character `charID` at upgrade `upgradeID` for `team`, from the
// template of `faction`, at `position` facing by its team, under `parent`, and hands it the
// catalogue's stats before it initialises. Null, with an error naming the fault, when the ids are
// outside the catalogue or its template is not registered.
engine::GameObject* SpawnCharacter(int charID, int upgradeID, NPCTeams team, TeamType faction,
                                   const engine::Vector3& position,
                                   engine::Transform* parent = nullptr);

}  // namespace game
