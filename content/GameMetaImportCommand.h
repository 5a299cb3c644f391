// The command line of the character-table import:
// `gamemeta-import INPUT.csv OUTPUT.json [--backup-dir DIR] [--allow-shrink]`.
// Reads the words into GameMetaImportOptions and runs the import (game/tools/GameMetaImport.h).
// Bad usage prints what is wrong and the usage line on `err` and exits with kUsageExitCode.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace game {

int RunGameMetaImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace game
