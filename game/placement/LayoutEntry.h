// One enemy of a level layout as a designer writes it: "cell, character, upgrade" in one text,
// fields split at any one of the level's separator characters. Every separator splits, so two in
// a row make an empty field; blanks around a field are allowed; fields after the third are ignored.
#pragma once

#include <string>
#include <string_view>

namespace game {

struct LayoutEntry {
    int CellIndex = 0;    // child index of the cell in the enemy grid (row-major)
    int CharacterId = 0;  // catalogue index of the character
    int UpgradeId = 0;    // upgrade level index within the character (0 = LevelOne)
};

// False, with the reason in `error`, for fewer than three fields or a field that is not a decimal
// integer. The fields are read in the order character, upgrade, cell, so the reason names the
// first of them that fails.
bool ParseLayoutEntry(std::string_view text, std::string_view delimiters, LayoutEntry& out,
                      std::string& error);

}  // namespace game
