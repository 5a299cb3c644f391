// Roster icons rendered from the characters' own models.
//
// Each character template is built once per faction, posed at rest with its first rank variant,
// and drawn by a small software rasteriser (flat-shaded triangles, a depth buffer, 2x2
// supersampling) into a square RGBA texture with a transparent background, three-quarter view from
// the front. The icons are sprites registered under the catalogue's icon names
// ("icon_police_<role>", "icon_mob_<role>"), so the catalogue's icon check has real names.
//
// Drawing on the CPU keeps icons the same headless and windowed, on every machine, and needs no
// GPU: 26 icons of 128 pixels take a few milliseconds in all.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/state/SaveData.h"

namespace game {

struct CharacterDesc;

// Draws the model below `root` (active objects, mesh and skinned mesh renderers) into a `size` x
// `size` texture [size >= 8]. Empty pixels are transparent.
std::shared_ptr<engine::Texture> RenderModelIcon(engine::GameObject& root, int size);

// Builds the character's template of `faction` in the current world, draws it, and removes it
// again (it never starts: it is switched off at once). Null when the template is not registered.
std::shared_ptr<engine::Texture> RenderCharacterIcon(const CharacterDesc& desc, TeamType faction,
                                                     int size);

// Renders and registers the icon of every row of the character table for both factions. Needs the
// character templates (RegisterCharacterTemplates) and a live engine.
void RegisterCharacterIcons(int size = 128);

}  // namespace game
