/*
 * Turns the words of the command line into import options and passes them to ImportGameMeta, whose
 * result is returned as the exit code; a line that fails to parse ends before the import starts.
 */
#include "content/GameMetaImportCommand.h"

#include <CLI/CLI.hpp>
#include <optional>
#include <sstream>

#include "content/CommandLine.h"
#include "game/tools/GameMetaImport.h"

namespace game {

namespace {
const char* const kUsage =
    "usage: gamemeta-import INPUT.csv OUTPUT.json [--backup-dir DIR] [--allow-shrink]";
}  // namespace

int RunGameMetaImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "Turns the character table into the catalogue asset. Fields filled in by hand in an "
        "existing OUTPUT are kept for the same character id; the previous OUTPUT is first "
        "copied to the backup folder.",
        "gamemeta-import"};
    // CLI11 keeps references to these fields and fills them during parsing, so this object must
    // outlive the parse.
    GameMetaImportOptions options;
    app.add_option("INPUT", options.Input, "the character table (CSV)")->required();
    app.add_option("OUTPUT", options.Output, "the catalogue to write (JSON)")->required();
    app.add_flag("--allow-shrink", options.AllowShrink,
                 "import a table that lacks a column, or has fewer characters than OUTPUT");
    // TakeLast lets the option repeat: with `--backup-dir A --backup-dir B`, B is used instead of
    // a usage error.
    app.add_option("--backup-dir", options.BackupDir,
                   "folder for the copy of the previous OUTPUT (default: Backup next to it)")
        ->type_name("DIR")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::ostringstream usage;
    // A value means stop and return it; no value means the options are filled and the import may
    // run.
    if (const std::optional<int> code = ParseCommandLine(app, args, out, usage)) {
        if (*code != 0)
            err << usage.str() << "gamemeta-import: nothing was written.\n" << kUsage << "\n";
        return *code;
    }
    return ImportGameMeta(options, out, err);
}

}  // namespace game
