/*
 * Checks the way from a CSV character table to the GameMeta.json catalogue at three depths. Rows
 * reads text into MetaInfo records, Convert groups such records into one entry per character id,
 * and Import runs the whole command, which also merges the result with the catalogue on disk and
 * backs that up. The import tests share one rule: a refused import returns 2, says why, and leaves
 * the catalogue as it was with no Backup folder. Every test works on files in its own temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameMetaImportCommand.h"
#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "game/tools/CSVParsing.h"
#include "game/tools/CsvFileReader.h"
#include "game/tools/ReadDataFromJSON.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;
using engine::Files;
using engine::Json;
using game::CharacterTypes;
using game::MetaInfo;
using game::ReadDataFromJSON;
using game::UpgradeLevels;

namespace {

const char* const kHeader =
    "CharacterID,Name,Type,Upgrades,Health,Damage,Speed,Range,AttackDelay,Coins,Gems\n";

class ImportTest : public ::testing::Test {
protected:
    // Writes the text to a file and returns its path. Calls with the default name overwrite each
    // other, so a test that needs two tables at once has to name them. EXPECT_TRUE is used because
    // googletest's ASSERT macros need a function that returns void.
    std::string Table(const std::string& text, const char* name = "table.csv") {
        fs::path p = folder_ / name;
        EXPECT_TRUE(Files::WriteAllText(p, text));
        return p.string();
    }

    // Reads from memory, without a file. Empty text gives no reader at all, which comes back as an
    // empty list.
    std::vector<MetaInfo> Rows(const std::string& text) {
        auto reader = game::CsvControll::LoadCSVDataFromBytes<MetaInfo>(text);
        return reader ? reader->ReadAll() : std::vector<MetaInfo>{};
    }

    // Takes the path that SetVariables and GetData share, so the table has to be written first. A
    // failed conversion marks the test as failed, with the converter's message, and returns
    // whatever list it has.
    std::vector<game::GameMetaData> Convert(const std::string& text) {
        ReadDataFromJSON converter;
        converter.SetVariables(Table(text));
        EXPECT_TRUE(converter.GetData()) << converter.LastError();
        return converter.GetFinalReadMeta().value_or(std::vector<game::GameMetaData>{});
    }

    // Runs the command with its arguments as on the command line, without the command's name. Both
    // streams are emptied first, so a check after the call sees the messages of that run and not
    // of an earlier one.
    int Import(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return game::RunGameMetaImport(args, out_, err_);
    }

    const test_support::TempDataFolder folder_{"import"};
    std::ostringstream out_, err_;
};

}  // namespace

TEST_F(ImportTest, HeaderNamesMatchIgnoringCaseAndSpaces) {
    // "character id" and "Attack Delay" have to find CharacterID and AttackDelay, the order of the
    // columns is free, and the unknown column Notes is passed over.
    auto rows = Rows("character id, NAME ,type,Attack Delay,Notes\n7,Rider,Cavalry,18,fast\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].CharacterID, 7);
    EXPECT_EQ(rows[0].Name, "Rider");
    EXPECT_EQ(rows[0].Type, "Cavalry");
    EXPECT_FLOAT_EQ(rows[0].AttackDelay, 18);
}

TEST_F(ImportTest, FieldsFollowTheDialect) {
    struct Case {
        const char* line;
        const char* name;
        int upgrades;
    };
    // Quotes decide how a field ends. Inside them commas are text and a doubled quote is one
    // quote; without a closing quote the field runs to the end of the line, so Upgrades is missing
    // and reads as 0. Fields beyond the header are dropped.
    const Case cases[] = {
        {R"(1,"Smith, John",3)", "Smith, John", 3},
        {R"(1,"The ""Boss""",3)", "The \"Boss\"", 3},
        {"1,  \t\"Padded\"  ,3", "Padded", 3},   // leading blanks skipped, tail dropped
        {"1, plain text ,3", "plain text ", 3},  // unquoted keeps inner and trailing blanks
        {R"(1,"runs to the end, of the line)", "runs to the end, of the line", 0},
        {"1,,", "", 0},  // empty fields take empty values
        {"1", "", 0},    // missing fields too
        {"1,Name,4,extra,fields", "Name", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto rows = Rows(std::string("CharacterID,Name,Upgrades\n") + c.line + "\n");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].CharacterID, 1);
        EXPECT_EQ(rows[0].Name, c.name);
        EXPECT_EQ(rows[0].Upgrades, c.upgrades);
    }
}

TEST_F(ImportTest, LinesEndsEncodingsAndEmptyLines) {
    // CR LF, lone CR and LF line ends; an empty line is a record of empty values.
    auto rows = Rows("CharacterID,Name\r\n1,A\r2,B\n\n3,C");
    // Four records: A, B, the empty line, and C, which counts although no line end follows it.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].Name, "B");
    EXPECT_EQ(rows[2].CharacterID, 0);
    EXPECT_EQ(rows[2].Name, "");
    EXPECT_EQ(rows[3].Name, "C");

    // A byte-order mark picks the encoding: UTF-8 and UTF-16 little-endian.
    auto utf8 = Rows(
        "\xEF\xBB\xBF"
        "CharacterID,Name\n5,Caf\xC3\xA9\n");
    ASSERT_EQ(utf8.size(), 1u);
    EXPECT_EQ(utf8[0].CharacterID, 5) << "the mark is not part of the first column name";
    // Builds the UTF-16 text by hand, starting with its two-byte mark. Each unit is written low
    // byte first, so U+00E9 becomes E9 00. Every character used fits in one unit.
    std::string text16 = "\xFF\xFE";
    for (char16_t c : std::u16string(u"CharacterID,Name\n6,Caf\u00e9\n")) {
        text16.push_back(static_cast<char>(c & 0xFF));
        text16.push_back(static_cast<char>(c >> 8));
    }
    auto wide = Rows(text16);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].CharacterID, 6);
    // The reader hands out UTF-8 whatever the file's encoding, so the same two bytes are expected
    // as in the UTF-8 case.
    EXPECT_EQ(wide[0].Name, "Caf\xC3\xA9");
}

TEST_F(ImportTest, ABadNumberAbortsNamingLineAndColumn) {
    struct Case {
        const char* row;
        const char* message;
    };
    const Case cases[] = {
        {"1,A,Ranged,1,12x,1,1,1,1,1,1", R"(line 3, column 5 ("Health"): "12x" is not a number)"},
        {"1,A,Ranged,1,1,1,1,1,1,1.5,1", R"(line 3, column 10 ("Coins"): "1.5" is not a number)"},
        {"1,A,Ranged,1,1,1,1,1,1,99999999999,1", R"(column 10 ("Coins"): "99999999999")"},
        {"1,A,Ranged,1,1,1,1,1,1,1,1e9999", R"(column 11 ("Gems"))"},
        {"1,A,Ranged,1,1,1,1,1,1,1,1;2", R"(column 11 ("Gems"))"},
        {"1,A,Ranged,1,nan,1,1,1,1,1,1", R"(column 5 ("Health"): "nan")"},
        {"1,A,Ranged,1,1,1,1,2,5;5,1,1", R"(line 3, column 9 ("AttackDelay"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ReadDataFromJSON converter;
        converter.SetVariables(
            Table(std::string(kHeader) + "1,A,Ranged,1,1,1,1,1,1,1,1\n" + c.row));
        engine::LogCapture log;
        EXPECT_FALSE(converter.GetData());
        EXPECT_NE(converter.LastError().find(c.message), std::string::npos)
            << converter.LastError();
        EXPECT_TRUE(converter.GetFinalReadMeta()->empty());
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
    }
    // Blanks around a number, a plus sign and an exponent are fine.
    auto rows = Rows("CharacterID,Health,Coins\n +4 , 1.5e2 ,\t7\t\n");
    ASSERT_EQ(rows.size(), 1u);
    // "+4 " reads as 4, " 1.5e2 " as 150 and the 7 between tabs as 7.
    EXPECT_EQ(rows[0].CharacterID, 4);
    EXPECT_FLOAT_EQ(rows[0].Health, 150);
    EXPECT_EQ(rows[0].Coins, 7);
}

TEST_F(ImportTest, TheSequenceCannotBeRestarted) {
    auto reader = game::CsvControll::LoadCSVDataFromBytes<MetaInfo>("CharacterID\n1\n");
    ASSERT_TRUE(reader);
    // Empty input has no header line to read, and the answer is a null reader rather than a reader
    // with no rows, so callers have to check the pointer.
    EXPECT_EQ(game::CsvControll::LoadCSVDataFromBytes<MetaInfo>(""), nullptr);
    try {
        // The reader runs forward once. Reset throws a logic_error, which marks calling it as a
        // mistake in the program and not as bad input.
        reader->Reset();
        FAIL() << "Reset must throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Cannot reset CsvFileReader enumeration.");
    }
}

TEST_F(ImportTest, ConversionGroupsRowsById) {
    auto list = Convert(std::string(kHeader) +
                        "1,Archer,Archer,1,100,10,3,50,20,10,0\n"
                        "2,Rider,Melee,1,200,10,3,8,20,10,0\n"
                        "4,Van,Heavy,0,500,10,3,8,20,10,0\n"
                        "2,Rider,Cavalry,2,240,12,3,8,20,12,40\n"
                        "4,Van,Heavy,5,600,10,3,8,20,10,0\n"
                        "4,Van,Heavy,3,700,10,3,8,20,10,0\n");
    // The list has one entry for each id up to the highest, 4, and id n is at index n - 1. That is
    // why id 3, which has no row, still takes a place.
    ASSERT_EQ(list.size(), 4u);
    // An unknown class name leaves the type as it was, and a new entry starts as Ranged.
    EXPECT_EQ(list[0].CharacterType, CharacterTypes::Ranged) << "\"Archer\" is no class name";
    EXPECT_EQ(list[1].CharacterType, CharacterTypes::Cavalry) << "the later row wins";
    // Each row of an id adds one attribute set, while the name and type belong to the character as
    // a whole.
    ASSERT_EQ(list[1].CharacterAttributes.size(), 2u);
    EXPECT_EQ(list[1].CharacterAttributes[1].UpgradeLevel, UpgradeLevels::LevelTwo);
    EXPECT_EQ(list[1].CharacterAttributes[1].GemsPrice, 40);
    EXPECT_FLOAT_EQ(list[1].CharacterAttributes[1].Health, 240);
    EXPECT_EQ(list[2].CharacterName, "") << "id 3 has no rows";
    EXPECT_TRUE(list[2].CharacterAttributes.empty());
    // The sets keep the order of the rows and are not sorted by level. The levels 0 and 5 do not
    // exist, so those two sets stay at the starting value LevelOne.
    ASSERT_EQ(list[3].CharacterAttributes.size(), 3u);
    EXPECT_EQ(list[3].CharacterAttributes[0].UpgradeLevel, UpgradeLevels::LevelOne);  // 0
    EXPECT_EQ(list[3].CharacterAttributes[1].UpgradeLevel, UpgradeLevels::LevelOne);  // 5
    EXPECT_EQ(list[3].CharacterAttributes[2].UpgradeLevel, UpgradeLevels::LevelThree);
    EXPECT_FLOAT_EQ(list[3].CharacterAttributes[2].Health, 700);
}

TEST_F(ImportTest, TypeAndLevelMappingsAreExact) {
    const std::pair<const char*, CharacterTypes> names[] = {
        {"Melee", CharacterTypes::Melee},     {"Ranged", CharacterTypes::Ranged},
        {"Cavalry", CharacterTypes::Cavalry}, {"Heavy", CharacterTypes::Heavy},
        {"Healer", CharacterTypes::Healer},   {"Special", CharacterTypes::Special},
        {"Epic", CharacterTypes::Epic},
    };
    game::GameMetaData entry;
    for (const auto& [name, type] : names) {
        ReadDataFromJSON::SetCharacterType(entry, name);
        EXPECT_EQ(entry.CharacterType, type) << name;
    }
    // The loop above reuses one entry and ends with Epic. The next loop depends on that value,
    // because it checks that unknown names leave it alone.
    EXPECT_EQ(entry.CharacterType, CharacterTypes::Epic);
    // The match is exact: a different case, a trailing blank or an empty name changes nothing.
    for (const char* other : {"epic", "Epic ", "", "Archer"}) {
        ReadDataFromJSON::SetCharacterType(entry, other);
        EXPECT_EQ(entry.CharacterType, CharacterTypes::Epic) << other;
    }
    game::CharacterAttribute a;
    ReadDataFromJSON::SetUpgradeValue(a, 4);
    EXPECT_EQ(a.UpgradeLevel, UpgradeLevels::LevelFour);
    // The values just outside 1 to 4, and a negative one, keep the level set before them.
    for (int other : {0, 5, -1}) {
        ReadDataFromJSON::SetUpgradeValue(a, other);
        EXPECT_EQ(a.UpgradeLevel, UpgradeLevels::LevelFour);
    }
}

TEST_F(ImportTest, MaxCharacterIdIsNeverLowered) {
    // One converter reads both tables. The first raises MaxCharacterId to 3; the second has only
    // id 1 and must not lower it, so the list still has three entries.
    ReadDataFromJSON converter;
    ASSERT_TRUE(
        converter.GetData(Table(std::string(kHeader) + "3,C,Melee,1,1,1,1,1,1,1,1\n", "a.csv")));
    ASSERT_TRUE(
        converter.GetData(Table(std::string(kHeader) + "1,A,Melee,1,1,1,1,1,1,1,1\n", "b.csv")));
    EXPECT_EQ(converter.MaxCharacterId, 3);
    EXPECT_EQ(converter.GetFinalReadMeta()->size(), 3u);

    // An id far beyond any catalogue is refused instead of making a million empty entries.
    ReadDataFromJSON fresh;
    // The list gets an entry for every id up to the highest, so a single mistyped id would decide
    // its size. The refusal names the line, so the designer can find it.
    EXPECT_FALSE(fresh.GetData(Table(std::string(kHeader) + "1000001,A,Melee,1,1,1,1,1,1,1,1\n")));
    EXPECT_NE(fresh.LastError().find("line 2: CharacterID 1000001 is above the limit"),
              std::string::npos)
        << fresh.LastError();
}

TEST_F(ImportTest, ReimportKeepsHandFilledFieldsAndBacksUp) {
    // The backups go into a folder named Backup next to this file, which is where the checks below
    // look for them.
    const std::string output = (folder_ / "GameMeta.json").string();
    const std::string v1 = std::string(kHeader) + "1,Handgunner,Ranged,1,200,8,3.5,288,24,60,0\n" +
                           "2,Rider,Cavalry,1,380,18,7,12.5,18,135,0\n";
    ASSERT_EQ(Import({Table(v1), output}), 0) << err_.str();
    EXPECT_TRUE(fs::is_directory(folder_ / "Backup") == false) << "nothing to back up yet";

    // A designer fills in what the table does not carry.
    auto json = engine::ParseJson(*Files::ReadAllText(output), "asset");
    // Parsed and changed as JSON, so the edits stand in for a designer's. DesignerNote is a key
    // the importer does not know, and it has to survive all the same.
    ASSERT_TRUE(json);
    (*json)["MetaData"][0]["TemplateTeamA"] = "police_handgunner";
    (*json)["MetaData"][0]["IconTeamB"] = "icon_mob_handgunner";
    (*json)["MetaData"][1]["PurchaseType"] = 1;
    (*json)["MetaData"][1]["DesignerNote"] = "check the horse";
    const std::string handFilled = engine::DumpJson(*json);
    // Kept as text as well, because the backup is compared with these exact bytes further down.
    ASSERT_TRUE(Files::WriteAllText(output, handFilled));

    // The table changes a stat and gains a character.
    const std::string v2 = std::string(kHeader) + "1,Handgunner,Ranged,1,210,8,3.5,288,24,60,0\n" +
                           "2,Rider,Cavalry,1,380,18,7,12.5,18,135,0\n" +
                           "3,Medic,Healer,1,420,2,3.4,200,6,80,0\n";
    ASSERT_EQ(Import({Table(v2), output}), 0) << err_.str();
    auto after = engine::ParseJson(*Files::ReadAllText(output), "asset");
    ASSERT_TRUE(after);
    const Json& list = (*after)["MetaData"];
    ASSERT_EQ(list.size(), 3u);
    // What the table carries comes from the table, so Health goes from 200 to 210. The fields it
    // does not carry are taken over from the old entry, and the new character starts with them
    // empty.
    EXPECT_EQ(list[0]["CharacterAttributes"][0]["Health"], 210.0);
    EXPECT_EQ(list[0]["TemplateTeamA"], "police_handgunner");
    EXPECT_EQ(list[0]["IconTeamB"], "icon_mob_handgunner");
    EXPECT_EQ(list[1]["PurchaseType"], 1);
    EXPECT_EQ(list[1]["DesignerNote"], "check the horse");
    EXPECT_EQ(list[2]["CharacterName"], "Medic");
    EXPECT_EQ(list[2]["TemplateTeamA"], "");

    std::vector<fs::path> backups;
    for (const auto& e : fs::directory_iterator(folder_ / "Backup")) backups.push_back(e.path());
    ASSERT_EQ(backups.size(), 1u);
    // The backup is the file as it was before the import, byte for byte, with the designer's
    // changes in it.
    EXPECT_EQ(Files::ReadAllText(backups[0]), handFilled);

    // Importing again backs up again, under a new name.
    ASSERT_EQ(Import({Table(v2), output}), 0) << err_.str();
    // A default directory_iterator is the end of any folder, so the distance is the number of
    // files. Two imports in quick succession must still get two names, or the second would
    // overwrite the first backup.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "Backup"), fs::directory_iterator()),
              2);
}

TEST_F(ImportTest, FailuresExitWithTwoAndWriteNothing) {
    const std::string output = (folder_ / "GameMeta.json").string();
    // A small valid catalogue whose exact text is compared after each case, so even a rewrite with
    // the same meaning but other spacing would show.
    ASSERT_TRUE(Files::WriteAllText(output, "{\"MetaData\": []}"));
    // This table has no fault, so the cases that use it can fail on their arguments alone: one
    // lacks the output path, the other the value of --backup-dir.
    const std::string good =
        Table(std::string(kHeader) + "1,A,Melee,1,1,1,1,1,1,1,1\n", "good.csv");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{(folder_ / "missing.csv").string(), output}, "missing.csv"},
        {{Table(std::string(kHeader) + "1,A,Melee,1,x,1,1,1,1,1,1\n", "bad.csv"), output},
         "line 2, column 5 (\"Health\")"},
        {{good}, "usage: gamemeta-import INPUT.csv OUTPUT.json"},
        {{good, output, "--backup-dir"}, "usage:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Import(c.args), 2);
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
        EXPECT_NE(err_.str().find("nothing was written"), std::string::npos) << err_.str();
        EXPECT_EQ(Files::ReadAllText(output), "{\"MetaData\": []}");
    }
    // An existing output that is not a catalogue is not replaced: it may be someone's work.
    ASSERT_TRUE(Files::WriteAllText(output, "{ not json"));
    // Unlike the cases above, both arguments and the table are fine here. The old file is the
    // obstacle, since its hand-filled fields cannot be read and would be lost.
    EXPECT_EQ(Import({good, output}), 2);
    EXPECT_NE(err_.str().find("is not a character catalogue"), std::string::npos) << err_.str();
    EXPECT_EQ(Files::ReadAllText(output), "{ not json");
    // No case above made a backup either, so the folder is created only once an import is certain
    // to go ahead.
    EXPECT_FALSE(fs::exists(folder_ / "Backup"));
}

TEST_F(ImportTest, WarnsAboutTheCatalogueOrder) {
    const std::string output = (folder_ / "out.json").string();
    // These findings are warnings: the import still returns 0 and writes the file.
    ASSERT_EQ(Import({Table(std::string(kHeader) + "1,Boss,Epic,1,1,1,1,1,1,1,1\n" +
                            "3,Brawler,Melee,1,1,1,1,1,1,1,1\n"),
                      output}),
              0);
    const std::string err = err_.str();
    EXPECT_NE(err.find("character id 2 has no rows"), std::string::npos) << err;
    // The regular characters are expected to come before the Epic ones. Id 3 breaks that, because
    // Boss with id 1 is already Epic.
    EXPECT_NE(err.find("character id 3 (\"Brawler\") is regular but comes after an Epic"),
              std::string::npos);
    // Brawler is the one regular character: Boss is Epic, and id 2 is a gap and does not count.
    EXPECT_NE(err.find("the table has 1 regular characters; the game expects 16"),
              std::string::npos);
}

TEST_F(ImportTest, TheShippedCatalogueIsInStepWithTheShippedTable) {
    // Re-importing assets/characters.csv over a copy of assets/GameMeta.json changes nothing.
    const fs::path assets = SKIRMISH_SOURCE_ASSETS;
    // The import runs on a copy, so the shipped catalogue in the source tree is not written to.
    const fs::path copy = folder_ / "GameMeta.json";
    fs::copy_file(assets / "GameMeta.json", copy);
    ASSERT_EQ(Import({(assets / "characters.csv").string(), copy.string()}), 0) << err_.str();
    EXPECT_EQ(err_.str(), "") << "no warnings for the shipped table";
    // Compares bytes and not values. A stat changed in just one of the two shipped files fails
    // here, and so does a change in how the importer orders or formats the JSON.
    EXPECT_EQ(Files::ReadAllText(copy), Files::ReadAllText(assets / "GameMeta.json"));
}

TEST_F(ImportTest, OddHandEditsInTheExistingCatalogueDoNotStopTheImport) {
    const std::string output = (folder_ / "GameMeta.json").string();
    // Three oddities in one file: a name that is a number, an entry that is no object at all, and
    // a top-level key, Version, that the import does not produce.
    const std::string before = R"({"MetaData": [{"CharacterName": 5, "IconTeamA": "icon_x"}, 7,
                                {"CharacterName": "Gone"}], "Version": 2})";
    ASSERT_TRUE(Files::WriteAllText(output, before));
    const std::string table =
        Table(std::string(kHeader) + "1,A,Melee,1,1,1,1,1,1,1,1\n" + "2,B,Melee,1,1,1,1,1,1,1,1\n");
    // Two characters where the catalogue has three: refused unless the designer says so.
    ASSERT_EQ(Import({table, output}), 2);
    EXPECT_NE(err_.str().find("importing would drop character id 3 (\"Gone\") (--allow-shrink"),
              std::string::npos)
        << err_.str();
    EXPECT_EQ(Files::ReadAllText(output), before);
    err_.str("");
    // With --allow-shrink the same message comes as a warning, now followed by a word about the
    // backup, where the dropped character can still be found.
    ASSERT_EQ(Import({table, output, "--allow-shrink"}), 0) << err_.str();
    EXPECT_NE(err_.str().find("importing would drop character id 3 (\"Gone\") (the backup"),
              std::string::npos)
        << err_.str();
    auto json = engine::ParseJson(*Files::ReadAllText(output), "asset");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["Version"], 2);
    // The new name replaces the number, while the IconTeamA of the same entry is kept, so one bad
    // field does not cost the others. The 7 in second place is simply replaced by character B.
    EXPECT_EQ((*json)["MetaData"][0]["CharacterName"], "A");
    EXPECT_EQ((*json)["MetaData"][0]["IconTeamA"], "icon_x");
    EXPECT_EQ((*json)["MetaData"][1]["CharacterName"], "B");
}

// A table from which no character can be read, or that would quietly lose columns or characters,
// is refused: exit 2, the reason named, and the catalogue (with its hand-filled fields) untouched.
TEST_F(ImportTest, BadTablesAreRefusedAndTheCatalogueIsKept) {
    const std::string output = (folder_ / "GameMeta.json").string();
    const std::string two =
        std::string(kHeader) + "1,A,Melee,1,1,1,1,1,1,1,1\n" + "2,B,Epic,1,1,1,1,1,1,1,1\n";
    ASSERT_EQ(Import({Table(two, "first.csv"), output}), 0) << err_.str();
    // Fills in fields the table does not carry. If a refused import rewrote the file from the
    // table, they would be the first thing lost.
    Json filled = *engine::ParseJson(*Files::ReadAllText(output), "catalogue");
    filled["MetaData"][0]["PurchaseType"] = 2;
    filled["MetaData"][0]["IconTeamA"] = "icon_a";
    const std::string catalogue = engine::DumpJson(filled);
    ASSERT_TRUE(Files::WriteAllText(output, catalogue));
    // The cases start without a Backup folder, so finding one later would prove that a refused
    // import got as far as making a backup.
    fs::remove_all(folder_ / "Backup");
    // Opening a pipe for reading waits until something writes to it, and nothing here does. The
    // import therefore has to look at the kind of file before it opens it, or this test would
    // hang.
    ASSERT_EQ(::mkfifo((folder_ / "pipe.json").c_str(), 0644), 0);

    std::string noHealth = two, noDamage = two;
    // The numbers are positions counted from 0 in kHeader: 4 is Health and 5 is Damage, which
    // messages call columns 5 and 6.
    for (auto [s, column] : {std::pair{&noHealth, 4}, std::pair{&noDamage, 5}}) {
        // Drop the column (Health, Damage) from every line.
        std::stringstream in(*s);
        std::string line, out;
        while (std::getline(in, line)) {
            std::vector<std::string> cells;
            std::stringstream cs(line);
            // Splitting at every comma is enough here because the rows contain no quoted fields;
            // eleven cells become ten.
            for (std::string c; std::getline(cs, c, ',');) cells.push_back(c);
            cells.erase(cells.begin() + column);
            for (size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + cells[i];
            out += "\n";
        }
        *s = out;
    }
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    // The tables are written while this array is built, so all the files exist before the first
    // case runs, and values.csv and nodamage.csv are used again by name after the loop. The binary
    // table is given its length of 20, because its zero bytes would otherwise end the string
    // early. The case without Health passes --allow-shrink to show that the option excuses the
    // missing column but not the Health of 0 that follows from it.
    const Case cases[] = {
        {"empty file",
         {Table("", "empty.csv"), output},
         "the table is empty: it has no header line"},
        {"binary garbage",
         {Table(std::string("\x7f"
                            "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                            20),
                "bin.csv"),
          output},
         "no recognised header: the first line names none of the columns CharacterID, Name"},
        {"misspelt Character ID header",
         {Table("Charakter ID,Name,Type,Upgrades,Health,Damage,Speed,Range,AttackDelay,Coins,Gems\n"
                "1,A,Melee,1,1,1,1,1,1,1,1\n",
                "misspelt.csv"),
          output},
         "the header has no CharacterID column"},
        {"only negative ids",
         {Table(std::string(kHeader) + "-1,A,Melee,1,1,1,1,1,1,1,1\n-2,B,Melee,1,1,1,1,1,1,1,1\n",
                "negative.csv"),
          output},
         "no row has a character id of 1 or more"},
        {"a header and no row", {Table(kHeader, "header.csv"), output}, "has a header but no row"},
        {"a missing stat column",
         {Table(noDamage, "nodamage.csv"), output},
         "lacks the column Damage: every character would get an empty value there (--allow-shrink"},
        // What the game refuses, the import refuses: no unit may be placed dead, attack without
        // pause or pay the player for being placed.
        {"a missing column the game cannot do without",
         {Table(noHealth, "nohealth.csv"), output, "--allow-shrink"},
         "entry 0 (\"A\"), upgrade 0: Health is 0; it must be above 0"},
        {"values no battle can use",
         {Table(std::string(kHeader) + "1,A,Melee,1,-1,-100,-5,1,0,-1,1\n" +
                    "2,B,Epic,1,1,1,1,1,-1,1,-1\n",
                "values.csv"),
          output},
         "entry 0 (\"A\"), upgrade 0: Health is -1; it must be above 0"},
        // Control characters are written as \u0001, six bytes each: a 12 MiB name makes a
        // 72 MiB catalogue, which the game would not read at all.
        {"a catalogue larger than the game reads",
         {Table(std::string(kHeader) + "1," + std::string(12u << 20, '\x01') +
                    ",Melee,1,1,1,1,1,1,1,1\n2,B,Epic,1,1,1,1,1,1,1,1\n",
                "huge.csv"),
          output},
         "the catalogue would be 72 MiB, above the 64 MiB the game reads"},
        {"fewer characters than the catalogue",
         {Table(std::string(kHeader) + "1,A,Melee,1,1,1,1,1,1,1,1\n", "one.csv"), output},
         "importing would drop character id 2 (\"B\")"},
        {"a device as the table",
         {"/dev/full", output},
         "cannot read the table /dev/full: it is not a regular file"},
        {"a pipe as the catalogue",
         {Table(two, "good.csv"), (folder_ / "pipe.json").string()},
         "exists but could not be read (it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Import(c.args), 2);
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
        EXPECT_NE(err_.str().find("nothing was written"), std::string::npos) << err_.str();
        // A refused import prints nothing on the output stream, so the reason is found on the
        // error stream alone.
        EXPECT_EQ(out_.str(), "");
        EXPECT_EQ(Files::ReadAllText(output), catalogue);
        EXPECT_FALSE(fs::exists(folder_ / "Backup"));
    }

    // Every value the game refuses is named, not only the first.
    Import({(folder_ / "values.csv").string(), output});
    // Health and AttackDelay have to be above 0, while Damage, Speed and the two prices may be 0
    // but not less. The entries are counted from 0, and the table's Coins and Gems appear under
    // their catalogue names CoinsPrice and GemsPrice.
    for (const char* refused :
         {"entry 0 (\"A\"), upgrade 0: AttackDelay is 0; it must be above 0",
          "entry 0 (\"A\"), upgrade 0: Damage is -100; it must be 0 or more",
          "entry 0 (\"A\"), upgrade 0: Speed is -5; it must be 0 or more",
          "entry 0 (\"A\"), upgrade 0: CoinsPrice is -1; it must be 0 or more",
          "entry 1 (\"B\"), upgrade 0: AttackDelay is -1; it must be above 0",
          "entry 1 (\"B\"), upgrade 0: GemsPrice is -1; it must be 0 or more"})
        EXPECT_NE(err_.str().find(refused), std::string::npos) << refused << "\n" << err_.str();

    // --allow-shrink takes the missing column, and the hand-filled fields are still there.
    ASSERT_EQ(Import({(folder_ / "nodamage.csv").string(), output, "--allow-shrink"}), 0)
        << err_.str();
    const Json after = *engine::ParseJson(*Files::ReadAllText(output), "catalogue");
    EXPECT_EQ(after["MetaData"][0]["PurchaseType"], 2);
    EXPECT_EQ(after["MetaData"][0]["IconTeamA"], "icon_a");
    // A missing column reads as empty, which is 0. Damage may be 0, so this import passes where
    // the one without Health was refused.
    EXPECT_EQ(after["MetaData"][0]["CharacterAttributes"][0]["Damage"], 0);
}

// Rows that would read as something other than what was written are named, line and column.
TEST_F(ImportTest, RowsThatReadAsSomethingElseAreWarnedAbout) {
    const std::string output = (folder_ / "GameMeta.json").string();
    // Each data row but the first has one fault: an id below 1, a quote that is not closed, and a
    // row with 3 of the 11 fields.
    const std::string table = Table(std::string(kHeader) +         // line 1
                                    "1,A,Melee,1,1,1,1,1,1,1,1\n"  // line 2
                                    "-2,B,Melee,1,1,1,1,1,1,1,1\n"
                                    "2,\"Bo, the,Melee,1,1,1,1,1,1,1,1\n"
                                    "3,C,Melee\n");
    // Row 5's missing fields read as 0, a Health no unit can have: the import names the rows,
    // then refuses the result as the game would.
    EXPECT_EQ(Import({table, output}), 2);
    // The entry number is the index in the list, so character id 3 is entry 2, while the warnings
    // below give the line in the table.
    EXPECT_NE(err_.str().find("entry 2 (\"C\"), upgrade 0: Health is 0"), std::string::npos)
        << err_.str();
    // The warnings have to appear although the import is refused, because they point to the rows
    // that led to the refusal. Each is compared up to its line end, so nothing may follow the
    // expected words.
    for (const std::string& warning : {
             table + " line 3, column 1 (\"CharacterID\"): character id -2 is below 1; the row is "
                     "ignored",
             table + " line 4, column 2 (\"Name\"): the quoted text has no closing quote, so it "
                     "takes in the rest of the line",
             table + " line 5 has 3 fields and the header 11; the missing fields are read as "
                     "empty (0)",
         })
        EXPECT_NE(err_.str().find("gamemeta-import: warning: " + warning + "\n"), std::string::npos)
            << warning << "\n"
            << err_.str();
}

// A hand-filled field the game would refuse (a PurchaseType written as text) stops the import,
// where the designer can mend it, instead of reaching the game.
TEST_F(ImportTest, HandFilledFieldsTheGameWouldRefuseStopTheImport) {
    const std::string output = (folder_ / "GameMeta.json").string();
    const std::string table = Table(std::string(kHeader) + "1,A,Melee,1,1,1,1,1,1,1,1\n");
    ASSERT_EQ(Import({table, output}), 0) << err_.str();
    Json edited = *engine::ParseJson(*Files::ReadAllText(output), "catalogue");
    // The field is a number in a valid catalogue. The import carries hand-filled fields over
    // unchanged, so the text would end up in the new file if the merged result were not checked.
    edited["MetaData"][0]["PurchaseType"] = "Gems";
    const std::string bytes = engine::DumpJson(edited);
    ASSERT_TRUE(Files::WriteAllText(output, bytes));
    // Removed so that the last check of this test speaks for the refused import alone.
    fs::remove_all(folder_ / "Backup");

    // The table is the one that was accepted before, so the refusal can only come from the edited
    // catalogue.
    EXPECT_EQ(Import({table, output}), 2);
    EXPECT_NE(err_.str().find("PurchaseType"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("the game would refuse this catalogue"), std::string::npos);
    EXPECT_NE(err_.str().find("nothing was written"), std::string::npos);
    // The designer's file keeps its exact bytes, wrong value included, so it can be corrected in
    // place and imported again.
    EXPECT_EQ(Files::ReadAllText(output), bytes);
    EXPECT_FALSE(fs::exists(folder_ / "Backup"));
}
