// Checks the character table before it is converted, for what the converter would silently turn
// into something else: a file with no usable header or no row, a header without a column the
// record needs, ids below 1, a quoted field that never closes, a row shorter than the header.
//
// Problems mean no character can be read at all; missing columns would give every character 0
// there; warnings name the line and the column of a row that does not read as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct CharacterTableCheck {
    std::vector<std::string> Problems;
    std::vector<std::string> MissingColumns;  // record fields no header column matches
    std::vector<std::string> Warnings;
    int CharacterRows = 0;  // rows with an id of 1 or more
};

// `text` is the decoded table (UTF-8).
CharacterTableCheck CheckCharacterTable(std::string_view text);

}  // namespace game
