/*
 * Keeps one icon lookup for the whole program; Find returns null when none is installed, since
 * calling an empty std::function would throw.
 */
#include "game/placement/RosterIcons.h"

namespace game {

namespace {
RosterIcons::Lookup& Current() {
    static RosterIcons::Lookup lookup;
    return lookup;
}
}  // namespace

void RosterIcons::SetLookup(Lookup lookup) {
    Current() = std::move(lookup);
}

std::shared_ptr<engine::Sprite> RosterIcons::Find(std::string_view iconName) {
    const Lookup& lookup = Current();
    return lookup && !iconName.empty() ? lookup(iconName) : nullptr;
}

}  // namespace game
