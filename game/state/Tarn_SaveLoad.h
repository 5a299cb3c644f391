// Tarn_SaveLoad: the save file of SaveData::Instance, "SavedGame.json" in the private data folder.
//
// The file is the pretty-printed JSON of the live record plus a SHA-256 hash of "the hashed text":
// the JSON of a copy of the record with qualitysetting 2, Postprocessing false and an empty hash.
// So the two graphics settings are outside the hash and the hash never covers itself.
//
// Nothing the player had is destroyed by a load:
// - a file whose hash does not match (also "{}" or a file without the hash) resets the progress
//   to a new game, but the old file is first kept as "SavedGame.json.modified";
// - a file whose content is not a save (not JSON, not an object, values of the wrong kind, not a
//   regular file, far too large) is kept as "SavedGame.json.unreadable" and a new game starts;
// - a file whose values no game can have (no faction, a negative balance; see
//   SaveData::Problem) is kept aside as unreadable too, though its hash matches;
// - a file that cannot be read at all (permission, I/O error, a link to nothing) is left where
//   it is: the run plays a new game in memory and saves nothing, so the file is still there once
//   the fault is mended.
// - while another process holds the data folder (engine::DataFolder::Claim), the progress is
//   read but nothing is written, moved or deleted: that process's saves win, and this one plays
//   without saving rather than overwrite them.
// Each of these, and every save that could not be written, is said once in Notice() for the
// window and counts in FailedThisRun() for a headless run's exit code.
// Kept copies are numbered (".modified.1", ...) and never replace an earlier one.
//
// Every save writes the whole file through the engine's crash-safe write (the old file stays until
// the new one is complete). Cost: two serialisations of a small record, one SHA-256 and one fsync
// per save; saves happen on player actions only, never per frame.
// Every operation needs SaveData::Instance; without it, it logs an error and does nothing.
#pragma once

#include <string>
#include <string_view>

#include "game/state/SaveData.h"

namespace game {

class Tarn_SaveLoad {
public:
    static constexpr std::string_view kFileName = "SavedGame.json";

    // The private data folder joined with "SavedGame.json".
    static std::string GetSavePath();
    // A copy of the live record made with the twelve-value constructor.
    static SaveData SaveObjectCreator();
    // The hashed text (pretty-printed JSON of SaveObjectCreator()).
    static std::string SaveObjectJSON();
    // SHA-256 of the text's UTF-8 bytes, as 64 lowercase hexadecimal digits.
    static std::string HashGenerator(std::string_view saveContent);
    // Stores the new hash in the live record and writes the file. False (logged) when the file
    // could not be written; the previous file is then unchanged. Also false, without writing,
    // in a run whose load could not read the file (see above).
    static bool SaveProgress();
    // Reads the file into the live record, or writes a new game when there is none.
    static void LoadProgress();
    // Deletes the file when there is one (not in a run whose load could not read it).
    static void DeleteProgress();

    // Loading when a process begins: when `initialized` (GameManager::Initialized) is still false,
    // makes a new default live record, loads the file and sets `initialized`. True when it loaded,
    // so that the splash screen and the level controller go on to GameMeta::InitializeMetaList().
    static bool LoadWhenProcessBegins(bool& initialized);
    // The main menu's reset: drops the record and the file, then loads, which writes a new game.
    static void ResetProgress();

    // True in a run whose last load could not read the file, or that does not hold the data
    // folder: saves and deletes leave the file alone.
    static bool SavingSuspended() { return s_fileOutOfReach; }

    // What the player should know about the progress file just now ("Progress is not being
    // saved: ..."), or empty. Set by a load that could not read the file and by a save that
    // could not write it; a later load (a new run, the reset) starts it afresh.
    static const std::string& Notice() { return s_notice; }
    // True once anything in this process failed to read or write the progress: the process's
    // progress is not all on disk. Never cleared, so the end of a run can report it.
    static bool FailedThisRun() { return s_failedThisRun; }

private:
    static bool KeepFileAside(const std::string& path, const std::string& suffix,
                              std::string& keptAs);
    static bool WriteNewGame(const std::string& path, const char* why);
    static void Report(std::string notice);
    static bool s_fileOutOfReach;
    static std::string s_notice;
    static bool s_failedThisRun;
};

}  // namespace game
