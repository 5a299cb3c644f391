/*
 * Checks the character catalogue in three respects: lookups by character and upgrade, bringing
 * saved progress in step with the catalogue, and loading it from GameMeta.json with its names and
 * values checked. The fixture installs a catalogue built in memory and a blank save, both
 * process-wide, and sends saves to a temporary folder. Tests of loading write a file there, point
 * Resources at it and clear the instance, so that the next use of GameMeta reads the file. Names
 * are checked during that load, so whatever should count as registered has to be registered before
 * it, and a LogCapture has to exist before the call whose messages it checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Template.h"
#include "engine/data/Files.h"
#include "engine/data/Resources.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/catalogue/GameMeta.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using game::CharacterTypes;
using game::GameMeta;
using game::GameMetaAsset;
using game::GameMetaData;
using game::SaveData;

namespace {

// Builds an entry with four levels whose UpgradeLevel equals their index: health 100, 120, 140,
// 160 and coin prices 50, 60, 70, 80. Health and AttackDelay must stay above 0, or a catalogue
// written out from these entries would be refused on loading.
GameMetaData Character(std::string name, CharacterTypes type) {
    GameMetaData e;
    e.CharacterName = std::move(name);
    e.CharacterType = type;
    for (int k = 0; k < 4; ++k) {
        game::CharacterAttribute a;
        a.UpgradeLevel = static_cast<game::UpgradeLevels>(k);
        a.Health = 100.0f + 20.0f * k;
        a.AttackDelay = 10.0f;
        a.CoinsPrice = 50 + 10 * k;
        e.CharacterAttributes.push_back(a);
    }
    return e;
}

// Regular characters come first, so the epic ones start at the index equal to the regular count:
// Catalogue(16, 3) has 0 to 15 regular and 16 to 18 epic. The numbered names let a log message be
// matched to its entry.
std::shared_ptr<GameMetaAsset> Catalogue(int regular, int epic) {
    auto asset = std::make_shared<GameMetaAsset>();
    for (int i = 0; i < regular; ++i)
        asset->MetaData.push_back(Character("Regular " + std::to_string(i), CharacterTypes::Melee));
    for (int i = 0; i < epic; ++i)
        asset->MetaData.push_back(Character("Epic " + std::to_string(i), CharacterTypes::Epic));
    return asset;
}

// SaveData, GameMeta, the registered asset names and the folder settings are shared by the whole
// process, so what SetUp() installs TearDown() takes away again.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before anything can save, so the tests write their progress into the temporary
        // folder.
        engine::DataFolder::SetPath(folder_.path());
        SaveData::Instance = std::make_unique<SaveData>();
        GameMeta::SetInstance(Catalogue(16, 3));
    }
    void TearDown() override {
        GameMeta::SetInstance(nullptr);
        game::CatalogueAssets::Clear();
        engine::Resources::ResetFolder();
        SaveData::Instance.reset();
        engine::DataFolder::ResetPath();
    }
    // A fixture member outlives TearDown(), so the folder object is still there while the paths
    // that point at it are reset.
    const test_support::TempDataFolder folder_{"cat"};
};

// Reduces the saved entries to their ids, in saved order, so that one comparison covers count,
// order and duplicates.
std::vector<int> Ids(const std::vector<game::CharacterIdentification>& list) {
    std::vector<int> ids;
    for (const auto& e : list) ids.push_back(e.CharacterID);
    return ids;
}

// The end is left out: Range(0, 16) holds 0 to 15.
std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

}  // namespace

// Both indexes are tried on each side of their limits. With 19 characters of four levels the last
// good pair is 18 and 3, so 19 and 4 fail, as does -1 for either. Both lookup functions must agree
// on each pair.
TEST_F(CatalogueTest, LookupBounds) {
    struct Case {
        int charID, upgradeID;
        bool found;
    };
    const Case cases[] = {{0, 3, true},  {0, 4, false},  {-1, 0, false}, {0, -1, false},
                          {18, 0, true}, {19, 0, false}, {15, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.charID << "," << c.upgradeID);
        auto meta = GameMeta::GetCharacterMeta(c.charID, c.upgradeID);
        ASSERT_EQ(meta != nullptr, c.found);
        EXPECT_EQ(GameMeta::GetUpgradeMeta(c.charID, c.upgradeID) != nullptr, c.found);
        // For a pair outside the catalogue the null result is the whole check; there is no record
        // to read.
        if (!meta) continue;
        EXPECT_EQ(meta->CharacterName, GameMeta::GetMetaList()[c.charID].CharacterName);
        EXPECT_EQ(meta->CharacterAttributes->UpgradeLevel,
                  static_cast<game::UpgradeLevels>(c.upgradeID));
        // Health depends on the level alone here, so 140 for level 2 proves that the right stat
        // block was picked.
        EXPECT_FLOAT_EQ(meta->CharacterAttributes->Health, 100.0f + 20.0f * c.upgradeID);
    }
}

// A lookup makes its own record, but the stats inside point at the catalogue's own block instead
// of a copy. A caller that changed them would change them for the other holders too.
TEST_F(CatalogueTest, TwoLookupsShareOneStatBlock) {
    auto a = GameMeta::GetCharacterMeta(2, 1);
    auto b = GameMeta::GetCharacterMeta(2, 1);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get()) << "each lookup makes a new record";
    EXPECT_EQ(a->CharacterAttributes.get(), b->CharacterAttributes.get());
    // The same address as the list's element, so nothing was copied on the way.
    EXPECT_EQ(a->CharacterAttributes.get(), &GameMeta::GetMetaList()[2].CharacterAttributes[1]);
    EXPECT_EQ(GameMeta::GetUpgradeMeta(2, 1).get(), a->CharacterAttributes.get());

    // A holder keeps the block valid even when the catalogue is swapped out (tests, tools).
    GameMeta::SetInstance(Catalogue(1, 0));
    // 120 is the health of level 1 in the old catalogue.
    EXPECT_FLOAT_EQ(a->CharacterAttributes->Health, 120.0f);
}

// Runs the same call against an empty save, a grown catalogue and an unchanged one. It may append
// entries and must save in all three cases, but must leave existing entries as they are.
TEST_F(CatalogueTest, InitializeMetaListFillsAFreshSaveThenAppendsNewCharacters) {
    GameMeta::InitializeMetaList();
    // Stays valid through the whole test because the SaveData object is changed in place and not
    // replaced.
    const SaveData& s = *SaveData::Instance;
    EXPECT_EQ(Ids(s.CharacterIDs), Range(0, 16));
    for (const auto& e : s.CharacterIDs) EXPECT_EQ(e.UpgradeID, 0);
    ASSERT_EQ(s.EpicCharacters.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // Saved epic entries carry the catalogue index, so the first one is 16 and not 0.
        EXPECT_EQ(s.EpicCharacters[k].CharacterID, 16 + k);
        EXPECT_FALSE(s.EpicCharacters[k].Unlock);
    }
    auto file = engine::Files::ReadAllText(game::Tarn_SaveLoad::GetSavePath());
    ASSERT_TRUE(file) << "the progress is saved";
    EXPECT_EQ(*file, engine::ToJsonText(s));

    // Progress made, then a fourth epic character ships at the end of the catalogue.
    SaveData::Instance->CharacterIDs[3].UpgradeID = 2;
    SaveData::Instance->EpicCharacters[0].Unlock = true;
    GameMeta::SetInstance(Catalogue(16, 4));
    GameMeta::InitializeMetaList();
    EXPECT_EQ(Ids(s.CharacterIDs), Range(0, 16));
    EXPECT_EQ(s.CharacterIDs[3].UpgradeID, 2) << "existing entries are never changed";
    ASSERT_EQ(s.EpicCharacters.size(), 4u);
    EXPECT_TRUE(s.EpicCharacters[0].Unlock);
    EXPECT_EQ(s.EpicCharacters[3].CharacterID, 19);
    EXPECT_FALSE(s.EpicCharacters[3].Unlock);

    // In step already: nothing is appended, the progress is saved again.
    engine::Files::Delete(game::Tarn_SaveLoad::GetSavePath());
    GameMeta::InitializeMetaList();
    EXPECT_EQ(s.CharacterIDs.size(), 16u);
    EXPECT_EQ(s.EpicCharacters.size(), 4u);
    EXPECT_TRUE(engine::Files::Exists(game::Tarn_SaveLoad::GetSavePath()));
}

TEST_F(CatalogueTest, InitializeMetaListAppendsANewRegularCharacterOnlyAtTheEnd) {
    // An older save of a catalogue with 15 regular characters meets one with 16.
    for (int i = 0; i < 15; ++i) GameMeta::AddCharacterToSaveData(i);
    // The save holds 0 to 14, so just 15 has to be added; the ids would show a gap or a duplicate
    // if the list were filled again from the start.
    GameMeta::InitializeMetaList();
    EXPECT_EQ(Ids(SaveData::Instance->CharacterIDs), Range(0, 16));
}

// Upgrade 2 still has level 3 above it, while 3 is the last of the four levels. An id without a
// saved entry, whether epic, negative or past the end, gives false.
TEST_F(CatalogueTest, IsUpgradeAvailable) {
    GameMeta::InitializeMetaList();
    SaveData::Instance->CharacterIDs[4].UpgradeID = 2;
    SaveData::Instance->CharacterIDs[5].UpgradeID = 3;
    EXPECT_TRUE(GameMeta::IsUpgradeAvailable(0));
    EXPECT_TRUE(GameMeta::IsUpgradeAvailable(4));
    EXPECT_FALSE(GameMeta::IsUpgradeAvailable(5));
    EXPECT_FALSE(GameMeta::IsUpgradeAvailable(16)) << "epic characters have no saved entry";
    EXPECT_FALSE(GameMeta::IsUpgradeAvailable(-1));
    EXPECT_FALSE(GameMeta::IsUpgradeAvailable(40));
}

// A failed load must not stick: callers get null or an empty list, the save stays as it was, and a
// later use finds the file once it exists.
TEST_F(CatalogueTest, AMissingCatalogueIsLoggedAndTriedAgain) {
    engine::Resources::SetFolder(folder_.path());  // holds no GameMeta.json
    GameMeta::SetInstance(nullptr);
    {
        LogCapture log;
        EXPECT_EQ(GameMeta::Instance(), nullptr);
        EXPECT_EQ(GameMeta::GetCharacterMeta(0, 0), nullptr);
        EXPECT_TRUE(GameMeta::GetMetaList().empty());
        // With no catalogue there is nothing to add, so the save keeps its empty list.
        GameMeta::InitializeMetaList();
        EXPECT_TRUE(SaveData::Instance->CharacterIDs.empty());
        EXPECT_TRUE(log.Contains(
            "The character catalogue \"GameMeta\" could not be loaded; it is tried again on its "
            "next use.",
            LogLevel::Error));
    }
    ASSERT_TRUE(engine::Files::WriteAllText(folder_ / "GameMeta.json",
                                            engine::ToJsonText(*Catalogue(2, 1))));
    // The instance is not cleared again after the failure, so this load comes from the retry
    // itself.
    ASSERT_NE(GameMeta::Instance(), nullptr);
    EXPECT_EQ(GameMeta::GetMetaList().size(), 3u);

    // Not a catalogue at all: refused, nothing kept.
    GameMeta::SetInstance(nullptr);
    ASSERT_TRUE(engine::Files::WriteAllText(folder_ / "GameMeta.json", R"({"Levels": []})"));
    LogCapture log;
    EXPECT_EQ(GameMeta::Instance(), nullptr);
    // One message gives the reason and one reports the failed load.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

// The shipped catalogue: the 19 characters of the content design, in catalogue order, with names
// of templates, icons and materials that content/ registers.
class ShippedCatalogueTest : public CatalogueTest {
protected:
    // Dropping the instance that the base fixture installed makes the next use load the shipped
    // file, since the resource folder has not been redirected.
    void SetUp() override {
        CatalogueTest::SetUp();
        GameMeta::SetInstance(nullptr);
    }
    // Turns a display name into the part of an asset name it shares: a leading "The " is dropped,
    // spaces become underscores and letters become lower case. "SMG Gunner" gives "smg_gunner" and
    // "The Boss" gives "boss".
    static std::string Role(const std::string& name) {
        std::string role;
        for (char c : name.starts_with("The ") ? name.substr(4) : name)
            role.push_back(c == ' ' ? '_' : static_cast<char>(std::tolower(c)));
        return role;
    }
};

TEST_F(ShippedCatalogueTest, MatchesTheContentDesign) {
    struct Expected {
        const char* name;
        CharacterTypes type;
    };
    const Expected expected[] = {
        {"Handgunner", CharacterTypes::Ranged},
        {"Rifleman", CharacterTypes::Ranged},
        {"Shotgunner", CharacterTypes::Ranged},
        {"SMG Gunner", CharacterTypes::Ranged},
        {"Brawler", CharacterTypes::Melee},
        {"Bat Swinger", CharacterTypes::Melee},
        {"Knife Fighter", CharacterTypes::Melee},
        {"Rider", CharacterTypes::Cavalry},
        {"Patrol Car", CharacterTypes::Cavalry},
        {"Riot Shield", CharacterTypes::Heavy},
        {"Enforcer", CharacterTypes::Heavy},
        {"Armored Van", CharacterTypes::Heavy},
        {"Medic", CharacterTypes::Healer},
        {"Grenadier", CharacterTypes::Special},
        {"Dynamite Runner", CharacterTypes::Special},
        {"Rocket Trooper", CharacterTypes::Special},
        {"Gunship", CharacterTypes::Epic},
        {"Command Truck", CharacterTypes::Epic},
        {"The Boss", CharacterTypes::Epic},
    };
    // Register what content/ will register, so that every name resolves.
    for (const Expected& e : expected) {
        // Both teams have their own look, so each character needs two templates, two icons and two
        // materials. An empty builder is enough, as no unit is created from these templates.
        for (const char* faction : {"police_", "mob_"}) {
            std::string base = faction + Role(e.name);
            engine::Templates::Register(base, [](engine::GameObject&) {});
            game::CatalogueAssets::RegisterIcon("icon_" + base);
            game::CatalogueAssets::RegisterMaterial("mat_" + base);
        }
    }
    LogCapture log;
    // The first use since the instance was dropped, so the file is read here, after the names are
    // registered and while the log is captured.
    const auto& list = GameMeta::GetMetaList();
    EXPECT_EQ(log.CountLevel(LogLevel::Warning) + log.CountLevel(LogLevel::Error), 0);
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const GameMetaData& e = list[i];
        EXPECT_EQ(e.CharacterName, expected[i].name);
        EXPECT_EQ(e.CharacterType, expected[i].type);
        ASSERT_EQ(e.CharacterAttributes.size(), 4u);
        // Checked before the names are read below, since a template that was not found leaves its
        // field empty.
        ASSERT_TRUE(e.TemplateTeamA && e.TemplateTeamB);
        EXPECT_EQ(e.TemplateTeamA.name(), "police_" + Role(e.CharacterName));
        EXPECT_EQ(e.TemplateTeamB.name(), "mob_" + Role(e.CharacterName));
        EXPECT_EQ(e.IconTeamA, "icon_police_" + Role(e.CharacterName));
        EXPECT_EQ(e.TeamB, "mat_mob_" + Role(e.CharacterName));
    }
}

// Walks through each character level by level and compares it with the level before. Nothing is
// registered for this, because the stats do not depend on whether the names resolve.
TEST_F(ShippedCatalogueTest, PricesFollowStrength) {
    const auto& list = GameMeta::GetMetaList();
    ASSERT_EQ(list.size(), 19u);
    for (size_t i = 0; i < list.size(); ++i) {
        const GameMetaData& e = list[i];
        SCOPED_TRACE(e.CharacterName);
        const bool epic = e.CharacterType == CharacterTypes::Epic;
        // The save and the lookups use the index as the id, so an epic character placed among the
        // regular ones would shift the ids after it.
        EXPECT_EQ(epic, i >= 16) << "regular characters first, epic ones after";
        const auto& lv = e.CharacterAttributes;
        // The first level of an epic character has a gem price from 300 to 800, while that of a
        // regular one is 0.
        if (epic) {
            EXPECT_GE(lv[0].GemsPrice, 300);
            EXPECT_LE(lv[0].GemsPrice, 800);
        } else {
            EXPECT_EQ(lv[0].GemsPrice, 0);
        }
        for (size_t k = 0; k < lv.size(); ++k) {
            EXPECT_EQ(lv[k].UpgradeLevel, static_cast<game::UpgradeLevels>(k));
            EXPECT_GT(lv[k].Health, 0);
            EXPECT_GT(lv[k].AttackDelay, 0);
            // The first level has none before it to compare with.
            if (k == 0) continue;
            // Each level adds 15-25 % to health and damage, costs gems, and costs more to place.
            for (float ratio : {lv[k].Health / lv[k - 1].Health, lv[k].Damage / lv[k - 1].Damage}) {
                EXPECT_GE(ratio, 1.15f);
                EXPECT_LE(ratio, 1.25f);
            }
            EXPECT_GT(lv[k].CoinsPrice, lv[k - 1].CoinsPrice);
            EXPECT_GT(lv[k].GemsPrice, 0);
            // For an epic character level 0 has a price range of its own, so level 1 need not cost
            // more than it. The rise is asked for from level 1 to 2 and from 2 to 3.
            if (k >= 2) {
                EXPECT_GT(lv[k].GemsPrice, lv[k - 1].GemsPrice);
            }
        }
    }
}

// Three fields hold names nobody registered, but two of them share one name, which makes two
// errors. The load still succeeds: a bad name empties its own field and leaves the rest of the
// entry usable.
TEST_F(CatalogueTest, UnregisteredNamesAreErrorsReportedOnceAndLeftEmpty) {
    engine::Templates::Register("catalogue_test_soldier", [](engine::GameObject&) {});
    game::CatalogueAssets::RegisterIcon("icon_known");  // icons are checked from now on
    auto asset = Catalogue(2, 0);
    // These two fields resolve, which shows later that a bad name on one team does not disturb the
    // other team's field.
    for (GameMetaData& e : asset->MetaData) {
        e.IconTeamA = "icon_known";
        e.TemplateTeamA = engine::Templates::Find("catalogue_test_soldier");
    }
    // The bad names are put into the JSON, as they would stand in a file, so that it is the check
    // during loading that meets them.
    engine::Json json = engine::ToJson(*asset);
    json["MetaData"][0]["IconTeamB"] = "icon_missing";
    json["MetaData"][1]["TemplateTeamB"] = "mob_nobody_registers_this";
    json["MetaData"][1]["TeamA"] = "mat_unchecked";
    json["MetaData"][1]["IconTeamB"] = "icon_missing";  // the same missing name: reported once
    ASSERT_TRUE(engine::Files::WriteAllText(folder_ / "GameMeta.json", engine::DumpJson(json)));
    engine::Resources::SetFolder(folder_.path());
    GameMeta::SetInstance(nullptr);

    LogCapture log;
    const auto& list = GameMeta::GetMetaList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    EXPECT_TRUE(log.Contains(
        "Character catalogue \"GameMeta\": entry 1 (\"Regular 1\") TemplateTeamB names the unit "
        "template \"mob_nobody_registers_this\", which is not registered; the field stays empty.",
        LogLevel::Error));
    EXPECT_TRUE(log.Contains(
        "Character catalogue \"GameMeta\": entry 0 (\"Regular 0\") IconTeamB names the icon "
        "\"icon_missing\", which is not registered; the field stays empty.",
        LogLevel::Error));
    // Emptied as well, although the error names entry 0: reporting a name once does not spare its
    // later uses.
    EXPECT_EQ(list[1].IconTeamB, "");
    // No material is registered: that check is inactive, and says so instead of passing.
    EXPECT_TRUE(
        log.Contains("Character catalogue \"GameMeta\": material names are not checked "
                     "yet (no material is registered); 1 taken as they are.",
                     LogLevel::Info));
    EXPECT_FALSE(list[1].TemplateTeamB);
    EXPECT_EQ(list[1].TemplateTeamA.name(), "catalogue_test_soldier");
    EXPECT_EQ(list[0].IconTeamB, "");
    EXPECT_EQ(list[0].IconTeamA, "icon_known");
    EXPECT_EQ(list[1].TeamA, "mat_unchecked") << "no material is registered: names unchecked";
}

// Before any icon is registered the check is inactive and says so; once one is, a name nobody
// registered is an error naming it.
TEST_F(CatalogueTest, TheIconCheckSaysWhenItIsInactive) {
    auto asset = Catalogue(2, 0);
    asset->MetaData[0].IconTeamA = "icon_police_a";
    asset->MetaData[1].IconTeamB = "icon_mob_typo";
    ASSERT_TRUE(engine::Files::WriteAllText(folder_ / "GameMeta.json",
                                            engine::DumpJson(engine::ToJson(*asset))));
    engine::Resources::SetFolder(folder_.path());
    const std::string inactive =
        "Character catalogue \"GameMeta\": icon names are not checked yet (no icon is "
        "registered); 2 taken as they are.";
    const std::string missing =
        "Character catalogue \"GameMeta\": entry 1 (\"Regular 1\") IconTeamB names the icon "
        "\"icon_mob_typo\", which is not registered; the field stays empty.";
    // The fields after the registered names are what that load must give: the notice, the error
    // and the final value of the second icon.
    struct Case {
        std::vector<std::string> registered;
        bool inactiveLine, missingError;
        const char* iconB;
    };
    const Case cases[] = {
        {{}, true, false, "icon_mob_typo"},
        {{"icon_police_a"}, false, true, ""},
        {{"icon_police_a", "icon_mob_typo"}, false, false, "icon_mob_typo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registered.size());
        // The previous case's icons have to go first, because a single registered icon is enough
        // to switch the check on.
        game::CatalogueAssets::Clear();
        for (const std::string& n : c.registered) game::CatalogueAssets::RegisterIcon(n);
        // Drops the loaded catalogue so that the file is read again and checked against this
        // case's icons.
        GameMeta::SetInstance(nullptr);
        LogCapture log;
        const auto& list = GameMeta::GetMetaList();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(log.Contains(inactive, LogLevel::Info), c.inactiveLine);
        EXPECT_EQ(log.Contains(missing, LogLevel::Error), c.missingError);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), c.missingError ? 1 : 0);
        EXPECT_EQ(list[1].IconTeamB, c.iconB);
        EXPECT_EQ(list[0].IconTeamA, "icon_police_a");
    }
}

// A catalogue the game refuses is reported once, however often it is asked for again.
TEST_F(CatalogueTest, ARefusedCatalogueIsReportedOnce) {
    engine::Json json = engine::ToJson(*Catalogue(2, 0));
    // Text where the field takes a number, as the mended file below does, so the file parses as
    // JSON but is refused as a catalogue.
    json["MetaData"][0]["PurchaseType"] = "Gems";
    ASSERT_TRUE(engine::Files::WriteAllText(folder_ / "GameMeta.json", engine::DumpJson(json)));
    engine::Resources::SetFolder(folder_.path());
    GameMeta::SetInstance(nullptr);
    LogCapture log;
    EXPECT_TRUE(GameMeta::GetMetaList().empty());
    const size_t first = log.Lines().size();
    EXPECT_GE(log.CountLevel(LogLevel::Error), 2) << "the reason and the failed load";
    // Ten more uses, through the list and through a lookup, each finding no catalogue.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(GameMeta::GetMetaList().empty());
        EXPECT_FALSE(GameMeta::GetCharacterMeta(0, 0));
    }
    EXPECT_EQ(log.Lines().size(), first) << "the same failure again says nothing new";

    // Mended, the next use loads it.
    json["MetaData"][0]["PurchaseType"] = 2;
    ASSERT_TRUE(engine::Files::WriteAllText(folder_ / "GameMeta.json", engine::DumpJson(json)));
    // The instance was not cleared, so a refusal that has gone quiet still does not keep a
    // corrected file from being loaded.
    EXPECT_EQ(GameMeta::GetMetaList().size(), 2u);
}

// A catalogue that reads but cannot be played is refused whole, each value named: Health 0
// killed units as they were placed, a negative price paid the player, CharacterType 99 fitted no
// roster tab.
TEST_F(CatalogueTest, ValuesNoBattleCanUseAreNamedAndRefused) {
    struct Case {
        const char* field;
        engine::Json value;
        bool perUpgrade;
        const char* problem;
    };
    // Zero is refused for Health and AttackDelay but allowed for Speed, Damage and the prices,
    // whose cases therefore use negative values.
    const Case cases[] = {
        {"Health", 0, true, "Health is 0; it must be above 0"},
        {"Health", -1, true, "Health is -1; it must be above 0"},
        {"AttackDelay", 0, true, "AttackDelay is 0; it must be above 0"},
        {"AttackDelay", -1, true, "AttackDelay is -1; it must be above 0"},
        {"Speed", -5, true, "Speed is -5; it must be 0 or more"},
        {"Damage", -100, true, "Damage is -100; it must be 0 or more"},
        {"CoinsPrice", -1, true, "CoinsPrice is -1; it must be 0 or more"},
        {"GemsPrice", -1, true, "GemsPrice is -1; it must be 0 or more"},
        {"CharacterType", 99, false, "CharacterType is 99; it must be 0 (Ranged) to 6 (Epic)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.dump());
        // Built anew for each case, so the spoiled value of the case before is not carried along.
        // Entry 1 is changed and not entry 0, so the index in the message has to be the real one.
        engine::Json json = engine::ToJson(*Catalogue(2, 1));
        engine::Json& entry = json["MetaData"][1];
        (c.perUpgrade ? entry["CharacterAttributes"][2] : entry)[c.field] = c.value;
        LogCapture log;
        EXPECT_FALSE(GameMetaAsset::FromJson(json, "The catalogue"));
        // Values of a level add ", upgrade 2" to the place; CharacterType belongs to the entry
        // itself and does not.
        const std::string where = std::string("The catalogue: entry 1 (\"Regular 1\")") +
                                  (c.perUpgrade ? ", upgrade 2" : "");
        EXPECT_TRUE(log.Contains(where + ": " + c.problem, LogLevel::Error))
            << (log.Lines().empty() ? "" : log.Lines().front().Text);
    }
    // The same catalogue left unspoiled loads, so the refusals above come from the changed value.
    EXPECT_TRUE(GameMetaAsset::FromJson(engine::ToJson(*Catalogue(2, 1)), "The catalogue"));
}

// The stats of the units a character carries are checked like its own.
TEST_F(CatalogueTest, CarriedUnitsNoBattleCanUseAreNamedAndRefused) {
    struct Case {
        const char* field;
        engine::Json value;
        const char* problem;
    };
    const Case cases[] = {
        {"Health", 0, "carried unit 0 (\"Drone\"): Health is 0; it must be above 0"},
        {"AttackDelay", -1, "carried unit 0 (\"Drone\"): AttackDelay is -1; it must be above 0"},
        {"Damage", -3, "carried unit 0 (\"Drone\"): Damage is -3; it must be 0 or more"},
        {"Name", "", "carried unit 0: Name is empty; it names the carried unit"},
    };
    // A unit whose stats all pass, which each case then spoils in one field.
    const engine::Json drone = {{"Name", "Drone"}, {"Health", 100},      {"Damage", 5},
                                {"Speed", 4},      {"AttackRange", 100}, {"AttackDelay", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        engine::Json json = engine::ToJson(*Catalogue(2, 1));
        json["MetaData"][1]["CarriedUnits"] = engine::Json::array({drone});
        // Loading it once unspoiled shows that a carried unit is accepted as such, and that the
        // refusal below is due to the one field changed next.
        ASSERT_TRUE(GameMetaAsset::FromJson(json, "The catalogue"));
        json["MetaData"][1]["CarriedUnits"][0][c.field] = c.value;
        LogCapture log;
        EXPECT_FALSE(GameMetaAsset::FromJson(json, "The catalogue"));
        EXPECT_TRUE(log.Contains(
            std::string("The catalogue: entry 1 (\"Regular 1\"), ") + c.problem, LogLevel::Error))
            << (log.Lines().empty() ? "" : log.Lines().front().Text);
    }
}
