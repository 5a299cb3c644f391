// Quality levels 0..5, from "Very Low" to "Ultra": what each costs on the GPU.
//   level  shadows        anti-aliasing  particle budget  shadow map
//   0      off            off              64             -
//   1      off            off             256             -
//   2      hard           off            1024             1024
//   3      hard           2x             2048             2048
//   4      soft (PCF)     4x             4096             2048
//   5      soft (PCF)     8x             8192             4096
// The settings screen offers levels 0, 2 and 4. A change takes effect with the next frame.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class ShadowQuality { Off, Hard, Soft };

struct QualityLevel {
    std::string name;
    ShadowQuality shadows;
    int antiAliasing;    // MSAA samples (0 = off)
    int particleBudget;  // live particles in the scene
    int shadowMapSize;   // texels per side
};

class QualitySettings {
public:
    static int GetQualityLevel();
    // Levels outside 0..5 are logged and ignored.
    static void SetQualityLevel(int level);
    static const std::vector<QualityLevel>& levels();
    static const QualityLevel& current();
    static const std::vector<std::string>& names();

    static ShadowQuality shadows() { return current().shadows; }
    static int antiAliasing() { return current().antiAliasing; }
    static int particleBudget() { return current().particleBudget; }
};

inline constexpr int kDefaultQualityLevel = 2;

}  // namespace engine
