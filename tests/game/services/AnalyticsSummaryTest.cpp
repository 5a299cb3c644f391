// The summary behind `skirmish stats`, on a small fixture of two sessions over both files.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "content/StatsCommand.h"
#include "engine/data/Files.h"
#include "engine/services/Analytics.h"
#include "game/services/AnalyticsSummary.h"
#include "content/StatsCommand.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;
using engine::LocalAnalytics;
using engine::ProgressionStatus;
using game::AnalyticsSummary;

namespace {

// Builds one record through LocalAnalytics::EventLine, so the fixtures follow the real record
// format instead of a copy of it. The day is fixed and the caller gives the time: "21:00:30"
// becomes 2026-12-23T21:00:30.000Z. The line end is added here, which lets a fixture finish with a
// raw fragment that has none.
std::string Line(const char* time, ProgressionStatus status, const char* name,
                 const char* session) {
    return LocalAnalytics::EventLine(std::string("2026-12-23T") + time + ".000Z", status, name,
                                     session) +
           "\n";
}

class AnalyticsSummaryTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so every test starts with its own
    // folder object and the empty-folder test does not see files written by the others.
    const test_support::TempDataFolder dir_{"stats"};
};

constexpr auto S = ProgressionStatus::Start;
constexpr auto C = ProgressionStatus::Complete;

TEST_F(AnalyticsSummaryTest, CountsPlaysPerLevelAndTimeWithoutPauses) {
    // The older file: a sandbox battle won, then a line cut short by a power cut.
    const std::string older =
        Line("21:00:00", S, "GameStart", "b") + Line("21:00:30", S, "GamePlay : Sandbox", "b") +
        Line("21:02:00", S, "GamePlay : Level Complete", "b") + R"({"time":"2026-12-23T21:0)";
    // The current file: level 1 won after a ten-minute pause (its complete event repeated by
    // late deaths), level 2 lost, then started again and left by quitting.
    const std::string current =
        "\n" + Line("22:00:00", S, "GameStart", "a") + Line("22:00:02", S, "Main Menu", "a") +
        Line("22:00:10", S, "GamePlay : Level 1", "a") + Line("22:01:00", C, "GamePaused", "a") +
        Line("22:11:00", S, "GameResume", "a") +
        Line("22:12:00", S, "GamePlay : Level Complete", "a") +
        Line("22:12:01", S, "GamePlay : Level Complete", "a") +
        Line("22:12:30", S, "GamePlay : Level 2", "a") +
        Line("22:14:00", S, "GamePlay : Level Fail", "a") +
        Line("22:14:10", S, "GamePlay : Level 2", "a") + R"({"time":"x","status":"start"})" + "\n" +
        // A line nested 50,000 deep once overflowed the reader's stack.
        std::string(50000, '[') + std::string(50000, ']') + "\n" +
        Line("22:15:00", C, "GameQuit", "a");
    // The two sessions are split over the two files: "b" lies in the older one and "a" in the
    // current one, so the totals below come out right only if ReadFolder takes in both.
    ASSERT_TRUE(engine::Files::WriteAllText(dir_ / LocalAnalytics::kOldFileName, older));
    ASSERT_TRUE(engine::Files::WriteAllText(dir_ / LocalAnalytics::kFileName, current));

    AnalyticsSummary summary;
    ASSERT_TRUE(summary.ReadFolder(dir_.path()));
    // The 14 events are 3 from the older file and 11 from the current one. Time runs from a
    // session's first event to its last: 2 min for "b", and 15 min less the 10 min pause for "a",
    // which makes 7. The three skipped lines are the cut one, the one with time "x" and the nested
    // one; the blank line that opens the current file is not counted. Level 2 has two starts and
    // one fail, so one is unfinished.
    EXPECT_EQ(summary.Format(),
              "14 events in 2 sessions, 2026-12-23T21:00:00.000Z to 2026-12-23T22:15:00.000Z\n"
              "Time played: 7 min 00 s (pauses left out)\n"
              "3 unreadable lines skipped\n"
              "\n"
              "Level     Started  Completed  Failed  Unfinished\n"
              "1               1          1       0           0\n"
              "2               2          0       1           1\n"
              "Sandbox         1          1       0           0\n");
}

TEST_F(AnalyticsSummaryTest, AnEmptyFolderHasNothingToSay) {
    AnalyticsSummary summary;
    // With neither file present ReadFolder returns false, which is how a caller tells "no data"
    // from a summary of nothing.
    EXPECT_FALSE(summary.ReadFolder(dir_.path()));
    ASSERT_TRUE(engine::Files::WriteAllText(dir_ / LocalAnalytics::kFileName,
                                            Line("10:00:00", S, "GameStart", "a")));
    AnalyticsSummary one;
    ASSERT_TRUE(one.ReadFolder(dir_.path()));
    // A single event takes the singular words, is both ends of the time range and so gives 0 s of
    // play. With no level started, a sentence stands in place of the table.
    EXPECT_EQ(one.Format(),
              "1 event in 1 session, 2026-12-23T10:00:00.000Z to 2026-12-23T10:00:00.000Z\n"
              "Time played: 0 min 00 s (pauses left out)\n"
              "No level has been started yet.\n");
}

TEST_F(AnalyticsSummaryTest, StatsCommandPrintsTheSummaryOfTheFolderGiven) {
    CLI::App app{"", "skirmish"};
    const game::Subcommand stats = game::AddStatsCommand(app);
    std::ostringstream out, err;
    // ParseCommandLine returns an empty optional when the command should go on. An exit code of 0
    // would also count as true here, so this checks that no code came back at all.
    ASSERT_FALSE(game::ParseCommandLine(app, {"stats", "--data-dir", dir_.string()}, out, err));
    ASSERT_TRUE(stats.Command->parsed());

    // A folder the game has not written yet: an answer, and nothing created.
    const fs::path missing = dir_ / "missing";
    EXPECT_EQ(game::RunStatsCommand({missing.string()}, out, err), 1);
    EXPECT_NE(err.str().find("no analytics file in " + missing.string()), std::string::npos);
    EXPECT_FALSE(fs::exists(missing));

    game::StatsOptions options{dir_.string()};

    ASSERT_TRUE(engine::Files::WriteAllText(
        dir_ / LocalAnalytics::kFileName,
        Line("10:00:00", S, "GamePlay : Level 3", "a") + Line("10:05:00", S, "GameQuit", "a")));
    // The session runs from 10:00 to 10:05 with no pause, hence 5 minutes. Level 3 has a start but
    // neither a complete nor a fail event before the quit, so it counts as unfinished.
    EXPECT_EQ(game::RunStatsCommand(options, out, err), 0);
    EXPECT_NE(out.str().find("Time played: 5 min 00 s"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("3               1          0       0           1"), std::string::npos)
        << out.str();
}

}  // namespace
