// The balance report: the same matrix on one worker and on several, its files, and its refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "content/BalanceCommand.h"
#include "engine/data/Files.h"
#include "engine/render/Texture.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;

namespace {

// Checks the balance report by calling RunBalance directly and by running its command entry point.
// The direct test fights the same matrix on one worker and on four and compares the numbers. The
// command tests go through Balance, which gathers the exit code and both text streams into one
// CommandRun, then look for rows in the output, read the written files back or check the refusal
// text. Report files go under the fixture's temporary folder.
struct CommandRun {
    int Code = 0;
    std::string Out, Err;
};

CommandRun Balance(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CommandRun r;
    r.Code = game::RunBalanceCommand(args, out, err);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

class BalanceTest : public ::testing::Test {
protected:
    const test_support::TempDataFolder folder_{"balance"};
};

TEST_F(BalanceTest, OneWorkerAndSeveralGiveTheSameReport) {
    game::BalanceOptions options;
    std::string error;
    ASSERT_TRUE(game::ParseCharacterList("Brawler, handgunner", options.Characters, error))
        << error;
    options.Seeds = 2;
    options.Budget = 300;
    options.Workers = 1;
    const game::BalanceReport one = game::RunBalance(options);
    options.Workers = 4;
    const game::BalanceReport four = game::RunBalance(options);

    EXPECT_EQ(one.Battles, 2 * 2);  // both orders of the pair, two seeds each
    EXPECT_EQ(one.Failed, 0);
    EXPECT_EQ(four.Failed, 0);
    // Ids keep the order they were listed in, not numeric order, so index 0 in Counts, WinRate and
    // Value is the Brawler.
    EXPECT_EQ(one.Characters, (std::vector<int>{4, 0}));
    // Each side buys what the budget allows at prices of 75 and 60: 4 Brawlers against 5
    // Handgunners.
    EXPECT_EQ(one.Counts, (std::vector<int>{300 / 75, 300 / 60}));
    // Compared exactly, without a tolerance: the number of workers may not change even the last
    // bit.
    EXPECT_EQ(one.WinRate, four.WinRate);
    EXPECT_EQ(one.Value, four.Value);
    // A pair's rates are one battle's two sides: they add up to one.
    EXPECT_DOUBLE_EQ(one.WinRate[0][1] + one.WinRate[1][0], 1.0);
    // With a single opponent, a character's value is just its win rate against that one.
    EXPECT_DOUBLE_EQ(one.Value[0], one.WinRate[0][1]);
}

TEST_F(BalanceTest, PrintsTheMatrixAndWritesItsFiles) {
    const CommandRun r = Balance({"--characters", "4,0", "--seeds", "1", "--budget", "200",
                                  "--threads", "2", "--out", (folder_ / "report").string()});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // A budget of 200 buys 200 / 75 = 2 Brawlers and 200 / 60 = 3 Handgunners; the remainder is
    // dropped.
    EXPECT_NE(r.Out.find("4 Brawler (2)"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("0 Handgunner (3)"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("2 battles on 2 workers"), std::string::npos) << r.Out;
    const auto csv = engine::Files::ReadAllText(folder_ / "report" / "balance.csv");
    ASSERT_TRUE(csv);
    // Searching backwards from position 0 can match only at the start, so this pins the header and
    // the beginning of the first row.
    EXPECT_EQ(csv->rfind("id,character,units,value,vs Brawler,vs Handgunner\n4,Brawler,2,", 0), 0u)
        << *csv;
    const auto png = engine::Texture::Load((folder_ / "report" / "balance.png").string());
    ASSERT_TRUE(png);
    EXPECT_GT(png->width(), png->height());  // the matrix and its value column
}

TEST_F(BalanceTest, RefusesBadOptionsWithCodeTwo) {
    struct Case {
        std::vector<std::string> Args;
        std::string Needle;
    };
    const std::vector<Case> cases = {
        {{"--seeds", "0"}, "--seeds"},
        {{"--budget", "-5"}, "--budget"},
        {{"--level", "5"}, "--level"},
        {{"--threads", "0"}, "--threads"},
        {{"--characters", "Brawler"}, "at least two"},
        {{"--characters", "Brawler,dragon"}, "\"dragon\" is not a regular playable character"},
        {{"--characters", "Brawler,The Boss"}, "\"The Boss\" is not a regular"},
        {{"--characters", "Brawler,4"}, "named twice"},
        {{"--max-seconds", "0"}, "--max-seconds"},
    };
    for (const Case& c : cases) {
        const CommandRun r = Balance(c.Args);
        EXPECT_EQ(r.Code, 2) << c.Needle;
        EXPECT_NE(r.Err.find(c.Needle), std::string::npos) << r.Err;
    }
}

}  // namespace
