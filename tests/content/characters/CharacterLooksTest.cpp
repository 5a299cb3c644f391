// The character looks file: what a good row gives the builders, and every kind of bad data
// refused with the character and the field named.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/CharacterLooks.h"
#include "engine/data/Json.h"

using engine::Json;
using game::ReadCharacterLooks;

namespace {

// Parses a valid three-row looks document afresh on each call, so a test may edit its copy without
// changing what the next caller gets. The rows cover a melee character, a vehicle and a gun with
// several muzzles, which gives the bad-data cases a row for each kind of field they break. Both
// tests turn the result back into text, since the reader takes text and not a parsed tree.
Json Fixture() {
    return *engine::TryParseJson(R"({"Characters": [
        {"Id": 0, "Role": "guard", "Kind": "Melee", "Weapon": "Melee", "Held": "Baton",
         "Marks": ["Shield", "Gold"], "Size": 1.2, "Death": "ByRagdoll"},
        {"Id": 1, "Role": "truck", "Kind": "Ships", "Weapon": "Projectile", "Body": "Vehicle",
         "Vehicle": "CommandTruck", "Death": "ByReplacingObject"},
        {"Id": 2, "Role": "gunner", "Kind": "Ranged", "Weapon": "Sequential", "Shot": "Burst",
         "Muzzles": 3, "MuzzleSpread": 0.06, "Death": "ByAnimation"}]})");
}

// Joins the problems one per line, so a test can search them with a single find and print them all
// on failure. A load without problems gives an empty string.
std::string Problems(const game::CharacterLooksLoad& load) {
    std::string all;
    for (const std::string& p : load.Problems) all += p + "\n";
    return all;
}

}  // namespace

TEST(CharacterLooks, AGoodFileGivesEveryRowItsParts) {
    const game::CharacterLooksLoad load = ReadCharacterLooks(engine::DumpJson(Fixture()), "looks");
    ASSERT_TRUE(load.Problems.empty()) << Problems(load);
    // Asserted, not just expected: the indexing below would run past the end of a shorter list.
    ASSERT_EQ(load.Rows.size(), 3u);
    const game::CharacterDesc& guard = load.Rows[0];
    EXPECT_EQ(guard.Held, game::HeldItem::Baton);
    // Marks is a set of bits: the two names in the row's list are joined with OR, and the equality
    // also fails if a further bit is set.
    EXPECT_EQ(guard.Marks, game::kMarkShield | game::kMarkGold);
    EXPECT_FLOAT_EQ(guard.Size, 1.2f);
    EXPECT_EQ(guard.Death, game::DeadType::ByRagdoll);
    EXPECT_FLOAT_EQ(guard.AgentRadius, 0.4f) << "left out: the default";
    const game::CharacterDesc& truck = load.Rows[1];
    EXPECT_EQ(truck.Body, game::BodyKind::Vehicle);
    EXPECT_EQ(truck.Vehicle, game::VehicleKind::CommandTruck);
    // The row has no Carries entry; the value must follow from the vehicle kind.
    EXPECT_EQ(truck.Carries, game::CarriedUnits(game::VehicleKind::CommandTruck));
    // Keeps the comparison above from passing with 0 on both sides.
    EXPECT_GT(truck.Carries, 0);
    EXPECT_EQ(load.Rows[2].Weapon, game::NPCWeapons::SEQUENCIAL);
    EXPECT_EQ(load.Rows[2].Muzzles, 3);
}

// Each case breaks one thing in a good document, and the load must then return no rows, not even
// the ones left intact.
TEST(CharacterLooks, BadDataIsRefusedWholeNamingCharacterAndField) {
    struct Case {
        const char* What;
        std::function<void(Json&)> Spoil;
        // Matched as a substring, so an entry may leave out the source name or the end of the
        // message.
        const char* Problem;
    };
    const Case cases[] = {
        {"no list", [](Json& j) { j.erase("Characters"); }, "looks: Characters is missing"},
        {"ids out of order", [](Json& j) { j["Characters"][1]["Id"] = 5; },
         "looks, character 1 (\"truck\"): Id must be 1"},
        {"a typo", [](Json& j) { j["Characters"][0]["Sise"] = 1.0; },
         "looks, character 0 (\"guard\"): unknown field \"Sise\""},
        {"a name outside its list", [](Json& j) { j["Characters"][0]["Held"] = "Sword"; },
         "character 0 (\"guard\"): Held must be one of Fists, Bat"},
        {"a number of the wrong kind", [](Json& j) { j["Characters"][0]["Size"] = "big"; },
         "character 0 (\"guard\"): Size must be a number"},
        {"a number out of range", [](Json& j) { j["Characters"][2]["Muzzles"] = 0; },
         "character 2 (\"gunner\"): Muzzles must be 1 to 8"},
        {"bursts that end before they start",
         [](Json& j) {
             // Adds a field the fixture lacks. Both times are above 0, so only their order, 2.0
             // before 1.0, breaks the rule.
             j["Characters"][2]["BurstDelay"] = {2.0, 1.0};
         },
         "character 2 (\"gunner\"): BurstDelay must be two times above 0, the least first"},
        {"an unknown mark", [](Json& j) { j["Characters"][0]["Marks"].push_back("Cape"); },
         "character 0 (\"guard\"): Marks: \"Cape\" is none of"},
        {"a required field missing", [](Json& j) { j["Characters"][0].erase("Death"); },
         "character 0 (\"guard\"): Death is missing"},
        {"a gun with nothing to shoot", [](Json& j) { j["Characters"][2].erase("Shot"); },
         "character 2 (\"gunner\"): Shot is missing"},
        {"a vehicle without its body", [](Json& j) { j["Characters"][1].erase("Vehicle"); },
         "character 1 (\"truck\"): Vehicle is missing"},
        {"two rows of one role", [](Json& j) { j["Characters"][2]["Role"] = "guard"; },
         "character 2: Role \"guard\" is taken"},
        {"a role no template can be named", [](Json& j) { j["Characters"][0]["Role"] = "A b"; },
         "character 0 (\"A b\"): Role must be lower-case letters"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, or earlier damage would pile up and hide which edit caused
        // a problem.
        Json j = Fixture();
        c.Spoil(j);
        const game::CharacterLooksLoad load = ReadCharacterLooks(engine::DumpJson(j), "looks");
        EXPECT_TRUE(load.Rows.empty()) << c.What;
        EXPECT_NE(Problems(load).find(c.Problem), std::string::npos) << c.What << ": got\n"
                                                                     << Problems(load);
    }
    // The text stops inside the list, so parsing itself fails and there is no character to name.
    EXPECT_NE(Problems(ReadCharacterLooks("{\"Characters\": [", "looks")).find("not valid JSON"),
              std::string::npos);
}
