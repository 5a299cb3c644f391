/*
 * Checks how the player's progress is written, loaded, verified and protected, against real files
 * in a temporary folder. Most tests save a known record, change the file or its surroundings, then
 * call Restart() to load as a new process would, and compare the record, the file and the log. The
 * outcomes are kept apart: a good file is loaded, a readable one with a wrong hash or an unusable
 * one is set aside for a new game, and one that cannot be read for an outside reason is left alone
 * with saving suspended. The live record, the data folder path and the suspended state belong to
 * the process, so tests must leave them fit for the next one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;
using engine::Files;
using engine::Json;
using engine::LogCapture;
using engine::LogLevel;
using game::SaveData;
using game::Tarn_SaveLoad;

namespace {

// Logged when a readable save fails its hash. Counting it tells that reset from the unreadable
// case, which has a warning of its own.
const char* const kResetWarning = "Save file modification detected, Resetting your progress !";

// Each test gets an empty folder and a default record. Restart() and SaveSomeProgress() work on
// the process-wide SaveData::Instance, so TearDown drops it and resets the path.
class SaveLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DataFolder::SetPath(folder_.path());
        SaveData::Instance = std::make_unique<SaveData>();
    }
    void TearDown() override {
        SaveData::Instance.reset();
        engine::DataFolder::ResetPath();
    }

    std::string path() const { return Tarn_SaveLoad::GetSavePath(); }
    // Looks at the file without going through the loader. A missing or broken file fails the test
    // but yields an empty value, so the caller can go on without dereferencing nothing.
    Json FileJson() const {
        auto text = Files::ReadAllText(path());
        EXPECT_TRUE(text);
        auto json = engine::ParseJson(text ? *text : "", "test");
        EXPECT_TRUE(json);
        return json ? *json : Json();
    }
    // Does not renew the hash, which is what lets a test pass off an edited file as a saved one. A
    // failed ASSERT leaves only this helper; the calling test runs on, marked as failed.
    void WriteFileJson(const Json& j) {
        ASSERT_TRUE(Files::WriteAllText(path(), engine::DumpJson(j)));
    }

    // A process start: a fresh default record, then the file is loaded.
    void Restart() {
        // The flag stands for a process that has not loaded yet: false asks for the load, and the
        // call sets it to true.
        bool initialized = false;
        ASSERT_TRUE(Tarn_SaveLoad::LoadWhenProcessBegins(initialized));
        ASSERT_TRUE(initialized);
    }

    // A player with some progress, saved.
    void SaveSomeProgress() {
        // Chosen away from the new game's values, such as Gems 50 against 0, Sound false against
        // true and qualitysetting 0 against 2, so a value that falls back to its default is
        // noticed. Other tests expect 50 gems and level 4 by number.
        SaveData& s = *SaveData::Instance;
        s.RemoveAds = true;
        s.Level = 4;
        s.Coins = 12;
        s.Gems = 50;
        s.Sound = false;
        s.qualitysetting = 0;
        s.Postprocessing = true;
        // Tests edit these lists by position: they raise the upgrade of entry 0 from 2 to 3,
        // remove or upgrade entry 1, and unlock the second epic. Keep the order and the values
        // when adding entries.
        s.CharacterIDs = {{0, 2}, {1, 0}, {2, 3}};
        s.EpicCharacters = {{16, true}, {17, false}};
        s.TeamSelected = true;
        s.Type = game::TeamType::USPolice;
        s.TutorialFirst = true;
        s.FirstEpic = true;
        s.UpgradeFirst = false;
        ASSERT_TRUE(Tarn_SaveLoad::SaveProgress());
    }

    const test_support::TempDataFolder folder_{"save"};
};

// Capital digits fail on purpose, because the loader compares the hash text exactly and treats an
// upper-case copy as a mismatch.
bool IsLowerHex64(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Without this, root reads a file of mode 000 anyway: act as an ordinary user for the scope.
class Unprivileged {
public:
    // Only the effective user id changes, so the process may switch back to root in the
    // destructor. For an ordinary user nothing is done.
    Unprivileged() {
        if (::geteuid() == 0) dropped_ = ::seteuid(65534) == 0;
    }
    ~Unprivileged() {
        if (dropped_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }

private:
    // True only if the switch worked, so the destructor does not try to become root in a process
    // that never was.
    bool dropped_ = false;
};

// Sorted because a directory is listed in no fixed order, and callers compare two listings for
// equality.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Log lines that contain `part`.
int Mentions(const LogCapture& log, std::string_view part) {
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    return static_cast<int>(
        std::count_if(log.Lines().begin(), log.Lines().end(),
                      [&](const auto& l) { return l.Text.find(part) != std::string::npos; }));
}

// Gives the keys in the order Json holds them, which is the order of the file and not the
// alphabet; the first-launch and key-order tests both build on that.
std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace

// A missing file is the normal first start: a new game is written at once and no warning is
// logged.
TEST_F(SaveLoadTest, FirstLaunchWritesANewGame) {
    LogCapture log;
    Restart();
    EXPECT_TRUE(log.Contains("New Game Creation Successful --> " + path(), LogLevel::Info));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);

    Json file = FileJson();
    // Pins both the names and the order of the keys. A renamed field would no longer be found in
    // saves that players already have.
    EXPECT_EQ(Keys(file),
              (std::vector<std::string>{"RemoveAds", "Level", "Coins", "Gems", "Sound",
                                        "qualitysetting", "Postprocessing", "CharacterIDs",
                                        "EpicCharacters", "TeamSelected", "Type", "TutorialFirst",
                                        "FirstEpic", "UpgradeFirst", "hashOfSaveData"}));
    EXPECT_EQ(file["Level"], 1);
    EXPECT_EQ(file["Gems"], 0);
    EXPECT_EQ(file["Sound"], true);
    EXPECT_EQ(file["qualitysetting"], 2);
    EXPECT_EQ(file["Type"], 1);
    EXPECT_EQ(file["CharacterIDs"], Json::array());
    EXPECT_EQ(file["EpicCharacters"], Json::array());
    EXPECT_TRUE(IsLowerHex64(file["hashOfSaveData"].get<std::string>()));
    EXPECT_EQ(fs::path(path()).filename(), "SavedGame.json");
    EXPECT_EQ(fs::path(path()).parent_path(), folder_.path());

    // A second screen of the same process does not load again.
    bool initialized = true;
    EXPECT_FALSE(Tarn_SaveLoad::LoadWhenProcessBegins(initialized));
}

TEST_F(SaveLoadTest, SaveThenLoadKeepsEveryValue) {
    SaveSomeProgress();
    // Comparing the whole record as text covers the lists, the hash and the two graphics settings
    // in one step, and a field added later is covered as well.
    const std::string saved = engine::ToJsonText(*SaveData::Instance);
    EXPECT_EQ(FileJson()["CharacterIDs"][2], (Json{{"CharacterID", 2}, {"UpgradeID", 3}}));

    LogCapture log;
    Restart();
    EXPECT_EQ(log.Count(kResetWarning), 0);
    EXPECT_TRUE(log.Contains("Game Load Successful --> " + path(), LogLevel::Info));
    EXPECT_EQ(engine::ToJsonText(*SaveData::Instance), saved);
    EXPECT_EQ(SaveData::Instance->qualitysetting, 0);
    EXPECT_TRUE(SaveData::Instance->Postprocessing);
}

// Each case starts from the same good save, makes one edit without renewing the hash, and says
// whether the load must notice it.
TEST_F(SaveLoadTest, EditedFilesResetOnlyWhenAHashedValueChanged) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        bool resets;
    };
    // The hash is computed from the loaded record and not from the bytes of the file. That is why
    // an unknown key passes, while a removed list entry or a faction changed from 0 to 1 does not.
    const Case cases[] = {
        {"Gems 50 -> 5000", [](Json& j) { j["Gems"] = 5000; }, true},
        {"only qualitysetting", [](Json& j) { j["qualitysetting"] = 2; }, false},
        {"only Postprocessing", [](Json& j) { j["Postprocessing"] = false; }, false},
        {"hash removed", [](Json& j) { j.erase("hashOfSaveData"); }, true},
        {"hash in upper case",
         [](Json& j) {
             std::string h = j["hashOfSaveData"];
             for (char& c : h) c = static_cast<char>(std::toupper(c));
             j["hashOfSaveData"] = h;
         },
         true},
        {"an owned upgrade raised", [](Json& j) { j["CharacterIDs"][0]["UpgradeID"] = 3; }, true},
        {"an epic unlocked", [](Json& j) { j["EpicCharacters"][1]["Unlock"] = true; }, true},
        {"a list entry removed", [](Json& j) { j["CharacterIDs"].erase(1); }, true},
        {"faction switched", [](Json& j) { j["Type"] = 1; }, true},
        {"an unknown key added", [](Json& j) { j["Cheats"] = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, so that nothing left from the case before can hide a value
        // the load failed to set.
        SaveData::Instance = std::make_unique<SaveData>();
        SaveSomeProgress();
        Json file = FileJson();
        c.edit(file);
        WriteFileJson(file);

        LogCapture log;
        Restart();
        EXPECT_EQ(log.Count(kResetWarning), c.resets ? 1 : 0);
        // Logged after a reset too, so this line alone does not tell that the player's progress
        // survived.
        EXPECT_TRUE(log.Contains("Game Load Successful --> " + path(), LogLevel::Info));
        const SaveData& s = *SaveData::Instance;
        if (c.resets) {
            // Memory and disk must agree after the reset; otherwise the next start would load
            // something other than what is being played.
            EXPECT_EQ(engine::ToJsonText(s), engine::ToJsonText(FileJson()))
                << "the new game is what the file holds";
            EXPECT_EQ(s.Gems, 0);
            EXPECT_EQ(s.Level, 1);
            EXPECT_TRUE(s.CharacterIDs.empty());
            // The new game must have been written with a hash of its own, or the player would be
            // reset again on every start.
            LogCapture again;
            Restart();
            EXPECT_EQ(again.Count(kResetWarning), 0) << "the rewritten file verifies";
        } else {
            EXPECT_EQ(s.Gems, 50);
            // Compared with the edited file: in the qualitysetting case that is 2, not the 0 saved
            // before, so the load has to take over values that the hash leaves out.
            EXPECT_EQ(s.qualitysetting, file["qualitysetting"].get<int>()) << "the file's value";
            EXPECT_EQ(s.Postprocessing, file["Postprocessing"].get<bool>());
        }
    }
}

TEST_F(SaveLoadTest, WhitespaceAndKeyOrderDoNotMatter) {
    SaveSomeProgress();
    Json file = FileJson();
    // Keys in reverse order, written on one line.
    std::vector<std::string> keys = Keys(file);
    // The same values in a different text: reversed keys, one line, extra blanks around it. A hash
    // taken over the raw file would fail here.
    Json reversed = Json::object();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) reversed[*it] = file[*it];
    ASSERT_TRUE(Files::WriteAllText(path(), "  " + engine::DumpJson(reversed, false) + "\n\n"));

    LogCapture log;
    Restart();
    EXPECT_EQ(log.Count(kResetWarning), 0);
    EXPECT_EQ(SaveData::Instance->Gems, 50);
}

TEST_F(SaveLoadTest, TheHashCoversTheTwelveValuesOnly) {
    SaveSomeProgress();
    const std::string hash = SaveData::Instance->hashOfSaveData;
    EXPECT_EQ(Tarn_SaveLoad::HashGenerator(Tarn_SaveLoad::SaveObjectJSON()), hash);

    // The hashed text carries the default graphics settings and no hash, whatever the record says.
    auto hashed = engine::ParseJson(Tarn_SaveLoad::SaveObjectJSON(), "hashed text");
    ASSERT_TRUE(hashed);
    // The record holds quality 0 and post-processing on at this point, so 2 and false can only
    // come from the fixed defaults put into the hashed text.
    EXPECT_EQ((*hashed)["qualitysetting"], 2);
    EXPECT_EQ((*hashed)["Postprocessing"], false);
    EXPECT_EQ((*hashed)["hashOfSaveData"], "");

    // By now the record carries the hash of the first save. If that fed into the next one, the
    // hash would change with every save.
    ASSERT_TRUE(Tarn_SaveLoad::SaveProgress());
    EXPECT_EQ(SaveData::Instance->hashOfSaveData, hash) << "same record, same hash";

    // One change for each hashed value. A new field that the hash should cover needs an entry
    // here, and the count in the test's name changes with it.
    const std::function<void(SaveData&)> changes[] = {
        [](SaveData& s) { s.RemoveAds = !s.RemoveAds; },
        [](SaveData& s) { s.Level += 1; },
        [](SaveData& s) { s.Coins += 1; },
        [](SaveData& s) { s.CharacterIDs[1].UpgradeID = 1; },
        [](SaveData& s) { s.Gems -= 1; },
        [](SaveData& s) { s.Sound = !s.Sound; },
        [](SaveData& s) { s.EpicCharacters.emplace_back(18, false); },
        [](SaveData& s) { s.Type = game::TeamType::Mob; },
        [](SaveData& s) { s.TeamSelected = !s.TeamSelected; },
        [](SaveData& s) { s.TutorialFirst = !s.TutorialFirst; },
        [](SaveData& s) { s.UpgradeFirst = !s.UpgradeFirst; },
        [](SaveData& s) { s.FirstEpic = !s.FirstEpic; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        // The record is put back after each change. Without that, the first change would keep the
        // hash different and the later ones would prove nothing.
        SaveData copy = *SaveData::Instance;
        changes[i](*SaveData::Instance);
        EXPECT_NE(Tarn_SaveLoad::HashGenerator(Tarn_SaveLoad::SaveObjectJSON()), hash);
        *SaveData::Instance = copy;
    }
    // Both settings really change here, from 0 to 1 and from true to false, and the hash still has
    // to be the one of the first save.
    SaveData::Instance->qualitysetting = 1;
    SaveData::Instance->Postprocessing = false;
    EXPECT_EQ(Tarn_SaveLoad::HashGenerator(Tarn_SaveLoad::SaveObjectJSON()), hash);
}

// Covers broken JSON as well as valid JSON of the wrong shape. All of it counts as unreadable, not
// as modified, so the hash warning must stay away.
TEST_F(SaveLoadTest, AnUnreadableFileIsKeptAsideAndANewGameStarts) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The second entry passes its length of 10 because the text ends in zero bytes, at which a
    // plain literal would be cut short.
    const Case cases[] = {
        {"cut off", R"({"RemoveAds": false, "Level": 7, "Gems": )"},
        {"not JSON at all", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"a value of the wrong kind", R"({"Level": 7, "Gems": "lots", "hashOfSaveData": ""})"},
        {"not an object", R"([1, 2, 3])"},
        // Used to overflow the stack of every reader, on every start.
        {"nested far too deep",
         "{\"Level\": " + std::string(50000, '[') + std::string(50000, ']') + "}"},
    };
    // Counts the copies already set aside, which decides the next name: SavedGame.json.unreadable
    // first, then .unreadable.1, .unreadable.2 and so on.
    int kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the new game that the previous round wrote; the copies set aside earlier stay
        // in the folder.
        ASSERT_TRUE(Files::WriteAllText(path(), c.bytes));
        const std::string keptAs =
            path() + ".unreadable" + (kept == 0 ? "" : "." + std::to_string(kept));

        LogCapture log;
        Restart();
        const std::string warning = "Save file " + path() + " could not be read; it was kept as " +
                                    keptAs + " and a new game was started.";
        EXPECT_TRUE(log.Contains(warning, LogLevel::Warning)) << log.Lines().back().Text;
        EXPECT_EQ(log.Count(kResetWarning), 0);
        // Compared byte for byte, so a copy that was parsed and written out again would not pass.
        EXPECT_EQ(Files::ReadAllText(keptAs), c.bytes)
            << "the player's bytes are kept as they were";
        EXPECT_EQ(SaveData::Instance->Level, 1);
        EXPECT_EQ(FileJson()["Level"], 1) << "the new game is written";
        ++kept;
    }
    // Each earlier copy is still there: none was replaced by a later one.
    EXPECT_EQ(Files::ReadAllText(path() + ".unreadable"), cases[0].bytes);

    // The last round left a new game behind. Starting once more shows that it loads without being
    // set aside itself.
    LogCapture log;
    Restart();
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0) << "the new game verifies";
}

TEST_F(SaveLoadTest, DeleteAndReset) {
    SaveSomeProgress();
    Tarn_SaveLoad::DeleteProgress();
    EXPECT_FALSE(Files::Exists(path()));
    Tarn_SaveLoad::DeleteProgress();  // no file: nothing happens

    SaveSomeProgress();
    LogCapture log;
    // Unlike a plain delete, a reset renews the record in memory and writes it straight away, so
    // both are checked.
    Tarn_SaveLoad::ResetProgress();
    EXPECT_TRUE(log.Contains("New Game Creation Successful --> " + path(), LogLevel::Info));
    EXPECT_EQ(SaveData::Instance->Gems, 0);
    EXPECT_EQ(FileJson()["Gems"], 0);
    EXPECT_EQ(FileJson()["CharacterIDs"], Json::array());
}

TEST_F(SaveLoadTest, ConstructorsGiveTheNewGameValues) {
    SaveData fresh;
    EXPECT_EQ(engine::ToJson(fresh)["Type"], 1);
    std::vector<game::CharacterIdentification> ids = {{3, 1}};
    std::vector<game::EpicCharacterInfo> epics = {{16, true}};
    // The last two arguments are UpgradeFirst and then FirstEpic, the reverse of their order in
    // the file. Both are bool, so the compiler would accept them swapped; false and true differ
    // here to catch that.
    SaveData full(true, 5, 7, ids, 90, false, epics, game::TeamType::USPolice, true, true, false,
                  true);
    // The graphics settings and the hash are not constructor arguments and keep the defaults 2,
    // false and empty, the same values that the hashed text carries.
    Json j = engine::ToJson(full);
    EXPECT_EQ(j, Json::parse(R"({
        "RemoveAds": true, "Level": 5, "Coins": 7, "Gems": 90, "Sound": false,
        "qualitysetting": 2, "Postprocessing": false,
        "CharacterIDs": [{"CharacterID": 3, "UpgradeID": 1}],
        "EpicCharacters": [{"CharacterID": 16, "Unlock": true}],
        "TeamSelected": true, "Type": 0, "TutorialFirst": true, "FirstEpic": true,
        "UpgradeFirst": false, "hashOfSaveData": ""})"));
}

// Saving and loading both need SaveData::Instance. Without it they log an error and leave the disk
// alone instead of dereferencing null.
TEST_F(SaveLoadTest, WithoutALiveRecordNothingHappens) {
    SaveData::Instance.reset();
    LogCapture log;
    EXPECT_FALSE(Tarn_SaveLoad::SaveProgress());
    Tarn_SaveLoad::LoadProgress();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    EXPECT_FALSE(Files::Exists(path()));
}

// A file the game cannot read at all may still be a good save: it is left exactly as it is, the
// run plays a new game in memory, and nothing is written over it until the fault is mended.
TEST_F(SaveLoadTest, AFileThatCannotBeReadIsLeftAloneAndNothingIsSaved) {
    // breakIt makes the save unreadable and mendIt undoes exactly that, leaving the good file as
    // it was. asUser marks the case that root would not run into.
    struct Case {
        const char* name;
        std::function<void()> breakIt, mendIt;
        const char* reason;
        bool asUser;
    };
    // Lets the unprivileged user enter the folder, so that the refusal comes from the file's own
    // mode and not from the folder's.
    fs::permissions(folder_.path(), fs::perms(0755));
    // The comma operator saves first and then reads the file, which lets the text be const.
    const std::string saved = (SaveSomeProgress(), *Files::ReadAllText(path()));
    const std::string aside = (folder_ / "good.json").string();
    const Case cases[] = {
        {"no permission", [&] { fs::permissions(path(), fs::perms::none); },
         [&] { fs::permissions(path(), fs::perms(0644)); }, "Permission denied", true},
        // Reading /proc/self/mem from its start fails with EIO, as a failing disk does.
        {"an I/O error",
         [&] {
             fs::rename(path(), aside);
             fs::create_symlink("/proc/self/mem", path());
         },
         [&] {
             fs::remove(path());
             fs::rename(aside, path());
         },
         "Input/output error", false},
        // A link to a save on a disk that is not there just now is not a first launch.
        {"a link to a file that is gone",
         [&] {
             fs::rename(path(), aside);
             fs::create_symlink(folder_ / "unplugged" / "SavedGame.json", path());
         },
         [&] {
             fs::remove(path());
             fs::rename(aside, path());
         },
         "which does not exist", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        // Taken after the break, so the moved save and the link standing in for it belong to the
        // expected listing.
        const std::vector<std::string> before = Names(folder_.path());
        {
            // Declared inside the block so that the former user is back before mendIt runs. It
            // stays empty for the cases that do not need it.
            std::optional<Unprivileged> user;
            if (c.asUser) user.emplace();
            LogCapture log;
            Restart();
            EXPECT_EQ(Mentions(log, "could not be read: "), 1);
            EXPECT_EQ(Mentions(log, c.reason), 1) << "said once, in the load's error";
            EXPECT_EQ(Mentions(log, ". A new game was started in memory."), 1);
            EXPECT_TRUE(log.Contains("Progress will not be saved during this run, so that " +
                                         path() + " is kept as it is.",
                                     LogLevel::Warning));
            EXPECT_EQ(log.Count("Game Load Successful"), 0);
            EXPECT_EQ(SaveData::Instance->Gems, 0) << "a new game in memory";
            EXPECT_TRUE(Tarn_SaveLoad::SavingSuspended());
            EXPECT_NE(Tarn_SaveLoad::Notice().find("could not be read"), std::string::npos)
                << "the window says so too";
            EXPECT_TRUE(Tarn_SaveLoad::FailedThisRun());
            // Progress made during such a run must not reach the disk by either way: neither the
            // save nor the reset may replace or delete what stands at the path.
            SaveData::Instance->Gems = 7;
            EXPECT_FALSE(Tarn_SaveLoad::SaveProgress());
            Tarn_SaveLoad::ResetProgress();
        }
        EXPECT_EQ(Names(folder_.path()), before) << "nothing kept aside, nothing new";
        c.mendIt();
        EXPECT_EQ(Files::ReadAllText(path()), saved);
        // The same process loads again, which shows that a good load lifts the suspension and
        // clears the notice without anything else being called.
        Restart();
        EXPECT_EQ(SaveData::Instance->Gems, 50) << "the progress is back once the fault is gone";
        EXPECT_FALSE(Tarn_SaveLoad::SavingSuspended());
        EXPECT_EQ(Tarn_SaveLoad::Notice(), "");
    }
}

// A file another process could write without the hash telling: values no game reaches. Playing
// one opened level 1 with no army on either side and a battle that never started.
TEST_F(SaveLoadTest, ValuesNoGameCanHaveAreKeptAsideThoughTheHashMatches) {
    struct Case {
        const char* name;
        std::function<void(SaveData&)> set;
        const char* problem;
    };
    // The casts build faction numbers that the enum does not name, as a file could hold them. The
    // last column is the part of the message that must appear, with the offending value in it.
    const Case cases[] = {
        {"faction 2", [](SaveData& s) { s.Type = static_cast<game::TeamType>(2); },
         "Type is 2; it must be 0 (USPolice) or 1 (Mob)"},
        {"faction -1", [](SaveData& s) { s.Type = static_cast<game::TeamType>(-1); }, "Type is -1"},
        {"faction INT_MAX", [](SaveData& s) { s.Type = static_cast<game::TeamType>(2147483647); },
         "Type is 2147483647"},
        {"level 0", [](SaveData& s) { s.Level = 0; }, "Level is 0; it must be 1 or more"},
        {"a debt", [](SaveData& s) { s.Gems = -1; }, "Gems is -1; it must be 0 or more"},
        {"a negative upgrade",
         [](SaveData& s) {
             s.CharacterIDs = {{0, -1}};
         },
         "CharacterIDs[0] has a negative CharacterID or UpgradeID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Removes the files of the previous case, so each copy set aside gets the plain
        // .unreadable name. The lock file stays, since it belongs to the claim on the folder and
        // not to a save.
        for (const auto& e : fs::directory_iterator(folder_.path()))
            if (e.path().filename() != ".skirmish.lock") fs::remove(e.path(), ec);
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->Level = 3;
        c.set(*SaveData::Instance);
        // Saving writes a matching hash over the bad value, so the hash check passes and only the
        // check of the values themselves can refuse the file.
        ASSERT_TRUE(Tarn_SaveLoad::SaveProgress());
        const std::string bytes = *Files::ReadAllText(path());

        LogCapture log;
        Restart();
        EXPECT_EQ(Mentions(log, c.problem), 2) << "in the error and in the kept-aside line";
        EXPECT_EQ(Files::ReadAllText(path() + ".unreadable"), bytes);
        EXPECT_EQ(SaveData::Instance->Level, 1);
        // The new game's faction is Mob, stored as 1, whatever number the refused file held.
        EXPECT_EQ(SaveData::Instance->Type, game::TeamType::Mob);
        EXPECT_EQ(FileJson()["Level"], 1) << "a playable new game is written";
        EXPECT_NE(Tarn_SaveLoad::Notice().find(c.problem), std::string::npos);
    }
}

// A second copy of the game on the same folder: both once wrote their gains over each other's
// (10 + 10 + 10 gems earned, 20 in the file). The second copy now reads the progress, plays,
// and writes nothing; the first copy's saves stand. The lock is an flock, so another open of
// the lock file is exactly what a second process would meet.
TEST_F(SaveLoadTest, AnotherCopyOfTheGameOnTheFolderIsNeverOverwritten) {
    SaveSomeProgress();
    const std::string saved = *Files::ReadAllText(path());
    // This process lets the folder go (by claiming another one) and "the other copy" takes it.
    const fs::path elsewhere = folder_ / "elsewhere";
    engine::DataFolder::SetPath(elsewhere);
    // Claiming a second folder gives up the lock on the first, which the open below then takes
    // over.
    ASSERT_TRUE(engine::DataFolder::Claim());
    const int other = ::open((folder_ / ".skirmish.lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    // LOCK_NB makes a lock that is still held fail at once; without it the test would hang instead
    // of failing.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    engine::DataFolder::SetPath(folder_.path());

    LogCapture log;
    Restart();
    EXPECT_EQ(SaveData::Instance->Gems, 50) << "the progress is read and played";
    EXPECT_EQ(SaveData::Instance->Level, 4);
    EXPECT_TRUE(Tarn_SaveLoad::SavingSuspended());
    EXPECT_EQ(Tarn_SaveLoad::Notice(),
              "Progress is not being saved: another copy of the game is "
              "using the data folder \"" +
                  folder_.string() + "\".");
    EXPECT_TRUE(
        log.Contains("Progress will not be saved: another copy of the game is using the "
                     "data folder \"" +
                         folder_.string() +
                         "\". Close the other copy, then start this "
                         "one again.",
                     LogLevel::Error));
    // The gain goes into memory only, 50 to 60 gems, so there is something new that a faulty save
    // would write over the other copy's file.
    SaveData::Instance->AddGems(10);
    EXPECT_FALSE(Tarn_SaveLoad::SaveProgress());
    Tarn_SaveLoad::ResetProgress();
    EXPECT_EQ(Files::ReadAllText(path()), saved) << "neither saved over nor deleted";
    EXPECT_TRUE(Tarn_SaveLoad::FailedThisRun());
    ::close(other);
    // A load on a folder of its own leaves the next test a process that may save.
    engine::DataFolder::SetPath(elsewhere);
    Tarn_SaveLoad::LoadProgress();
}

// A link to a save kept elsewhere (a synced folder) stays a link, and the save behind it is
// the one kept up to date.
TEST_F(SaveLoadTest, ASaveBehindALinkIsWrittenThroughIt) {
    const fs::path synced = folder_ / "synced";
    fs::create_directory(synced);
    fs::create_symlink(synced / "SavedGame.json", path());
    // Gives the link an existing target, since a link to nothing counts as a save that cannot be
    // read and suspends saving.
    ASSERT_TRUE(Files::WriteAllText(synced / "SavedGame.json", "{}"));
    SaveSomeProgress();
    Restart();
    EXPECT_EQ(SaveData::Instance->Gems, 50);
    // Renaming a new file onto the path itself would replace the link with a plain file and leave
    // the save behind it out of date.
    EXPECT_TRUE(fs::is_symlink(path()));
    EXPECT_EQ(engine::ParseJson(*Files::ReadAllText(synced / "SavedGame.json"), "save")
                  .value_or(Json())["Gems"],
              50);
}

// The sum stops at the limits of int: 2147483642 + 10 gives 2147483647 instead of wrapping to a
// negative number. It does not stop at 0; a debt is refused when a file is loaded, not here.
TEST(SaveData, GemSumsStayWithinRange) {
    SaveData s;
    s.Gems = 2147483647 - 5;
    s.AddGems(10);
    EXPECT_EQ(s.Gems, 2147483647) << "not -2147483639";
    s.AddGems(-2147483647);
    EXPECT_EQ(s.Gems, 0);
    s.Gems = -2147483647;
    s.AddGems(-10);
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be written as one plain literal.
    EXPECT_EQ(s.Gems, -2147483647 - 1);
}

const char* const kNotAFile = "it is not a regular file (a device, pipe or socket)";

// Not a save at all, whatever it is: kept aside as it is (never followed or deleted), and a new
// game takes its place. None of these may hang or exhaust the loader.
TEST_F(SaveLoadTest, AThingThatIsNotASaveFileIsKeptAsideAsItIs) {
    // make puts the odd thing at the save's path, and same looks at the copy set aside to tell
    // whether it is still that very thing.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<bool(const fs::path&)> same;
        const char* reason;
    };
    // Reading /dev/zero has no end, and opening a FIFO for reading waits for a writer, so the
    // loader has to look at the kind of file first. The checks use read_symlink and
    // symlink_status, which look at the entry itself and do not follow a link.
    const Case cases[] = {
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path()); },
         [](const fs::path& p) { return fs::read_symlink(p) == "/dev/zero"; }, kNotAFile},
        {"a FIFO",
         [&] {
             // The round before left a new game at this path, and mkfifo fails if the name is
             // taken.
             fs::remove(path());
             ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0);
         },
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }, kNotAFile},
        {"a file far above the size cap",
         [&] {
             // Sparse: the size is claimed, nothing is written.
             fs::remove(path());
             const int fd = ::open(path().c_str(), O_CREAT | O_WRONLY, 0644);
             ASSERT_GE(fd, 0);
             // One byte above the limit, so a file of exactly the limit is not what is tested
             // here.
             ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(Files::kMaxReadBytes) + 1), 0);
             ::close(fd);
         },
         [](const fs::path& p) { return fs::file_size(p) == Files::kMaxReadBytes + 1; },
         "it is larger than 64 MiB, too large for a data file"},
    };
    int kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const std::string keptAs =
            path() + ".unreadable" + (kept == 0 ? "" : "." + std::to_string(kept));
        LogCapture log;
        Restart();
        EXPECT_TRUE(log.Contains("Save file " + path() + " could not be read (" + c.reason +
                                     "); it was kept as " + keptAs + " and a new game was started.",
                                 LogLevel::Warning));
        EXPECT_TRUE(c.same(keptAs));
        EXPECT_EQ(FileJson()["Level"], 1) << "the new game is written";
        ++kept;
    }
}

// A save that does not match its hash resets the progress, but the old file is kept first.
TEST_F(SaveLoadTest, AModifiedSaveIsKeptAsideBeforeTheReset) {
    SaveSomeProgress();
    std::string flipped = *Files::ReadAllText(path());
    // find gives the start of the pattern, which is 19 characters long, so this lands on the first
    // digit of the hash. It relies on the one space that the saved text has after the colon.
    const size_t at = flipped.find("\"hashOfSaveData\": \"") + 19;
    // Swaps in a digit that is sure to differ and is still valid hex, so the hash keeps its form
    // and only its value is wrong.
    flipped[at] = flipped[at] == '0' ? '1' : '0';
    Json noHash = FileJson();
    noHash.erase("hashOfSaveData");
    // An empty object and a save without a hash are readable, so they count as modified and get
    // the .modified name, not .unreadable.
    const std::string cases[] = {flipped, "{}", engine::DumpJson(noHash)};
    int kept = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 40));
        ASSERT_TRUE(Files::WriteAllText(path(), bytes));
        // Numbered in the same way as the unreadable copies: .modified, then .modified.1 and
        // .modified.2.
        const std::string keptAs =
            path() + ".modified" + (kept == 0 ? "" : "." + std::to_string(kept));
        LogCapture log;
        Restart();
        EXPECT_EQ(log.Count(kResetWarning), 1);
        EXPECT_TRUE(log.Contains(
            "Save file " + path() + " did not match its hash; it was kept as " + keptAs + ".",
            LogLevel::Warning));
        EXPECT_EQ(Files::ReadAllText(keptAs), bytes) << "kept byte for byte";
        EXPECT_EQ(SaveData::Instance->Gems, 0) << "the reset itself stands";
        EXPECT_EQ(FileJson()["Gems"], 0);
        ++kept;
    }
    // Checked after the last round, when two more copies have been made: the first must still hold
    // the first file's bytes.
    EXPECT_EQ(Files::ReadAllText(path() + ".modified"), flipped) << "no copy replaced another";
}

TEST_F(SaveLoadTest, ANewGameThatCannotBeWrittenIsNotReportedAsCreated) {
    // Every file this process writes stops at 64 bytes, as on a full disk.
    test_support::FileSizeLimit fullDisk(64);
    ASSERT_TRUE(fullDisk.Active());
    LogCapture log;
    Tarn_SaveLoad::LoadProgress();
    // Lifted before the checks, because the limit holds for other files written by this process as
    // well.
    fullDisk.Restore();
    EXPECT_EQ(log.Count("New Game Creation Successful"), 0);
    EXPECT_TRUE(log.Contains("The new game could not be written to " + path() +
                                 " (first launch); progress of this run may be lost.",
                             LogLevel::Error));
    // The write was cut short, and the part that fitted must not be left under the save's name,
    // where the next start would take it for a broken save.
    EXPECT_FALSE(Files::Exists(path()));
    // Not only in the log: the window and a headless run's exit code say so.
    EXPECT_EQ(Tarn_SaveLoad::Notice(),
              "Progress could not be saved to " + path() + " (see the log).");
    EXPECT_TRUE(Tarn_SaveLoad::FailedThisRun());
}

// Outside the hash, so never a reset; a value the slider cannot show is not taken silently.
TEST_F(SaveLoadTest, AQualitySettingOutsideTheSliderIsWarnedAbout) {
    // The slider goes from 0 to 2, so 99 lies above it, -5 below it, and 1 is the value that must
    // pass without a warning.
    for (const auto& [inFile, warned] : {std::pair{99, true}, {-5, true}, {1, false}}) {
        SaveData::Instance = std::make_unique<SaveData>();
        SaveSomeProgress();
        Json file = FileJson();
        file["qualitysetting"] = inFile;
        WriteFileJson(file);
        LogCapture log;
        Restart();
        // The record keeps the number from the file as it is, not moved to the nearest allowed
        // one; the warning is the only reaction.
        EXPECT_EQ(SaveData::Instance->qualitysetting, inFile);
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), warned ? 1 : 0);
        EXPECT_EQ(
            log.Contains("Save file " + path() + " has qualitysetting " + std::to_string(inFile) +
                             ", outside the slider's 0 to 2; the graphics quality is left "
                             "as it is.",
                         LogLevel::Warning),
            warned);
        EXPECT_EQ(log.Count(kResetWarning), 0) << "outside the hash: no reset";
        EXPECT_EQ(SaveData::Instance->Gems, 50);
    }
}
