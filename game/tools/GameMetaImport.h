// The character-table import behind `gamemeta-import` (its command line:
// content/GameMetaImportCommand.h).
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

namespace game {

struct GameMetaImportOptions {
    std::string Input;   // the character table (CSV)
    std::string Output;  // the catalogue to write (JSON)
    // Folder for the copy of the previous Output; empty: "Backup" next to it.
    std::string BackupDir;
    bool AllowShrink = false;  // import a table that lacks a column or has fewer characters
};

int ImportGameMeta(const GameMetaImportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game
