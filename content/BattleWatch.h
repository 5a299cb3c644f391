// `skirmish battle ... --watch`: the battle command's battle in a window. The same armies, seed
// and battlefield are built by the same code (BattleRun) and stepped by the same end test, one
// fixed 1/300 s game frame at a time, so the JSON printed at the end is the one the headless run
// prints (wall_seconds aside). Only the view is added: the battle camera over the field (a plain
// ground and a sun on the flat field), the speed controls, and a banner with the winner, shown
// for a few seconds before the window closes. Closing the window early prints the result so far
// (winner "None" while both sides stand) and exits 1.
#pragma once

#include <iosfwd>

namespace engine {
class Text;
}

namespace game {

struct BattleOptions;

// The looks of the flat field, which has none of its own: a ground plane `size` a side and a sun.
void DressFlatField(float size);

// The view of a battle built by BattleRun: camera, ground looks on the flat field, speed bar;
// returns the (empty) result banner.
engine::Text* BuildWatchView(const BattleOptions& options, float fieldSize);

int WatchBattle(const BattleOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game
