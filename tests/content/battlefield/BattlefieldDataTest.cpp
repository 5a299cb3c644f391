// The battlefields file: every kind of bad data refused with the field, the prop and the value
// named; rows of props laid out by their repeat; and `skirmish levels --check` failing on bad
// character looks or battlefields in the assets folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "content/Battlefield.h"
#include "content/BattlefieldLayout.h"
#include "content/CharacterLooks.h"
#include "content/LevelsCommand.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/LevelData.h"

using engine::Json;

namespace {

// Checks that bad content is refused with a message saying where it is. The first tests take the
// good JSON from Fixture, spoil one thing, dump it to text and hand it to ReadBattlefields, which
// returns the fields it accepted beside a list of problems. One test looks at the street's
// finished obstacles instead. The last writes edited copies of the shipped files to a temporary
// folder and points the shared resource folder there, so each case has to put that folder back
// before the next.
const std::vector<std::string> kNames = {"Street", "Park"};

// The smallest file that covers the reader's main paths: a decal with a repeat, a car without a
// name and a block with one part. The cases below reach these props by index, so their order must
// not change.
Json Fixture() {
    const char* field = R"({
        "Ground": {"Name": "Grass", "Colour": [0.3, 0.5, 0.2, 1],
                   "Grain": {"Amount": 0.1, "Blotch": 0.1, "Seed": 3}, "Repeat": [4, 4]},
        "Light": {"Ambient": [0.5, 0.5, 0.5, 1], "Sun": [1, 1, 1, 1], "SunIntensity": 1,
                  "SunAngles": [45, 0, 0], "Fog": [0.7, 0.7, 0.7, 1], "FogStart": 40,
                  "FogEnd": 150, "SkyTop": [0.3, 0.4, 0.7, 1], "SkyHorizon": [0.8, 0.8, 0.8, 1]},
        "Materials": {"Paint": {"Colour": [1, 1, 1, 1]}},
        "Props": [
            {"Kind": "Decal", "Name": "Line", "At": [0, 0, -10], "Size": [0.2, 2],
             "Material": "Paint", "Repeat": {"Count": 3, "Step": [0, 0, 5]}},
            {"Kind": "Car", "At": [20, 0, 0], "Colour": [0.7, 0.1, 0.1, 1], "Trim": [1, 1, 1, 1]},
            {"Kind": "Block", "Name": "Hedge", "At": [-10, 0, 0], "Footprint": [5, 0.6, 1],
             "Parts": [{"Name": "Hedge", "Shape": "Cube", "Material": "Paint",
                        "At": [0, 0.3, 0], "Size": [5, 0.6, 1]}]}]})";
    // Both fields get the same content, so a case can spoil the Park and still expect the Street
    // to load.
    const Json one = *engine::TryParseJson(field);
    return Json{{"Street", one}, {"Park", one}};
}

// Joins the problems one to a line, so a single search covers them all and a failure prints the
// full list. No problems gives an empty string.
std::string Problems(const game::BattlefieldsLoad& load) {
    std::string all;
    for (const std::string& p : load.Problems) all += p + "\n";
    return all;
}

}  // namespace

TEST(BattlefieldData, AGoodFileReadsEveryField) {
    // The reader takes text, so the JSON is dumped first. "fields" is the label its messages begin
    // with, and kNames lists the battlefields that must be there, no more and no fewer.
    const game::BattlefieldsLoad load =
        game::ReadBattlefields(engine::DumpJson(Fixture()), "fields", kNames);
    ASSERT_TRUE(load.Problems.empty()) << Problems(load);
    ASSERT_EQ(load.Fields.size(), 2u);
    const game::BattlefieldSpec& park = load.Fields.at("Park");
    EXPECT_TRUE(park.Ground.Grainy);
    EXPECT_EQ(park.Ground.Name, "Grass");
    ASSERT_EQ(park.Props.size(), 3u);
    // The repeat stays a count on one prop: the three decals are not unrolled here, which is why
    // Props holds 3 entries and not 5.
    EXPECT_EQ(park.Props[0].Count, 3);
    EXPECT_EQ(park.Props[2].Parts.size(), 1u);
    EXPECT_TRUE(park.Props[2].Solid) << "a block is solid unless it says not";
}

