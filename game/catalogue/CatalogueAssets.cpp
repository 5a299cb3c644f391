#include "game/catalogue/CatalogueAssets.h"

#include <set>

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

bool Known(const std::set<std::string, std::less<>>& names, std::string_view name) {
    return names.empty() || names.count(name) > 0;
}

}  // namespace

void CatalogueAssets::RegisterIcon(std::string name) {
    Icons().insert(std::move(name));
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
void CatalogueAssets::Clear() {
    Icons().clear();
    Materials().clear();
}

}  // namespace game
