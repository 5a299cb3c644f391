// The levels file: reading (every problem named with file, level and field, safe defaults) and
// the checker (every problem at once, one line each).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Resources.h"

#include "game/placement/LevelCheck.h"
#include "game/placement/LevelData.h"
#include "tests/game/placement/PlacementFixture.h"
#include "tests/support/TempDataFolder.h"

using namespace game;

namespace {

// One good level in a 3 x 4 grid; `level` replaces the level's text.
std::string File(const std::string& level) {
    // The level text is pasted as it stands into the "Levels" list, so two levels joined by a
    // comma make a file of two levels. PlayableLevels stays 1 whatever is passed in, which is how
    // a two-level file earns the count mismatch problem.
    return R"({"PlayableLevels": 1, "DelimiterChars": ",",
               "Grid": {"Rows": 3, "Columns": 4, "CellOffset": 2, "CellOffsetZ": 2},
               "Levels": [)" +
           level + "]}";
}
// Each entry reads cell, character, upgrade. "11,3,2" sits on the upper bound of all three: last
// cell 3 * 4 - 1 = 11, last character id 3, last upgrade id 2. The winning army costs 50 + 60 =
// 110 coins at the fixture's prices, within Cash 200, and its 2 units fit UnitLimit 4.
const char* kGoodLevel = R"({"Layout": ["0,1,0", "11,3,2"], "Cash": 200, "UnitLimit": 4,
    "WinningArmy": ["0,0,0", "1,0,0"],
    "Objectives": ["Win"], "TimeLimit": {"Minutes": 1, "Seconds": 30},
    "RewardLevels": [{"MinTime": 0, "MaxTime": 100,
                      "RewardInfo": [{"RewardType": "Coins", "RewardAmount": 10}]}]})";

// Gathers the problems of both stages in one list: first those found while reading, then those the
// checker finds against the fixture catalogue. The order counts, because one test compares the
// whole list. Text that yields no data skips the checker and returns the reading problems alone.
std::vector<std::string> Check(const std::string& text) {
    LevelsLoad load = LevelDataLoader::LoadText(text, "levels.json");
    std::vector<std::string> problems = load.Problems;
    if (load.Data) {
        // Must come before FixtureCatalogue(), which looks the unit templates up by name while it
        // builds its entries.
        placement_test::RegisterFixtureTemplates();
        const auto catalogue = placement_test::FixtureCatalogue();
        const LevelCheckResult r = CheckLevels(*load.Data, catalogue->MetaData);
        problems.insert(problems.end(), r.Problems.begin(), r.Problems.end());
    }
    return problems;
}

}  // namespace

TEST(LevelData, AGoodFileReadsEveryField) {
    LevelsLoad load = LevelDataLoader::LoadText(File(kGoodLevel), "levels.json");
    ASSERT_TRUE(load.Data);
    EXPECT_TRUE(load.Problems.empty());
    const LevelRecord* level = load.Data->Level(1);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->Layout.size(), 2u);
    EXPECT_EQ(level->Cash, 200);
    EXPECT_TRUE(level->isTimeBased);
    // 1 minute and 30 seconds: 1 * 60 + 30 = 90.
    EXPECT_EQ(level->Minutes * 60 + level->Seconds, 90);
    ASSERT_EQ(level->RewardLevels.size(), 1u);
    EXPECT_EQ(level->RewardLevels[0].RewardInfo[0].RewardType, RewardTypes::Coins);
    // Levels are numbered from 1, so in a file of one level, 2 is already past the end and gives
    // null.
    EXPECT_FALSE(load.Data->Level(2));
    EXPECT_TRUE(Check(File(kGoodLevel)).empty());
}

TEST(LevelData, UnreadableFilesGiveNoDataAndOneProblem) {
    const std::vector<std::string> notJson =
        LevelDataLoader::LoadText("{ not json", "levels.json").Problems;
    ASSERT_EQ(notJson.size(), 1u);
    // rfind with position 0 can match only at the very start, which makes this a prefix test. What
    // follows the bracket is left open, so the JSON parser's own wording may vary.
    EXPECT_EQ(notJson[0].rfind("levels.json: not valid JSON (", 0), 0u) << notJson[0];
    LevelsLoad missing = LevelDataLoader::LoadFile("/nonexistent/levels.json");
    EXPECT_FALSE(missing.Data);
    EXPECT_EQ(missing.Problems,
              std::vector<std::string>{
                  "/nonexistent/levels.json: cannot be read (missing or unreadable)"});
}

