// The headless battle command end to end: argument errors, repeatability, and battles whose
// outcome a designer can predict.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/BattleCommand.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/PhysicsMesh.h"

namespace {

// Drives the battle command as a user would, through an argument list, and judges it by exit code,
// output and error text. Command does the call, LastLine picks the JSON result off the end of the
// output, and WithoutWallTime removes the one field that differs between equal runs, so whole
// results can be compared as strings. Some tests skip the command and call the argument and army
// parsers or the navigation tile fitting directly. The battle tests fix their seeds, and those
// that expect a tendency count wins over several seeds.
struct CommandRun {
    int Code = 0;
    std::string Out, Err;
};

// Takes the arguments by value because the command wants mutable char pointers: argv points into
// these strings, which live until the call has returned. There is no program name in front, so
// argv[0] is already the first option.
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

// Drops trailing newlines first, or the last line would come out empty: "a\nb\n" gives "b". Text
// without a newline is returned whole.
std::string LastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

// The JSON without its wall-clock field.
std::string WithoutWallTime(const std::string& json) {
    // Cuts from the key through the comma after its value, so the neighbouring fields stay
    // correctly joined. The field must be present and must not be the last one, since the cut
    // relies on finding that comma.
    const size_t at = json.find("\"wall_seconds\":");
    const size_t end = json.find(',', at);
    return json.substr(0, at) + json.substr(end + 1);
}

TEST(BattleCommand, RejectsBadArgumentsWithCodeTwo) {
    struct Case {
        std::vector<std::string> Args;
        std::string Needle;
    };
    // The two size refusals come from different limits: 100001 is too much for one entry, while
    // 15000 and 10000 each pass and only their sum of 25000 exceeds the army's 20000. Several
    // other values sit just past a limit, such as 86401 seconds, 257 threads and 401 units on the
    // park.
    const std::vector<Case> cases = {
        {{"--army-a", "brawler:10", "--army-b", "dragon:3"}, "unknown character \"dragon\""},
        {{"--army-a", "brawler:10", "--army-b", "99:3"}, "unknown character \"99\""},
        {{"--army-a", "brawler@0:10", "--army-b", "brawler:3"}, "level from 1 to 4"},
        {{"--army-a", "brawler@5:10", "--army-b", "brawler:3"}, "level from 1 to 4"},
        {{"--army-a", "brawler@:10", "--army-b", "brawler:3"}, "level from 1 to 4"},
        {{"--army-a", "brawler:100001", "--army-b", "brawler:3"}, "whole count"},
        {{"--army-a", "brawler:15000,rifleman:10000", "--army-b", "brawler:3"},
         "an army may hold at most 20000 units"},
        {{"--army-a", "brawler", "--army-b", "brawler:1"}, "not name:count"},
        {{"--army-a", "brawler:0", "--army-b", "brawler:1"}, "whole count"},
        {{"--army-a", "brawler:x", "--army-b", "brawler:1"}, "whole count"},
        {{"--army-a", "brawler:2,", "--army-b", "brawler:1"}, "empty entry"},
        {{"--army-a", "", "--army-b", "brawler:1"}, "empty"},
        {{"--army-a", "brawler:2"}, "both --army-a and --army-b"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--dt", "0"}, "--dt"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--seed", "-3"}, "--seed"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--fast"}, "unknown option"},
        {{"--army-a"}, "needs a value"},
        // Frame times and lengths that would overflow the frame count or run for years.
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--dt", "1e-30"}, "--dt"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--dt", "1e-8"}, "--dt"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--dt", "nan"}, "--dt"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--max-seconds", "1e18"},
         "--max-seconds"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--max-seconds", "1e30"},
         "--max-seconds"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--max-seconds=1e39"}, "--max-seconds"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--max-seconds", "inf"},
         "--max-seconds"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--max-seconds", "86401"},
         "--max-seconds"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--threads", "-1"}, "--threads"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--threads", "two"}, "--threads"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--threads=257"}, "--threads"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--battlefield", "moon"},
         "street, park or docks"},
        {{"--army-a", "brawler:401", "--army-b", "brawler:1", "--battlefield", "park"},
         "at most 400 units a side"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--watch", "--dt", "0.01"},
         "frame of 1/300 s"},
        {{"--army-a", "brawler:2", "--army-b", "brawler:1", "--screenshot", "x.png"},
         "needs --watch"},
    };
    for (const Case& c : cases) {
        const CommandRun r = Command(c.Args);
        EXPECT_EQ(r.Code, 2) << c.Needle;
        EXPECT_NE(r.Err.find(c.Needle), std::string::npos) << r.Err;
        // A refusal writes to the error stream alone, so a script reading the output never takes a
        // message for a result.
        EXPECT_TRUE(r.Out.empty()) << r.Out;
    }
}

