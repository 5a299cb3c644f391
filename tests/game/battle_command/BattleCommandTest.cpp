// The headless battle command end to end: argument errors, repeatability, and battles whose
// outcome a designer can predict.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/BattleCommand.h"

namespace {

struct CommandRun {
    int Code = 0;
    std::string Out, Err;
};

// The arguments are taken by value because argv needs writable characters, and the strings must
// outlive the call. There is no program name in front: argv[0] is already the first option.
CommandRun Command(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    CommandRun r;
    r.Code = game::RunBattleCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

// Trailing newlines are dropped first, so "a\nb\n" gives "b"; text without a newline comes back
// whole. The battle's JSON is the last line printed.
std::string LastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

// The JSON without its wall-clock field.
std::string WithoutWallTime(const std::string& json) {
    // Cuts from the field's name through the comma after it, so the field must be present and must
    // not be the last one. The seed closes the object, which keeps that true.
    const size_t at = json.find("\"wall_seconds\":");
    const size_t end = json.find(',', at);
    return json.substr(0, at) + json.substr(end + 1);
}

TEST(BattleCommand, RejectsBadArgumentsWithCodeTwo) {
    // Needle is a piece of the expected error message, so a case fails if the command rejects the
    // input for a different reason.
    struct Case {
        std::vector<std::string> Args;
        std::string Needle;
    };
    // The numeric cases cover different limits: 86401 is one second over the cap, 1e30 fits a
    // float but is far too long, and 1e39 is beyond what a float can hold. A nan compares false
    // with every bound, so a simple too-small or too-large check would let it through.
    const std::vector<Case> cases = {
        {{"--army-a", "sword:10", "--army-b", "dragon:3"}, "unknown unit \"dragon\""},
        {{"--army-a", "sword", "--army-b", "sword:1"}, "not name:count"},
        {{"--army-a", "sword:0", "--army-b", "sword:1"}, "whole count"},
        {{"--army-a", "sword:x", "--army-b", "sword:1"}, "whole count"},
        {{"--army-a", "sword:2,", "--army-b", "sword:1"}, "empty entry"},
        {{"--army-a", "", "--army-b", "sword:1"}, "empty"},
        {{"--army-a", "sword:2"}, "both --army-a and --army-b"},
        {{"--army-a", "sword:2", "--army-b", "sword:1", "--dt", "0"}, "--dt"},
        {{"--army-a", "sword:2", "--army-b", "sword:1", "--seed", "-3"}, "--seed"},
        {{"--army-a", "sword:2", "--army-b", "sword:1", "--fast"}, "unknown option"},
        {{"--army-a"}, "needs a value"},
        // Frame times and lengths that would overflow the frame count or run for years.
        {{"--army-a", "sword:2", "--army-b", "sword:1", "--dt", "1e-30"}, "--dt"},
        {{"--army-a", "sword:2", "--army-b", "sword:1", "--dt", "1e-8"}, "--dt"},
        {{"--army-a", "sword:2", "--army-b", "sword:1", "--dt", "nan"}, "--dt"},
        {{"--army-a", "sword:2", "--army-b", "sword:1", "--max-seconds", "1e18"}, "--max-seconds"},
        {{"--army-a", "sword:2", "--army-b", "sword:1", "--max-seconds", "1e30"}, "--max-seconds"},
        {{"--army-a", "sword:2", "--army-b", "sword:1", "--max-seconds=1e39"}, "--max-seconds"},
        {{"--army-a", "sword:2", "--army-b", "sword:1", "--max-seconds", "inf"}, "--max-seconds"},
        {{"--army-a", "sword:2", "--army-b", "sword:1", "--max-seconds", "86401"}, "--max-seconds"},
    };
    for (const Case& c : cases) {
        const CommandRun r = Command(c.Args);
        EXPECT_EQ(r.Code, 2) << c.Needle;
        EXPECT_NE(r.Err.find(c.Needle), std::string::npos) << r.Err;
        // Errors go to the error stream only, so a script reading the output never sees half a
        // result.
        EXPECT_TRUE(r.Out.empty()) << r.Out;
    }
}

TEST(BattleCommand, AcceptsBothOptionFormsTheBoundsAndHelp) {
    game::BattleOptions o;
    std::string error;
    // Mixes the "--name=value" and "--name value" forms in one call. The frame time 1e-4 and the
    // length 86400 are accepted here, while 1e-8 and 86401 are refused in the test above.
    std::vector<std::string> words = {"--army-a=sword:2",   "--army-b", "rider:1",
                                      "--seed=5",           "--dt",     "1e-4",
                                      "--max-seconds=86400"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ASSERT_TRUE(game::ParseBattleArguments(static_cast<int>(argv.size()), argv.data(), o, error))
        << error;
    EXPECT_EQ(o.Seed, 5u);
    EXPECT_FLOAT_EQ(o.FrameSeconds, 1e-4f);
    EXPECT_FLOAT_EQ(o.MaxSeconds, 86400.0f);
    ASSERT_EQ(o.ArmyA.size(), 1u);
    EXPECT_EQ(o.ArmyA[0], game::ArmyEntry("sword", 2));

    for (const char* help : {"--help", "-h"}) {
        const CommandRun r = Command({help});
        EXPECT_EQ(r.Code, 0) << help;
        EXPECT_NE(r.Out.find("Usage: skirmish battle"), std::string::npos) << r.Out;
        // The limit is taken from the constant, so the help text has to follow when the constant
        // changes.
        EXPECT_NE(r.Out.find("at most " + std::to_string(game::kMaxArmyUnits) + " units"),
                  std::string::npos);
        EXPECT_TRUE(r.Err.empty()) << r.Err;
    }
}

TEST(BattleCommand, ListsTheUnitsItKnows) {
    const CommandRun r = Command({"--list"});
    ASSERT_EQ(r.Code, 0);
    for (const char* name :
         {"sword", "rifleman", "smg", "rocket", "grenadier", "laser", "rider", "giant", "kamikaze"})
        EXPECT_NE(r.Out.find(std::string(name) + "\n"), std::string::npos) << name;
}

TEST(BattleCommand, SwordsAgainstSwordsEndWithAWinnerAndRepeatExactly) {
    const std::vector<std::string> args = {"--army-a", "sword:10", "--army-b",      "sword:10",
                                           "--seed",   "7",        "--max-seconds", "120"};
    const CommandRun first = Command(args);
    ASSERT_EQ(first.Code, 0) << first.Err;
    const std::string json = LastLine(first.Out);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Either team may win, but a result without a winning team fails.
    EXPECT_EQ(json.rfind("{\"winner\":\"Team", 0), 0u) << json;
    EXPECT_NE(json.find("\"teamA\":{\"total\":10,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"teamB\":{\"total\":10,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"seed\":7}"), std::string::npos) << json;

    // The second battle runs in the same process, so state left behind by the first would show up
    // as a difference. Only the wall-clock time may differ.
    const CommandRun second = Command(args);
    EXPECT_EQ(WithoutWallTime(LastLine(second.Out)), WithoutWallTime(json));
}

// Riflemen shoot from 20 units; swords must walk 24 units under fire to reach them.
TEST(BattleCommand, ARifleLineBeatsASwordLineThatStartsOutOfReach) {
    // One seed could go either way by luck, so a majority is asked for: 5 / 2 is 2 in whole
    // numbers, which means at least three wins out of five.
    int rifleWins = 0;
    const int seeds = 5;
    for (int seed = 1; seed <= seeds; ++seed) {
        const CommandRun r = Command({"--army-a", "rifleman:10", "--army-b", "sword:10", "--seed",
                                      std::to_string(seed), "--max-seconds", "120"});
        ASSERT_EQ(r.Code, 0) << r.Err;
        if (LastLine(r.Out).rfind("{\"winner\":\"TeamA\"", 0) == 0) ++rifleWins;
    }
    EXPECT_GT(rifleWins, seeds / 2);
}

}  // namespace
