// The army text of the battle command: "name[@level]:count,name[@level]:count,...". This is the
// syntax alone; which names exist is asked of the caller, so the reader can be tried on any
// bytes without a catalogue (fuzz/army_text.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game {

// One army entry: a catalogue character at one upgrade level, and how many of it.
struct ArmyEntry {
    int CharacterId = 0;
    int UpgradeId = 0;  // 0 = level 1
    int Count = 0;
    bool operator==(const ArmyEntry&) const = default;
};

// Finds the character a name stands for at `level` (1 to 4). False with the reason in `error`
// (an unknown name, a level the character does not have); `entry` is the whole entry text.
using ArmyNameResolver = std::function<bool(const std::string& name, int level,
                                            const std::string& entry, int& id, std::string& error)>;

// Parses the text. False with a message naming the fault for an empty text, an entry without
// ':', a count that is not a whole number from 1 to maxUnits, a level that is not 1 to 4, a name
// the resolver refuses, more than maxUnits in all, or an empty last entry.
bool ParseArmyText(const std::string& text, int maxUnits, const ArmyNameResolver& resolve,
                   std::vector<ArmyEntry>& out, std::string& error);

}  // namespace game
