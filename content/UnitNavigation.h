// The navigation parts of a unit template: agent and obstacle on the root.
#pragma once

#include "content/UnitTemplates.h"

namespace game {

// Adds the navigation agent and obstacle of `desc` to `root` (nothing when desc.Navigation is
// clear: such a unit stands where it is put, for tests of everything but movement).
void AddUnitNavigation(engine::GameObject& root, const UnitTemplateDesc& desc);

}  // namespace game
