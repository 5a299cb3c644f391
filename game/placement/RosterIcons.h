// RosterIcons: turns the icon names of the catalogue into sprites for the roster buttons. The
// content that draws the icons installs the lookup; until it does (or for a name it does not know)
// a button shows a plain card in its own colour with the character's name.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/render/Sprite.h"

namespace game {

class RosterIcons {
public:
    using Lookup = std::function<std::shared_ptr<engine::Sprite>(std::string_view iconName)>;
    static void SetLookup(Lookup lookup);
    // The sprite of `iconName`, or null when there is none.
    static std::shared_ptr<engine::Sprite> Find(std::string_view iconName);
};

}  // namespace game
