/*
 * Checks UTC stamps, the local leaderboard, the analytics event file and the process-wide Services
 * accessors, mostly through the files and log lines they leave behind. The fixture gives its tests
 * a temporary data folder; the services write into it and the tests read the results back with
 * Lines, Files and ParseJson. Time enters through a clock function, so stamps and line lengths can
 * be predicted. Scores are refused until Authenticate has succeeded, while analytics accepts
 * events at once.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "engine/services/Services.h"
#include "engine/services/UtcTime.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;
namespace sc = std::chrono;
using namespace engine;

namespace {

// The data folder is redirected before the services are reset, and on the way out the services are
// reset before the path goes back, so services used by a test are dropped while the temporary
// folder is still the current one.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataFolder::SetPath(dir_.path());
        Services::ResetForTests();
    }
    void TearDown() override {
        Services::ResetForTests();
        DataFolder::ResetPath();
    }

    // Splits at line breaks only and also returns a last piece that has no line break, so it
    // cannot tell a whole last line from a cut one. A file that does not exist gives an empty
    // list.
    std::vector<std::string> Lines(std::string_view name) const {
        std::ifstream in(dir_ / name);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    // A clock that moves one second per reading, from a fixed start.
    UtcClock Ticking() {
        // The count goes up after it is read, so the first reading is exactly 22:00:00. The lambda
        // holds this fixture's pointer and must not be used after the test ends.
        return [this] { return *ParseUtc("2026-12-23T22:00:00Z") + sc::seconds(ticks_++); };
    }

    const test_support::TempDataFolder dir_{"services"};
    int ticks_ = 0;
};

TEST(UtcTime, WritesAndReadsUtcStamps) {
    const auto t = *ParseUtc("2026-12-23T23:10:05.123Z");
    EXPECT_EQ(FormatUtc(t), "2026-12-23T23:10:05.123Z");
    EXPECT_EQ(FormatUtc(*ParseUtc("2024-02-29T00:00:00Z")), "2024-02-29T00:00:00.000Z");
    // From 23:10:05.123 to midnight is 49 minutes and 54.877 seconds, which also proves that the
    // milliseconds are parsed and not just echoed.
    EXPECT_EQ(*ParseUtc("2026-12-24T00:00:00Z") - t, sc::milliseconds(49 * 60 * 1000 + 54877));
    // Besides broken syntax, the table holds impossible dates and times (30 February, hour 24), a
    // stamp without a zone and one with an offset instead of Z. The last two are well formed and
    // are refused for their year.
    for (const char* bad : {"", "2026-12-23", "2026-12-23T23:10:05", "2026-12-23T23:10:05+01:00",
                            "2026-02-30T00:00:00Z", "2026-12-23T24:00:00Z", "2026-12-23T23:10:05.Z",
                            "2026-12-23T23:10:05.1Zx", "x026-12-23T23:10:05Z",
                            "1014-01-01T00:00:00Z", "9999-12-31T23:59:59Z"})
        EXPECT_FALSE(ParseUtc(bad)) << bad;
}

TEST_F(ServicesTest, LeaderboardKeepsTheBestScoreAndItsTime) {
    LocalGameServices games(Ticking());
    std::vector<bool> answers;
    auto record = [&](bool ok) { answers.push_back(ok); };

    games.ReportScore(100, "top", record);  // not signed in yet
    EXPECT_FALSE(Files::Exists(dir_ / LocalGameServices::kFileName));

    games.Authenticate(record);
    EXPECT_TRUE(games.IsAuthenticated());
    games.ReportScore(100, "top", record);
    games.ReportScore(40, "top", record);  // lower: accepted, best unchanged
    games.ReportScore(250, "top", record);
    games.ReportScore(7, "weekly.v2", record);
    // One entry per call in call order: the early report fails, then the sign-in and four reports
    // succeed. Comparing without any wait relies on the answers arriving before each call returns.
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true, true, true, true}));

    // A fresh process signs in and finds what the last one kept.
    LocalGameServices again;
    again.Authenticate(nullptr);
    ASSERT_TRUE(again.Best("top"));
    EXPECT_EQ(again.Best("top")->Best, 250);
    // The second clock reading. Only one reading came before the 250, so the refused report and
    // the lower 40 did not each use one up on top of the first 100.
    EXPECT_EQ(again.Best("top")->Time, "2026-12-23T22:00:01.000Z");
    EXPECT_EQ(again.Best("weekly.v2")->Best, 7);
    EXPECT_FALSE(again.Best("other"));
}

TEST_F(ServicesTest, LeaderboardRefusesBadIdentifiersAndNeverOverwritesAnUnreadableFile) {
    LocalGameServices games;
    games.Authenticate(nullptr);
    LogCapture log;
    for (const char* id : {"", "a b", "../escape", "naïve"}) {
        bool answer = true;
        games.ReportScore(1, id, [&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << id;
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 4);
    EXPECT_FALSE(games.Best(""));

    // Nested 50,000 deep, the file used to overflow the reader's stack at every log-in.
    const std::string deep =
        "{\"leaderboards\":" + std::string(50000, '[') + std::string(50000, ']') + "}";
    // Four ways to be unreadable: not JSON, JSON with the wrong root, the right shape with text
    // where a number belongs, and nesting that is too deep.
    for (const std::string& broken :
         {std::string("{not json"), std::string("[]"),
          std::string(R"({"leaderboards":{"top":{"best":"many"}}})"), deep}) {
        ASSERT_TRUE(Files::WriteAllText(dir_ / LocalGameServices::kFileName, broken));
        LocalGameServices other;
        bool signedIn = true, reported = true;
        other.Authenticate([&](bool ok) { signedIn = ok; });
        other.ReportScore(999, "top", [&](bool ok) { reported = ok; });
        // The deep case is over 100,000 characters long, so failure messages show only the first
        // 40.
        EXPECT_FALSE(signedIn) << broken.substr(0, 40);
        EXPECT_FALSE(reported) << broken.substr(0, 40);
        // A service that took an unreadable file for an empty one would write the 999 here and
        // lose the old scores.
        EXPECT_EQ(*Files::ReadAllText(dir_ / LocalGameServices::kFileName), broken);
    }
}

TEST_F(ServicesTest, AnalyticsWritesOneWholeObjectPerEventInOrder) {
    LocalAnalytics analytics(Ticking(), "s1");
    // An event before Initialize is kept: the service opens itself.
    analytics.ReportProgression(ProgressionStatus::Start, "Main Menu");
    // Opening again must neither empty the file nor add a line, or the count of three below would
    // fail.
    analytics.Initialize();
    analytics.ReportProgression(ProgressionStatus::Complete, "GamePaused");
    analytics.ReportProgression(ProgressionStatus::Start, "Name with \"quotes\"\n");

    const auto lines = Lines(LocalAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"time":"2026-12-23T22:00:00.000Z","status":"start","name":"Main Menu",)"
                        R"("session":"s1"})");
    // This name contains a line break. Had it been written raw, the event would span two lines and
    // the file would no longer hold one object per line.
    const Json last = *ParseJson(lines[2], "line");
    EXPECT_EQ(last["status"], "start");
    EXPECT_EQ(last["name"], "Name with \"quotes\"\n");
    EXPECT_EQ((*ParseJson(lines[1], "line"))["status"], "complete");

    // Sessions differ between processes and hold 32 hexadecimal digits.
    const std::string a = LocalAnalytics::NewSessionId(), b = LocalAnalytics::NewSessionId();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(a.size(), 32u);
}

TEST_F(ServicesTest, AnalyticsStartsANewFilePastItsLimitAndKeepsTheOldOne) {
    const std::string line = LocalAnalytics::EventLine("2026-12-23T22:00:00.000Z",
                                                       ProgressionStatus::Start, "Level", "s");
    // The extra byte is the line break that ends each event in the file.
    const int64_t perLine = static_cast<int64_t>(line.size()) + 1;
    {
        // The fixed clock makes all seven lines the same length, so the limit is exactly three
        // lines. Reaching the limit is allowed: the third line still fits and the fourth starts a
        // new file.
        LocalAnalytics analytics([] { return *ParseUtc("2026-12-23T22:00:00Z"); }, "s",
                                 perLine * 3);
        for (int i = 0; i < 7; ++i) analytics.ReportProgression(ProgressionStatus::Start, "Level");
    }
    // 3 + 3 + 1: the second file of three was kept, the first one replaced by it.
    EXPECT_EQ(Lines(LocalAnalytics::kOldFileName).size(), 3u);
    EXPECT_EQ(Lines(LocalAnalytics::kFileName).size(), 1u);
    for (auto name : {LocalAnalytics::kFileName, LocalAnalytics::kOldFileName})
        for (const std::string& l : Lines(name)) EXPECT_EQ(l, line);
}

TEST_F(ServicesTest, AnalyticsFencesOffALineCutShort) {
    // The torn text has no line break at its end. The service has to add one before its first
    // event, or both would share a line and neither could be parsed.
    ASSERT_TRUE(Files::WriteAllText(dir_ / LocalAnalytics::kFileName, R"({"time":"2026-12-2)"));
    LocalAnalytics analytics(Ticking(), "s");
    analytics.ReportProgression(ProgressionStatus::Start, "GameStart");
    const auto lines = Lines(LocalAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(ParseJson(lines[0], "torn"));
    EXPECT_EQ((*ParseJson(lines[1], "new"))["name"], "GameStart");
}

// A process killed in the middle of a session leaves every line it wrote whole.
TEST_F(ServicesTest, AnalyticsFileSurvivesAKill) {
    // The child never leaves its loop, so it does not run the fixture's teardown or the remaining
    // tests. The parent makes no assertion between a successful fork and the kill, so an early
    // return cannot leave the child running.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LocalAnalytics analytics(SystemUtcNow, {}, int64_t{1} << 40);  // no new file midway
        for (long i = 0;; ++i)
            analytics.ReportProgression(ProgressionStatus::Start,
                                        "GamePlay : Level " + std::to_string(i));
    }
    const fs::path file = dir_ / LocalAnalytics::kFileName;
    for (int i = 0; i < 2000; ++i) {  // up to 20 s for the child to get going
        std::error_code ec;
        // The error code overload is needed because the child may not have created the file yet;
        // the other overload would throw.
        const auto size = fs::file_size(file, ec);
        if (!ec && size > 64 * 1024) break;
        std::this_thread::sleep_for(sc::milliseconds(10));
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is gone means the file no longer changes when it is read below.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string text = Files::ReadAllText(file).value_or("");
    ASSERT_FALSE(text.empty());
    // Checked separately because getline would accept an unterminated last line as if it were
    // whole.
    EXPECT_EQ(text.back(), '\n');
    std::istringstream in(text);
    long expected = 0;
    for (std::string l; std::getline(in, l); ++expected) {
        const auto j = ParseJson(l, "line");
        ASSERT_TRUE(j) << "line " << expected;
        // Comparing with a running number also catches events that were lost, repeated or written
        // out of order.
        ASSERT_EQ((*j)["name"], "GamePlay : Level " + std::to_string(expected));
    }
    EXPECT_GT(expected, 100);
}

TEST_F(ServicesTest, ProcessServicesAreLocalUntilReplaced) {
    LogCapture log;
    Services::Advertising().ShowInterstitial(3, "Main Menu");
    Services::Advertising().HideBanner();
    EXPECT_TRUE(log.Contains("Ads: ShowInterstitial(3, Main Menu)", LogLevel::Info));
    EXPECT_TRUE(log.Contains("Ads: HideBanner()", LogLevel::Info));

    Services::Analytics().ReportProgression(ProgressionStatus::Start, "GameStart");
    EXPECT_EQ(Lines(LocalAnalytics::kFileName).size(), 1u);
    EXPECT_EQ(&Services::Analytics(), &Services::Analytics());

    struct Refusing : GameServices {
        void Authenticate(Answer a) override { a(false); }
        bool IsAuthenticated() const override { return false; }
        void ReportScore(int64_t, std::string_view, Answer a) override { a(false); }
    };
    Services::Install(std::make_unique<Refusing>());
    bool ok = true;
    Services::Games().Authenticate([&](bool s) { ok = s; });
    EXPECT_FALSE(ok);
    // An empty pointer brings back a service that can sign in. The flag is still false from the
    // call before, so only the new answer can turn it true.
    Services::Install(std::unique_ptr<GameServices>());
    Services::Games().Authenticate([&](bool s) { ok = s; });
    EXPECT_TRUE(ok);
}

}  // namespace
