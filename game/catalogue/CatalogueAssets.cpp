/*
 * Keeps process-wide registries of icon names, material names and icon sprites behind static
 * functions. The two name sets decide what counts as known, while the sprite map only serves
 * FindIcon. Each container is built on first use, so registering works even during static
 * initialization.
 */
#include "game/catalogue/CatalogueAssets.h"

#include <map>
#include <set>

#include "engine/render/Sprite.h"

namespace game {
namespace {

std::set<std::string, std::less<>>& Icons() {
    static std::set<std::string, std::less<>> names;
    return names;
}

std::set<std::string, std::less<>>& Materials() {
    static std::set<std::string, std::less<>> names;
    return names;
}

std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>>& Sprites() {
    static std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> sprites;
    return sprites;
}

bool Known(const std::set<std::string, std::less<>>& names, std::string_view name) {
    // An empty set accepts every name; after one registration, only registered names pass.
    return names.empty() || names.count(name) > 0;
}

}  // namespace

void CatalogueAssets::RegisterIcon(std::string name) {
    Icons().insert(std::move(name));
}
void CatalogueAssets::RegisterIcon(std::string name, std::shared_ptr<engine::Sprite> sprite) {
    // Must come before the next line, which moves the name away. Registering a name again replaces
    // its sprite.
    Icons().insert(name);
    Sprites()[std::move(name)] = std::move(sprite);
}
std::shared_ptr<engine::Sprite> CatalogueAssets::FindIcon(std::string_view name) {
    auto it = Sprites().find(name);
    // Null also for an icon registered by name alone, although IsKnownIcon accepts it.
    return it == Sprites().end() ? nullptr : it->second;
}
void CatalogueAssets::RegisterMaterial(std::string name) {
    Materials().insert(std::move(name));
}
bool CatalogueAssets::IsKnownIcon(std::string_view name) {
    return Known(Icons(), name);
}
bool CatalogueAssets::IsKnownMaterial(std::string_view name) {
    return Known(Materials(), name);
}
bool CatalogueAssets::ChecksIcons() {
    return !Icons().empty();
}
bool CatalogueAssets::ChecksMaterials() {
    return !Materials().empty();
}
// Sprites already handed out survive through their shared_ptr.
void CatalogueAssets::Clear() {
    Icons().clear();
    Materials().clear();
    Sprites().clear();
}

}  // namespace game
