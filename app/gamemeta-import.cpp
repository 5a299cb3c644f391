// gamemeta-import INPUT.csv OUTPUT.json [--backup-dir DIR]
// Turns the character table into the catalogue asset; see game/tools/GameMetaImport.h.
#include <iostream>
#include <string>
#include <vector>

#include "game/tools/GameMetaImport.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return game::RunGameMetaImport(args, std::cout, std::cerr);
}