TEST(LevelData, TheCheckerNamesEveryProblemWithLevelAndEntry) {
    // Each entry after the first breaks one rule: a taken cell, cell 12 where 11 is the last, an
    // unknown character, an unknown upgrade, and two fields instead of three. The rest of the
    // level breaks the rules on cash, unit limit, objectives, rewards and winning army.
    const std::string bad = R"({"Layout": ["0,1,0", "0,2,0", "12,1,0", "1,9,0", "2,1,5", "3,x"],
        "Cash": 20, "UnitLimit": 0, "Objectives": [], "WinningArmy": ["0,3,1", "0,1,0"],
        "RewardLevels": [{"MinTime": 50, "MaxTime": 120}]})";
    // Compared as a whole, so a missing, extra or reordered line fails the test. The army's cost
    // is 80 for character 3 plus 60 for character 1, 140 in all: a unit on a taken cell still
    // counts towards cost and size.
    const std::vector<std::string> want = {
        "levels.json: PlayableLevels is 1 but the file holds 2 levels",
        "levels.json: level 2, entry 2 \"0,2,0\": cell 0 is already taken by entry 1",
        "levels.json: level 2, entry 3 \"12,1,0\": cell index 12 is outside the enemy grid (cells "
        "0 to 11)",
        "levels.json: level 2, entry 4 \"1,9,0\": character id 9 is not in the catalogue (ids 0 "
        "to 3)",
        "levels.json: level 2, entry 5 \"2,1,5\": upgrade id 5 does not exist for Character 1 "
        "(ids 0 to 2)",
        "levels.json: level 2, entry 6 \"3,x\": needs three fields (cell, character, upgrade) "
        "separated by one of \",\"",
        "levels.json: level 2: Cash 20 cannot buy the cheapest regular character (50 coins)",
        "levels.json: level 2: UnitLimit must be above 0 (it is 0)",
        "levels.json: level 2: needs at least one objective",
        "levels.json: level 2, reward bracket 1: 50-120 must lie within 0-100 with MinTime <= "
        "MaxTime",
        "levels.json: level 2, winning army entry 2 \"0,1,0\": cell 0 is outside the player grid "
        "or taken",
        "levels.json: level 2: WinningArmy has 2 units, above UnitLimit 0",
        "levels.json: level 2: WinningArmy costs 140 coins, above Cash 20",
    };
    // The good level goes first and adds no line of its own, so every level problem in the list
    // must name level 2.
    EXPECT_EQ(Check(File(std::string(kGoodLevel) + "," + bad)), want);
}

TEST(LevelData, FieldsOfTheWrongKindAreNamedAndDefaulted) {
    // Each field holds valid JSON of the wrong kind: a bare text for a list, a text for a number,
    // a fraction for a whole number, and a number among texts.
    const std::string text = File(R"({"Layout": "0,1,0", "Cash": "lots", "UnitLimit": 2.5,
                                       "Objectives": ["Win", 3]})");
    LevelsLoad load = LevelDataLoader::LoadText(text, "levels.json");
    ASSERT_TRUE(load.Data);
    const std::vector<std::string> want = {
        "levels.json: level 1: Layout must be a list of texts",
        "levels.json: level 1: Cash must be a whole number",
        "levels.json: level 1: UnitLimit must be a whole number",
        "levels.json: level 1, Objectives 2: must be a text",
    };
    EXPECT_EQ(load.Problems, want);
    // The unreadable value falls back to 0 and the data still loads. Of the two objectives only
    // "Win" is kept; the number is dropped, not turned into text.
    EXPECT_EQ(load.Data->Levels[0].Cash, 0);
    EXPECT_EQ(load.Data->Levels[0].Objectives.size(), 1u);
}

