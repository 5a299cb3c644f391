// The 32 layers and their names, and masks built from names. The game's fixed layers:
// 5 "UI", 8 "Ground", 10 "TeamA", 11 "TeamB", 12 "NoTeam", 14 "Projectile", 15 "TeamAShot",
// 16 "TeamBShot", 17 "TeamAFuse", 18 "TeamBFuse", 31 "StripSurface".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

namespace Layers {
inline constexpr int kUI = 5;
inline constexpr int kGround = 8;
inline constexpr int kTeamA = 10;
inline constexpr int kTeamB = 11;
inline constexpr int kNoTeam = 12;
// Shots (not bombs, which lie on their thrower's team layer): a shot template's own layer, and
// the layer of each side's shots in flight. A bomb's fuse (a second trigger) lies on its side's
// fuse layer, which meets only that side's shots.
inline constexpr int kProjectile = 14;
inline constexpr int kTeamAShot = 15;
inline constexpr int kTeamBShot = 16;
inline constexpr int kTeamAFuse = 17;
inline constexpr int kTeamBFuse = 18;
inline constexpr int kStripSurface = 31;
inline constexpr int kCount = 32;
}  // namespace Layers

class LayerMask {
public:
    // Index of a named layer, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Name of a layer, "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Mask with the bit of every named layer; unknown names add nothing (and are logged).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static void SetLayerName(int layer, std::string name);
    static constexpr uint32_t Bit(int layer) {
        return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
    }
    static constexpr uint32_t kAll = 0xFFFFFFFFu;
};

}  // namespace engine
