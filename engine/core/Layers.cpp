/*
 * Maps the 32 layer indices to names and back, over one static table that lookups read and renames
 * write. A name becomes an index by a linear scan, and a list of names becomes a mask by one scan
 * per name. Bad input yields -1, an empty string or no bit.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Debug.h"

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[Layers::kUI] = "UI";
        n[Layers::kGround] = "Ground";
        n[Layers::kTeamA] = "TeamA";
        n[Layers::kTeamB] = "TeamB";
        n[Layers::kNoTeam] = "NoTeam";
        n[Layers::kProjectile] = "Projectile";
        n[Layers::kTeamAShot] = "TeamAShot";
        n[Layers::kTeamBShot] = "TeamBShot";
        n[Layers::kTeamAFuse] = "TeamAFuse";
        n[Layers::kTeamBFuse] = "TeamBFuse";
        n[Layers::kStripSurface] = "StripSurface";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match layer 3,
    // the first gap in the initial table.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Names()[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) {
            Debug::LogWarning("LayerMask.GetMask: no layer is named \"" + std::string(name) + "\"");
            continue;
        }
        // OR makes repeated names harmless: "UI" and "Ground" give 0x20 | 0x100 = 0x120.
        mask |= Bit(layer);
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) {
        Debug::LogError("LayerMask.SetLayerName: layer " + std::to_string(layer) +
                        " is outside 0..31");
        return;
    }
    // Replaces the old name; an empty one leaves the layer unnamed.
    Names()[layer] = std::move(name);
}

}  // namespace engine