// The game plays no level data the checker refuses: the loader runs the same rules that need
// nothing but the data, and a file with any problem gives the game no levels (logged) instead of
// a level with no cash, no unit limit or no enemy, which opened and never ended.
TEST(LevelData, TheGameRefusesWhatTheCheckerRefuses) {
    const test_support::TempDataFolder folder("lv");
    // LevelDataLoader::Current() takes no path, so the resource folder is what leads it to the
    // levels.json written for each case.
    engine::Resources::SetFolder(folder.path());
    struct Case {
        const char* name;
        std::string text;
        const char* problem;  // nullptr: played
    };
    const std::string good = kGoodLevel;
    // Swaps the first match of `from` in the good level, so each case differs from a valid file in
    // one place. `from` must match the text of kGoodLevel exactly, spaces included: when find()
    // has no match, replace() throws std::out_of_range.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string level = good;
        level.replace(level.find(from), from.size(), to);
        return File(level);
    };
    std::string gap = File(good);
    // Grid belongs to the text that File() adds around the level, so this edit works on the
    // finished file. 16 is the length of the replaced text, from its opening quote to the digit 2.
    gap.replace(gap.find("\"CellOffsetZ\": 2"), 16, "\"CellOffsetZ\": 2, \"Gap\": -5");
    const Case cases[] = {
        {"a good file", File(good), nullptr},
        {"Cash 0", with("\"Cash\": 200", "\"Cash\": 0"), "level 1: Cash must be above 0 (it is 0)"},
        {"Cash -1", with("\"Cash\": 200", "\"Cash\": -1"),
         "level 1: Cash must be above 0 (it is -1)"},
        {"UnitLimit 0", with("\"UnitLimit\": 4", "\"UnitLimit\": 0"),
         "level 1: UnitLimit must be above 0 (it is 0)"},
        {"UnitLimit -1", with("\"UnitLimit\": 4", "\"UnitLimit\": -1"),
         "level 1: UnitLimit must be above 0 (it is -1)"},
        {"an empty layout", with(R"(["0,1,0", "11,3,2"])", "[]"),
         "level 1: the enemy layout is empty"},
        {"Minutes -1", with("\"Minutes\": 1", "\"Minutes\": -1"),
         "level 1: TimeLimit needs Minutes >= 0 and Seconds 0 to 59, above 0 in all"},
        {"a negative gap", gap, "Grid: Gap must be 0 or more (it is -5)"},
        {"a field of the wrong kind", with("\"Cash\": 200", "\"Cash\": \"lots\""),
         "level 1: Cash must be a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine::Files::WriteAllText(folder / "levels.json", c.text));
        // Drops the data held from the case before, so that Current() has to load the file just
        // written.
        LevelDataLoader::SetCurrent(nullptr);
        // Made anew for each case, so a message logged for one case cannot satisfy the next.
        engine::LogCapture log;
        const std::shared_ptr<const LevelsData> data = LevelDataLoader::Current();
        EXPECT_EQ(data != nullptr, c.problem == nullptr);
        // The good file has no message to look for, and its null `problem` must not reach the
        // string joins below.
        if (!c.problem) continue;
        const std::string source = (folder / "levels.json").string();
        // The game names the file by its full path, while Check() passes the bare name
        // "levels.json". The words after that prefix must be the same in both.
        EXPECT_TRUE(log.Contains(source + ": " + c.problem, engine::LogLevel::Error));
        EXPECT_TRUE(log.Contains(source +
                                     " has the problems above; no level is played until they are "
                                     "mended (skirmish levels --check lists them).",
                                 engine::LogLevel::Error));
        // The checker says the same.
        const std::vector<std::string> checked = Check(c.text);
        EXPECT_NE(
            std::find(checked.begin(), checked.end(), "levels.json: " + std::string(c.problem)),
            checked.end());
    }
    // The level data and the resource folder are shared by the whole process, so both are put back
    // before later tests use them.
    LevelDataLoader::SetCurrent(nullptr);
    engine::Resources::ResetFolder();
}

// The same words serve a mouse and a finger: the shipped level texts (objectives, tutorial
// messages) never say "click" or "touch", which would be wrong on one of them.
TEST(LevelData, ShippedTextsNameNoInputDevice) {
    const std::string shipped = engine::Resources::Find(LevelDataLoader::kResourceName).string();
    ASSERT_FALSE(shipped.empty());
    const LevelsLoad load = LevelDataLoader::LoadFile(shipped);
    ASSERT_TRUE(load.Data);
    std::vector<std::string> texts;
    for (const LevelRecord& level : load.Data->Levels) {
        texts.insert(texts.end(), level.Objectives.begin(), level.Objectives.end());
        for (const TutorialStep& step : level.Tutorial) texts.push_back(step.Message);
    }
    // With no texts the loop below would check nothing and still pass.
    ASSERT_FALSE(texts.empty());
    // Taken by value, because the text is lowered in place. The search is for substrings, so
    // "Clicking" is caught as well as "click".
    for (std::string text : texts) {
        // The lambda takes unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold in non-ASCII text.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const char* word : {"click", "touch", "mouse", "finger"})
            EXPECT_EQ(text.find(word), std::string::npos) << "\"" << text << "\" says " << word;
    }
}
