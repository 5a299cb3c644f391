// The gems a winning army's upgrades cost against the gems the levels before it pay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/LevelsCommand.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "game/placement/LevelData.h"
#include "game/placement/LevelGems.h"

using namespace game;

namespace {

// Two regular characters whose levels 2, 3 cost 15, 25 and 40, 60 gems, and an epic one.
std::vector<GameMetaData> Catalogue() {
    std::vector<GameMetaData> list;
    const std::pair<const char*, std::vector<int>> rows[] = {
        {"Guard", {0, 15, 25}}, {"Sniper", {0, 40, 60}}, {"Titan", {300}}};
    for (const auto& [name, gems] : rows) {
        GameMetaData d;
        d.CharacterName = name;
        d.CharacterType =
            std::string(name) == "Titan" ? CharacterTypes::Epic : CharacterTypes::Ranged;
        for (int g : gems) {
            CharacterAttribute a;
            a.CoinsPrice = 10;
            a.GemsPrice = g;
            d.CharacterAttributes.push_back(a);
        }
        list.push_back(d);
    }
    return list;
}

const char* kPays = R"("RewardLevels": [{"MinTime": 0, "MaxTime": 100,
                        "RewardInfo": [{"RewardType": "Coins", "RewardAmount": 99}]}])";

LevelsData Load(const std::vector<std::string>& levels) {
    std::string text = R"({"Levels": [)";
    for (size_t i = 0; i < levels.size(); ++i) text += (i ? "," : "") + levels[i];
    LevelsLoad load = LevelDataLoader::LoadText(text + "]}", "levels.json");
    EXPECT_TRUE(load.Data);
    return load.Data ? *load.Data : LevelsData{};
}

std::string Level(const std::string& army, const std::string& rest = kPays) {
    return R"({"WinningArmy": [)" + army + "], " + rest + "}";
}

}  // namespace

// Each won level pays the fixed reward once; a level's army may spend what the levels before it
// paid, and a level whose army asks more is named with what its upgrades cost.
TEST(LevelGems, UpgradesAreWeighedAgainstTheRewardsOfTheLevelsBefore) {
    const LevelsData data = Load({
        Level(R"("0,0,0", "1,1,0")"),           // level 1: nothing to buy
        Level(R"("0,0,1")"),                    // level 2: Guard level 2, 15 > 10
        Level(R"("0,0,1", "1,1,0", "2,2,0")"),  // level 3: Guard level 2 again, 15 <= 20
        Level(R"("0,0,2", "1,1,1")"),           // level 4: 15 + 25 + 40 = 80 > 30
        Level(R"("0,0,1", "1,2,0")"),           // level 5: the epic costs nothing here
    });
    const std::vector<LevelGems> lines = WinningArmyGems(data, Catalogue());
    ASSERT_EQ(lines.size(), 5u);
    const int needed[] = {0, 15, 15, 80, 15};
    const int available[] = {0, 10, 20, 30, 40};
    const bool reachable[] = {true, false, true, false, true};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(lines[i].Level, static_cast<int>(i + 1));
        EXPECT_EQ(lines[i].Needed, needed[i]);
        EXPECT_EQ(lines[i].Available, available[i]);
        EXPECT_EQ(lines[i].Reachable(), reachable[i]);
    }
    ASSERT_EQ(lines[3].Upgrades.size(), 2u);
    EXPECT_EQ(lines[3].Upgrades[0].Character, "Guard");
    EXPECT_EQ(lines[3].Upgrades[0].Level, 3);
    EXPECT_EQ(lines[3].Upgrades[0].Gems, 40);
    EXPECT_EQ(lines[3].Problems,
              std::vector<std::string>{
                  "levels.json: level 4: the winning army's upgrades cost 80 gems (Guard level 3: "
                  "40, Sniper level 2: 40), but the levels before it pay 30; no player can own "
                  "them by then"});
}

// The roster places every unit of a character at the one level the player owns.
TEST(LevelGems, OneCharacterAtTwoLevelsCannotBeFielded) {
    const LevelsData data =
        Load({Level(R"("0,0,0")"), Level(R"("0,0,0")"), Level(R"("0,0,0", "1,0,1")")});
    const std::vector<LevelGems> lines = WinningArmyGems(data, Catalogue());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].Needed, 15);
    EXPECT_EQ(lines[2].Problems,
              std::vector<std::string>{"levels.json: level 3: the winning army has Guard at "
                                       "levels 1 and 2; a player owns one level of each "
                                       "character"});
}

// What a win pays: nothing without rewards or a Coins entry a win can meet; an untimed level
// is won with 0 % of its time left, a timed one with anything from 0 to 100 %.
TEST(LevelGems, ALevelPaysOnlyWhenAWinMeetsACoinsBracket) {
    const std::string coinsFrom50 = R"("RewardLevels": [{"MinTime": 50, "MaxTime": 100,
                                        "RewardInfo": [{"RewardType": "Coins"}]}])";
    const std::string timed = R"("TimeLimit": {"Minutes": 1, "Seconds": 0}, )";
    struct Case {
        std::string Rest;
        int Gems;
    } cases[] = {
        {kPays, kLevelRewardGems},
        {R"("GiveReward": false, )" + std::string(kPays), 0},
        {R"("RewardLevels": [{"MinTime": 0, "MaxTime": 100,
             "RewardInfo": [{"RewardType": "Other", "RewardAmount": 1}]}])",
         0},
        {coinsFrom50, 0},
        {timed + coinsFrom50, kLevelRewardGems},
    };
    for (const Case& c : cases) {
        const LevelsData data = Load({Level(R"("0,0,0")", c.Rest)});
        ASSERT_EQ(data.Levels.size(), 1u) << c.Rest;
        EXPECT_EQ(LevelGemReward(data.Levels[0]), c.Gems) << c.Rest;
    }
}

// `skirmish levels --check` prints the weighing for every level and fails the shipped file once
// a winning army asks for an upgrade no player can have bought yet.
TEST(LevelGems, TheLevelsCheckReportsEveryLevelAndFailsAnUnreachableOne) {
    const std::string shipped = engine::Resources::Find(LevelDataLoader::kResourceName).string();
    ASSERT_FALSE(shipped.empty());
    std::stringstream text;
    text << std::ifstream(shipped).rdbuf();
    std::ostringstream out, err;
    ASSERT_EQ(RunLevelsCheck(shipped, out, err), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("  level 1: 0 / 0\n"), std::string::npos) << out.str();

    // Level 2's army, every unit a level up: the levels before it paid 10 gems, and no second
    // level of any character costs that little.
    std::optional<engine::Json> json = engine::ParseJson(text.str(), "levels");
    ASSERT_TRUE(json);
    for (engine::Json& entry : (*json)["Levels"][1]["WinningArmy"]) {
        const std::string e = entry.get<std::string>();
        entry = e.substr(0, e.rfind(',')) + ",1";
    }
    const auto path = std::filesystem::temp_directory_path() / "skirmish_levels_gems.json";
    std::ofstream(path) << json->dump(2);
    std::ostringstream out2, err2;
    EXPECT_EQ(RunLevelsCheck(path.string(), out2, err2), 2);
    EXPECT_NE(out2.str().find("  level 2: "), std::string::npos);
    EXPECT_NE(out2.str().find(" / 10  ("), std::string::npos) << out2.str();
    EXPECT_NE(out2.str().find("cannot be reached"), std::string::npos) << out2.str();
    EXPECT_NE(out2.str().find(": level 2: the winning army's upgrades cost "), std::string::npos)
        << out2.str();
    std::filesystem::remove(path);
}