TEST(BattlefieldData, BadDataIsRefusedNamingFieldPropAndValue) {
    struct Case {
        const char* What;
        std::function<void(Json&)> Spoil;
        const char* Problem;
    };
    // Messages count props and parts from 1 while the edits index from 0, so Props[1] is reported
    // as prop 2. A prop is called by its quoted Name if it has one, otherwise by its Kind, as with
    // the car.
    const Case cases[] = {
        {"a field missing", [](Json& j) { j.erase("Park"); },
         "fields: battlefield \"Park\" is missing"},
        {"a field unknown", [](Json& j) { j["Moon"] = j["Park"]; },
         "fields: unknown battlefield \"Moon\""},
        {"no light", [](Json& j) { j["Park"].erase("Light"); }, "fields, Park: Light is missing"},
        {"fog ending before it starts", [](Json& j) { j["Park"]["Light"]["FogEnd"] = 10; },
         "fields, Park, Light: FogStart must be 0 or more and FogEnd beyond it"},
        {"an unknown kind", [](Json& j) { j["Park"]["Props"][1]["Kind"] = "Statue"; },
         "fields, Park, prop 2 (Statue): Kind must be one of Decal"},
        {"a field the kind has not", [](Json& j) { j["Park"]["Props"][1]["Height"] = 3; },
         "fields, Park, prop 2 (Car): unknown field \"Height\""},
        {"a material not listed", [](Json& j) { j["Park"]["Props"][0]["Material"] = "Chalk"; },
         "fields, Park, prop 1 (\"Line\"): Material \"Chalk\" is not listed under Materials"},
        {"a colour out of range",
         [](Json& j) {
             // Four numbers, so the length is right and only the range is at fault; the next case
             // has numbers in range but one too few.
             j["Park"]["Props"][1]["Colour"] = {2, 0, 0, 1};
         },
         "prop 2 (Car): Colour must be four numbers from 0 to 1"},
        {"a colour of three numbers",
         [](Json& j) {
             j["Park"]["Props"][1]["Trim"] = {1, 1, 1};
         },
         "prop 2 (Car): Trim must be a list of 4 numbers"},
        {"a size below nothing",
         [](Json& j) {
             j["Park"]["Props"][0]["Size"] = {-1, 2};
         },
         "prop 1 (\"Line\"): Size must be above 0"},
        {"a repeat of none", [](Json& j) { j["Park"]["Props"][0]["Repeat"]["Count"] = 0; },
         "prop 1 (\"Line\"), Repeat: Count must be 1 to 200"},
        {"a block of no parts", [](Json& j) { j["Park"]["Props"][2]["Parts"] = Json::array(); },
         "prop 3 (\"Hedge\"): Parts must list at least one part"},
        {"a part of an unknown shape",
         [](Json& j) { j["Park"]["Props"][2]["Parts"][0]["Shape"] = "Star"; },
         "prop 3 (\"Hedge\"), part 1: Shape must be one of Cube"},
        {"a place that is no place", [](Json& j) { j["Park"]["Props"][1]["At"] = "here"; },
         "prop 2 (Car): At must be a list of 3 numbers"},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so that one edit cannot hide or cause another case's
        // problem.
        Json j = Fixture();
        c.Spoil(j);
        const game::BattlefieldsLoad load =
            game::ReadBattlefields(engine::DumpJson(j), "fields", kNames);
        EXPECT_NE(Problems(load).find(c.Problem), std::string::npos) << c.What << ": got\n"
                                                                     << Problems(load);
        // A field with a problem is refused; the others stand.
        EXPECT_EQ(load.Fields.count("Park"), j.contains("Moon") ? 1u : 0u) << c.What;
        // No case touches the Street, so a problem elsewhere in the file must not take it down.
        EXPECT_EQ(load.Fields.count("Street"), 1u) << c.What;
    }
}

// The street's lampposts are two rows of one entry each: 8 a side, 12 units apart.
TEST(BattlefieldData, RowsOfPropsStandWhereTheirRepeatPutsThem) {
    int lamps = 0;
    for (const game::BattlefieldObstacle& o :
         game::BattlefieldObstacles(game::BattlefieldKind::Street)) {
        // Skipped before counting, so lamps numbers the lampposts alone, whatever else stands
        // between them in the list.
        if (o.name != "Lamppost") continue;
        // Lamps 0 to 7 are the first row and 8 to 15 the second, which relies on each row being
        // listed in one run. Lamp 9 is second in its row and stands at z = -42 + 12 = -30; the
        // last of a row is at 42.
        const int inRow = lamps % 8;
        // The absolute value accepts either side of the street.
        EXPECT_FLOAT_EQ(std::abs(o.center.x), 19.6f);
        EXPECT_FLOAT_EQ(o.center.z, -42.0f + 12.0f * static_cast<float>(inRow)) << lamps;
        ++lamps;
    }
    EXPECT_EQ(lamps, 16);
}

