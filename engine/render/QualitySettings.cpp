/*
 * Holds the active quality level as an index into one fixed table of presets, built on first use.
 * The other lookups go through that table, so a new choice shows up at the next call of current().
 */
#include "engine/render/QualitySettings.h"

#include "engine/core/Debug.h"

namespace engine {

namespace {
// Stays within the table because SetQualityLevel is the one place that changes it; current()
// indexes without a check of its own.
int gLevel = kDefaultQualityLevel;
}

const std::vector<QualityLevel>& QualitySettings::levels() {
    static const std::vector<QualityLevel> kLevels = {
        {"Very Low", ShadowQuality::Off, 0, 64, 0},
        {"Low", ShadowQuality::Off, 0, 256, 0},
        {"Medium", ShadowQuality::Hard, 0, 1024, 1024},
        {"High", ShadowQuality::Hard, 2, 2048, 2048},
        {"Very High", ShadowQuality::Soft, 4, 4096, 2048},
        {"Ultra", ShadowQuality::Soft, 8, 8192, 4096},
    };
    return kLevels;
}

const std::vector<std::string>& QualitySettings::names() {
    // Filled from levels() in table order, so a name's position is also the level number to pass
    // to SetQualityLevel.
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> n;
        for (const QualityLevel& l : levels()) n.push_back(l.name);
        return n;
    }();
    return kNames;
}

int QualitySettings::GetQualityLevel() {
    return gLevel;
}

void QualitySettings::SetQualityLevel(int level) {
    if (level < 0 || level >= static_cast<int>(levels().size())) {
        Debug::LogWarning("Quality level " + std::to_string(level) +
                          " does not exist; levels run from 0 to 5. Level kept at " +
                          std::to_string(gLevel) + ".");
        return;
    }
    gLevel = level;
}

const QualityLevel& QualitySettings::current() {
    return levels()[gLevel];
}

}  // namespace engine
