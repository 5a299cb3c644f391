// gamemeta-import INPUT.csv OUTPUT.json [--backup-dir DIR]
// Turns the character table into the catalogue asset; see content/GameMetaImportCommand.h.
#include <iostream>
#include <string>
#include <vector>

#include "content/GameMetaImportCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return game::RunGameMetaImport(args, std::cout, std::cerr);
}