// The levels check reads the looks and battlefields the game reads and fails on a problem in
// either, naming it; the shipped ones pass.
TEST(BattlefieldData, TheLevelsCheckFailsOnBadLooksOrBattlefields) {
    // The shipped paths are looked up before the resource folder is redirected; afterwards a
    // lookup would go to the temporary folder.
    const std::filesystem::path shippedLevels =
        engine::Resources::Find(game::LevelDataLoader::kResourceName);
    const std::filesystem::path shippedLooks =
        engine::Resources::Find(game::kCharacterLooksResource);
    const std::filesystem::path shippedFields =
        engine::Resources::Find(game::kBattlefieldsResource);
    ASSERT_FALSE(shippedLevels.empty() || shippedLooks.empty() || shippedFields.empty());
    // The process id keeps test processes running at the same time out of each other's files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("skirmish_content_check_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path shippedCatalogue = engine::Resources::Find("GameMeta");
    struct Case {
        const char* What;
        std::function<void(Json& looks, Json& fields, Json& catalogue)> Spoil;
        int Exit;
        const char* Expect;
    };
    // The first case changes nothing and must pass. That shows the copying itself is harmless, so
    // the later failures come from the edits.
    const Case cases[] = {
        {"the shipped content", [](Json&, Json&, Json&) {}, 0, "no problems"},
        {"a row short", [](Json& looks, Json&, Json&) { looks["Characters"].erase(18); }, 2,
         "character_looks.json: 18 characters, the catalogue 19"},
        {"a bad look", [](Json& looks, Json&, Json&) { looks["Characters"][4]["Held"] = "Sword"; },
         2, "character 4 (\"brawler\"): Held must be one of"},
        {"drones without stats",
         [](Json&, Json&, Json& catalogue) {
             catalogue["MetaData"][17]["CarriedUnits"] = Json::array();
         },
         2,
         "entry 17 (\"Command Truck\") carries units but lists no CarriedUnits entry \"Patrol "
         "Drone\""},
        {"a bad prop",
         [](Json&, Json& fields, Json&) { fields["Docks"]["Props"][0]["Kind"] = "Ship"; }, 2,
         "Docks, prop 1 (\"SafetyLine\"): Kind must be one of"},
    };
    for (const Case& c : cases) {
        // Read again from the shipped files for every case, because Spoil changes the documents in
        // place.
        Json looks = *engine::TryParseJson(*engine::Files::ReadAllText(shippedLooks));
        Json fields = *engine::TryParseJson(*engine::Files::ReadAllText(shippedFields));
        Json catalogue = *engine::TryParseJson(*engine::Files::ReadAllText(shippedCatalogue));
        c.Spoil(looks, fields, catalogue);
        // All three files are written each time, including the unchanged ones, which also
        // overwrites what the previous case spoiled.
        ASSERT_TRUE(
            engine::Files::WriteAllText(folder / "GameMeta.json", engine::DumpJson(catalogue)));
        ASSERT_TRUE(
            engine::Files::WriteAllText(folder / "character_looks.json", engine::DumpJson(looks)));
        ASSERT_TRUE(
            engine::Files::WriteAllText(folder / "battlefields.json", engine::DumpJson(fields)));
        engine::Resources::SetFolder(folder);
        // Clears the shared catalogue, so one left from an earlier case cannot stand in for the
        // file just written.
        game::GameMeta::SetInstance(nullptr);
        std::ostringstream out, err;
        // The levels themselves are the shipped ones in every case; only the data around them is
        // spoiled.
        EXPECT_EQ(game::RunLevelsCheck(shippedLevels.string(), out, err), c.Exit) << c.What;
        EXPECT_NE(out.str().find(c.Expect), std::string::npos) << c.What << "\n" << out.str();
        engine::Resources::ResetFolder();
    }
    // Cleared once more after the loop, so the last case's catalogue does not reach later tests.
    game::GameMeta::SetInstance(nullptr);
    std::filesystem::remove_all(folder);
}
