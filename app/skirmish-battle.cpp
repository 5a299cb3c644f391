// skirmish-battle: the headless battle command alone, as its own program (the build for node runs
// it as `node skirmish-battle.js --army-a ... --army-b ...`). Same options, output and exit codes
// as `skirmish battle`.
#include <iostream>

#include "content/BattleCommand.h"

int main(int argc, char** argv) {
    return game::RunBattleCommand(argc - 1, argv + 1, std::cout, std::cerr);
}
