// skirmish levels --check [FILE]: validates a levels file (default: the shipped
// assets/levels.json) against the catalogue and the grid, and the content the levels are played
// with from the assets folders: the character looks (assets/character_looks.json, a row for each
// catalogue character) and the battlefields (assets/battlefields.json). Prints the gems each
// level's winning army needs for its upgrades against the gems the levels before it pay, then one
// line per problem, naming file, level and entry, and exits 2 on any (a winning army no player can
// own by then is one); otherwise one summary line and exit 0.
#pragma once

#include <ostream>
#include <string>

#include "content/CommandLine.h"

namespace CLI {
class App;
}

namespace game {

// Checks `file` ("" = the shipped file). Returns the exit code.
int RunLevelsCheck(const std::string& file, std::ostream& out, std::ostream& err);

// Adds `levels` to the game's command line.
Subcommand AddLevelsCommand(CLI::App& app);

}  // namespace game
