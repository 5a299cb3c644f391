// `skirmish stats [--data-dir DIR]`: prints the summary of the analytics files in the data folder
// (see AnalyticsSummary.h). Reads only; creates nothing. Exit code 1 when there is no analytics
// file to read yet.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "content/CommandLine.h"

namespace game {

struct StatsOptions {
    std::string DataDir;  // empty: the player's data folder
};

Subcommand AddStatsCommand(CLI::App& app);
int RunStatsCommand(const StatsOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game
