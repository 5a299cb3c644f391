// The designer's first look at the analytics file: sessions, time played, and per level how
// often it was started, won, lost or left unfinished (`skirmish stats`).
//
// Reads "analytics.1.jsonl" (older) then "analytics.jsonl" from a folder. Lines that are not a
// whole event (a line cut short by a power cut, a hand edit) are skipped and counted.
// A level play is a "GamePlay : Level <n>" (or "GamePlay : Sandbox") event followed, in the same
// session, by its first "GamePlay : Level Complete" or "GamePlay : Level Fail": the level
// controller reports the complete event again at every late death after a won battle, and those
// repeats are not new wins. A play with neither outcome before the next level start or the end of
// the session was left unfinished (quit, retried or the menu opened).
// Time played per session runs from its first event to its last, minus every stretch from a
// "GamePaused" event to the event after it.
// Cost: one pass over at most about 2 MiB of text.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace game {

struct LevelPlays {
    int Started = 0;
    int Completed = 0;
    int Failed = 0;
    int Unfinished() const { return Started - Completed - Failed; }
};

struct AnalyticsSummary {
    int Files = 0;            // files read
    int Events = 0;           // whole events read
    int UnreadableLines = 0;  // skipped
    int Sessions = 0;
    double SecondsPlayed = 0;
    std::string FirstTime, LastTime;  // UTC stamps of the earliest and latest event
    LevelPlays Sandbox;
    std::map<int, LevelPlays> Levels;  // by level number

    // Adds the lines of one file (call in the order the files were written).
    void AddText(std::string_view text);
    // Closes the sessions' open plays and time; call once after the last AddText.
    void Finish();

    // Reads the analytics files of `folder`. False when neither exists.
    bool ReadFolder(const std::filesystem::path& folder);
    // The printed summary.
    std::string Format() const;

private:
    static constexpr int kNone = 0, kSandbox = -1;
    struct Session {
        double firstSeconds = 0, lastSeconds = 0, pausedSeconds = 0;
        bool pausedSinceLast = false;
        int open = kNone;  // the play waiting for its outcome: a level number or kSandbox
    };
    std::map<std::string, Session, std::less<>> sessions_;
    double firstSeconds_ = 0, lastSeconds_ = 0;
};

}  // namespace game
