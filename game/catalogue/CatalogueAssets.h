// Names of the icons and materials that the catalogue may refer to. content/ registers them when it
// builds its sprites and materials; the catalogue loader reports every icon or material name that
// nothing registered as an error naming it, and leaves that field empty.
//
// Until content/ registers the first name of a kind (no icon has been registered yet, say), the
// check of that kind is inactive: names are taken as they are and the loader says once per load
// that they were not checked, so an unchecked catalogue never passes for a checked one. Unit
// templates are checked against the engine's template registry instead (engine::Templates).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Sprite;
}

namespace game {

class CatalogueAssets {
public:
    static void RegisterIcon(std::string name);
    // Registers the name together with the icon's sprite (roster and upgrade screens draw it).
    static void RegisterIcon(std::string name, std::shared_ptr<engine::Sprite> sprite);
    // The sprite registered under `name`, or null.
    static std::shared_ptr<engine::Sprite> FindIcon(std::string_view name);
    static void RegisterMaterial(std::string name);
    // True when the name is registered, or when no name of that kind is registered at all.
    static bool IsKnownIcon(std::string_view name);
    static bool IsKnownMaterial(std::string_view name);
    // Whether names of the kind are checked at all: true once one is registered.
    static bool ChecksIcons();
    static bool ChecksMaterials();
    static void Clear();  // tests
};

}  // namespace game