TEST(BattleCommand, AcceptsBothOptionFormsTheBoundsAndHelp) {
    game::BattleOptions o;
    std::string error;
    // Mixes "--key=value" with "--key value", and uses values the command must still take: 1e-4
    // for the frame time, where 1e-8 is refused, and 86400 seconds, where 86401 is refused.
    std::vector<std::string> words = {"--army-a=brawler:2", "--army-b", "rider:1",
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
    // The entry holds id, level and count. The level is stored from zero, so a missing level means
    // level 1 and is stored as 0.
    EXPECT_EQ(o.ArmyA[0], (game::ArmyEntry{4, 0, 2}));

    // Help succeeds on its own, although an ordinary run demands both armies.
    for (const char* help : {"--help", "-h"}) {
        const CommandRun r = Command({help});
        EXPECT_EQ(r.Code, 0) << help;
        EXPECT_NE(r.Out.find("Usage: skirmish battle"), std::string::npos) << r.Out;
        // Built from the constant, so the help text has to follow when the limit changes.
        EXPECT_NE(r.Out.find("at most " + std::to_string(game::kMaxArmyUnits) + " units"),
                  std::string::npos);
        EXPECT_TRUE(r.Err.empty()) << r.Err;
    }
}

TEST(BattleCommand, ArmiesNameCatalogueCharactersByNameOrIdWithALevel) {
    struct Case {
        std::string Text;
        std::vector<game::ArmyEntry> Expected;
    };
    // Names match whatever their case, spaces or underscores: " smg gunner ", "SMG_GUNNER" and
    // "smggunner" are all id 3. The written level is one above the stored one, so "Brawler@3:10"
    // becomes {4, 2, 10}.
    const std::vector<Case> cases = {
        {"Rifleman:20,Brawler@3:10", {{1, 0, 20}, {4, 2, 10}}},
        {" smg gunner @ 2 : 5 ", {{3, 1, 5}}},
        {"SMG_GUNNER:1,smggunner@4:1", {{3, 0, 1}, {3, 3, 1}}},
        {"7:3,13@2:4", {{7, 0, 3}, {13, 1, 4}}},
        {"The Boss@1:1", {{18, 0, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<game::ArmyEntry> army;
        std::string error;
        ASSERT_TRUE(game::ParseArmy(c.Text, army, error)) << c.Text << ": " << error;
        EXPECT_EQ(army, c.Expected) << c.Text;
    }
}

TEST(BattleCommand, ListsTheCatalogueWithIdClassAndPrice) {
    const CommandRun r = Command({"--list"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // The padding inside these strings is part of the check: the columns must line up as well as
    // hold the right words.
    for (const char* line : {"0   Handgunner       Ranged   60/", "4   Brawler          Melee    ",
                             "18  The Boss         Epic     "})
        EXPECT_NE(r.Out.find(line), std::string::npos) << line << "\n" << r.Out;
    // Characters without templates are shown but marked.
    EXPECT_NE(r.Out.find("Patrol Car       Cavalry"), std::string::npos) << r.Out;
}

TEST(BattleCommand, BrawlersAgainstBrawlersEndWithAWinnerAndRepeatExactly) {
    const std::vector<std::string> args = {"--army-a", "brawler:10", "--army-b",      "brawler:10",
                                           "--seed",   "7",          "--max-seconds", "120"};
    const CommandRun first = Command(args);
    ASSERT_EQ(first.Code, 0) << first.Err;
    const std::string json = LastLine(first.Out);
    // Anchored at the start of the JSON. Stopping after "Team" accepts either side as winner but
    // not a draw, which would mean the fight was not decided.
    EXPECT_EQ(json.rfind("{\"winner\":\"Team", 0), 0u) << json;
    EXPECT_NE(json.find("\"teamA\":{\"total\":10,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"teamB\":{\"total\":10,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"seed\":7}"), std::string::npos) << json;

    const CommandRun second = Command(args);
    // Everything but the wall time must agree, survivors included, not just the winner.
    EXPECT_EQ(WithoutWallTime(LastLine(second.Out)), WithoutWallTime(json));
}

// True only if the result starts with exactly this winner; the closing quote keeps a longer name
// from matching. Also used with "Draw", which takes the same place in the JSON.
bool WonBy(const std::string& json, const char* team) {
    return json.rfind(std::string("{\"winner\":\"") + team + "\"", 0) == 0;
}

// The frame's parallel phases split the work, never the outcome: a mixed battle large enough to
// be split gives the same result on one worker, on four and on every core.
TEST(BattleCommand, AMixedBattleEndsTheSameForAnyNumberOfThreads) {
    // Brawlers, riflemen, SMG gunners, grenadiers and rocket troopers.
    const std::string army = "4:120,1:120,3:120,13:120,15:120";
    // Holds the result of the first thread count, which the later ones are compared with; empty
    // means no battle has been fought yet.
    std::string single;
    // Declared outside the loop so that it covers the battles of all three thread counts when the
    // lines are searched at the end.
    const engine::LogCapture log;
    for (const char* threads : {"1", "4", "0"}) {
        const CommandRun r = Command({"--army-a", army, "--army-b", army, "--seed", "3",
                                      "--max-seconds", "4", "--threads", threads});
        ASSERT_EQ(r.Code, 0) << r.Err;
        const std::string json = WithoutWallTime(LastLine(r.Out));
        if (single.empty())
            single = json;
        else
            EXPECT_EQ(json, single) << "--threads " << threads;
    }
    // Guards against an empty proof: if all 600 units a side (five kinds of 120) were still alive
    // after the 4 seconds, equal results would say nothing about combat.
    const bool nobodyDied =
        single.find("\"teamA\":{\"total\":600,\"alive\":600}") != std::string::npos &&
        single.find("\"teamB\":{\"total\":600,\"alive\":600}") != std::string::npos;
    EXPECT_FALSE(nobodyDied) << single;
    // The crowd is sized for one slot per unit: none may find it full.
    for (const engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.Text.find("crowd full"), std::string::npos) << line.Text;
}

// The field of 20,000 a side (about 2,100 units across) has more tiles than a mesh holds at the
// default settings, so nobody could move; fitted, it bakes. A field that fits keeps its settings.
TEST(BattleCommand, ALargeBattlefieldGetsTilesItsMeshCanHold) {
    // First the field that fits: at 304 units the fitting must leave both tile and cell size
    // alone.
    const engine::NavMeshSettings defaults;
    engine::NavMeshSettings small = defaults;
    game::FitTilesToField(small, 304.0f);
    EXPECT_EQ(small.TileSize, defaults.TileSize);
    EXPECT_EQ(small.CellSize, defaults.CellSize);

    // Bakes a flat square ground of the given size with the given settings and reports whether
    // that worked. The engine is reset before and after, so one trial's ground is not left for the
    // next, and the settings go in before the bake that uses them. The console is silent meanwhile
    // and is switched on again at the end, whatever it was before.
    auto bakes = [](float size, const engine::NavMeshSettings& settings) {
        engine::Engine::Reset();
        engine::Debug::SetConsoleEnabled(false);
        engine::NavMesh::Current().SetSettings(settings);
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->AddComponent<engine::NavMeshSource>()->mesh =
            engine::PhysicsMesh::Plane(size, size, 8, 8);
        const bool ok = engine::NavMesh::Current().Bake();
        engine::Engine::Reset();
        engine::Debug::SetConsoleEnabled(true);
        return ok;
    };
    constexpr float kLarge = 2104.0f;
    engine::NavMeshSettings large = defaults;
    game::FitTilesToField(large, kLarge);
    // The defaults must fail here, or the success on the next line would not show that the fitting
    // made the difference.
    EXPECT_FALSE(bakes(kLarge, defaults));
    EXPECT_TRUE(bakes(kLarge, large));
}

// Riflemen shoot from 20 units; brawlers must walk 18 units under fire to reach them.
TEST(BattleCommand, ARifleLineBeatsABrawlerLineThatStartsOutOfReach) {
    int rifleWins = 0;
    const int seeds = 5;
    for (int seed = 1; seed <= seeds; ++seed) {
        const CommandRun r = Command({"--army-a", "rifleman:10", "--army-b", "brawler:6", "--seed",
                                      std::to_string(seed), "--max-seconds", "120"});
        ASSERT_EQ(r.Code, 0) << r.Err;
        // A draw or a brawler win counts for nothing here.
        if (WonBy(LastLine(r.Out), "TeamA")) ++rifleWins;
    }
    // Integer division makes this more than 2, so the rifles need at least 3 of the 5 battles.
    EXPECT_GT(rifleWins, seeds / 2);
}

// Mirrored armies: neither side may win (nearly) always, and seeds must give different battles.
TEST(BattleCommand, MirroredArmiesWinAboutEquallyOftenOverSeeds) {
    int winsA = 0, winsB = 0;
    std::set<std::string> outcomes;
    const int seeds = 10;
    for (int seed = 1; seed <= seeds; ++seed) {
        const CommandRun r = Command({"--army-a", "brawler:10", "--army-b", "brawler:10", "--seed",
                                      std::to_string(seed), "--max-seconds", "120"});
        ASSERT_EQ(r.Code, 0) << r.Err;
        const std::string json = WithoutWallTime(LastLine(r.Out));
        // Draws go to neither side, so the two counts may add up to less than 10.
        winsA += WonBy(json, "TeamA") ? 1 : 0;
        winsB += WonBy(json, "TeamB") ? 1 : 0;
        // The seed is cut off because it differs in every run and would make each outcome look
        // new. What remains is the winner and the other result fields.
        outcomes.insert(json.substr(0, json.find(",\"seed\"")));
    }
    // At least 2 wins each out of 10 also means that neither side can take more than 8. The bound
    // is loose so that ordinary luck over ten seeds does not fail it.
    EXPECT_GE(winsA, 2) << winsA << " : " << winsB;
    EXPECT_GE(winsB, 2) << winsA << " : " << winsB;
    EXPECT_GE(outcomes.size(), 5u) << "seeds give the same battle";
}

// A kamikaze dies as it fires; its shell must still land and count: one runner against one
// handgunner its blast kills is a draw, not a loss.
TEST(BattleCommand, ALastVolleyStillLandsAfterItsSideIsGone) {
    const CommandRun r = Command({"--army-a", "dynamite runner@4:1", "--army-b", "handgunner:1",
                                  "--seed", "3", "--max-seconds", "120"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    const std::string json = LastLine(r.Out);
    // The winner alone would not be enough: the two checks after it require that both units are
    // dead, which rules out a draw with someone still standing.
    EXPECT_TRUE(WonBy(json, "Draw")) << json;
    EXPECT_NE(json.find("\"teamA\":{\"total\":1,\"alive\":0}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"teamB\":{\"total\":1,\"alive\":0}"), std::string::npos) << json;
}

}  // namespace
