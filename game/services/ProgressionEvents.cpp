/*
 * Passes each progression event to the analytics service through Report, and builds level start
 * names by appending the number to the shared prefix.
 */
#include "game/services/ProgressionEvents.h"

#include "engine/services/Services.h"

namespace game {

void ProgressionEvents::Report(engine::ProgressionStatus status, std::string_view name) {
    engine::Services::Analytics().ReportProgression(status, name);
}

std::string ProgressionEvents::LevelStartName(int level) {
    return std::string(kGamePlayLevelPrefix) + std::to_string(level);
}

}  // namespace game
