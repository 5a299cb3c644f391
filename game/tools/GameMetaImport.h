// The character-table import: `gamemeta-import INPUT.csv OUTPUT.json [--backup-dir DIR]`.
//
// Converts the table (ReadDataFromJSON), hands the list to a catalogue asset (SetMeta) and writes
// its JSON to OUTPUT. Re-importing never loses what a designer filled in by hand: every key of an
// existing OUTPUT entry that the table does not carry (purchase type, rank, icons, templates,
// materials, and any key added later) is kept for the same character id, and the previous OUTPUT
// is first copied to the backup folder (default: "Backup" next to OUTPUT) under a timestamped
// name. Names are kept as text, unchecked: the tool does not load content/.
//
// Exit code 0 on success; 2, with a message naming the file (and the line and column of a number
// that does not parse), for bad arguments, an unreadable table, a bad number, an id out of range,
// or an existing OUTPUT that is not a catalogue. Nothing is written on failure.
// Warnings (ignored columns, missing ids, catalogue order) go to `err` and do not fail the import.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace game {

int RunGameMetaImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace game
