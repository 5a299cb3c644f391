/*
 * Wires a subcommand to a summary printer. Parsing fills an options object, and the returned
 * callable later hands it to the run function with the standard streams. The summary goes to the
 * output stream and the missing-file message to the error stream, so redirected output holds only
 * the summary.
 */
#include "content/StatsCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "engine/data/Files.h"
#include "engine/services/Analytics.h"
#include "game/services/AnalyticsSummary.h"

namespace game {

Subcommand AddStatsCommand(CLI::App& app) {
    // Shared by both lambdas, since parsing writes it and the run reads it after this function has
    // returned.
    auto options = std::make_shared<StatsOptions>();
    CLI::App* command = app.add_subcommand(
        "stats",
        "print a summary of the analytics file: sessions, time played, and levels started, "
        "completed and failed per level");
    command
        ->add_option_function<std::string>(
            "--data-dir",
            [options](const std::string& v) {
                // An empty DataDir means the default folder to RunStatsCommand, so an explicit
                // empty value is refused here instead of silently reading that folder.
                if (v.empty()) throw CLI::ValidationError("--data-dir", "needs a folder");
                options->DataDir = v;
            },
            "folder holding analytics.jsonl (default: $XDG_DATA_HOME/skirmish)")
        ->type_name("DIR")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    return {command, [options] { return RunStatsCommand(*options, std::cout, std::cerr); }};
}

int RunStatsCommand(const StatsOptions& options, std::ostream& out, std::ostream& err) {
    // Not DataFolder::Path(): a summary must not create the folder it reads.
    const std::filesystem::path folder = options.DataDir.empty()
                                             ? engine::DataFolder::DefaultPath()
                                             : std::filesystem::path(options.DataDir);
    AnalyticsSummary summary;
    if (!summary.ReadFolder(folder)) {
        err << "skirmish stats: no analytics file in " << folder.string()
            << " yet (the game writes " << engine::LocalAnalytics::kFileName
            << " there as it runs)\n";
        return 1;
    }
    out << summary.Format();
    return 0;
}

}  // namespace game
