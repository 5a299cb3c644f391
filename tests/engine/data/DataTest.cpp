/*
 * Checks JSON conversion, SHA-256 digests, the choice and locking of the data folder, file reads
 * and writes, asset lookup and number parsing, using real files in temporary folders. Failures are
 * mostly judged from two sides: what the call returns, and what a LogCapture in scope at that
 * moment collected. Environment variables, the umask, the file size limit and the chosen folders
 * belong to the whole process, so the tests put them back, either in a fixture's TearDown or in
 * the test body. Small helpers turn key order and folder contents into vectors, so one comparison
 * also catches extra or missing entries.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Template.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/data/Sha256.h"
#include "engine/data/Strings.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;
using engine::Files;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// The numbers are fixed because they are what goes into the text: Red is expected back as 0, and a
// name such as "Blue" is refused.
enum class Colour { Red = 0, Blue = 1 };

// The defaults matter: a list element read from {"Id": 10} starts from them and so ends with Open
// false, whatever the old element at that place held.
struct Slot {
    int Id = 0;
    bool Open = false;
    SKIRMISH_JSON_FIELDS(Id, Open)
};

// Deliberately not in alphabetical order: the written order must be this one.
struct Sample {
    // The tests set fields to values other than these defaults, so a field that was skipped while
    // reading shows up as its default.
    bool Zeta = true;
    int Level = 1;
    float Speed = 2.5f;
    std::string Name = "first";
    Colour Tint = Colour::Blue;
    std::vector<Slot> Slots;
    Slot Main;
    // 64 bits wide so that the round trip can carry 1 << 40, which an int would lose.
    int64_t Big = 0;
    // The order of the names here is the order of the keys in the text. The round-trip test spells
    // out the same list, so the two change together.
    SKIRMISH_JSON_FIELDS(Zeta, Level, Speed, Name, Tint, Slots, Main, Big)
};

// Two references, so that one test can cover a name that is found beside one that is empty or
// unknown.
struct Unit {
    engine::Template Model;
    engine::Template Spare;
    SKIRMISH_JSON_FIELDS(Model, Spare)
};

// Passing false asks for the form without line breaks or spaces, which lets tests compare against
// a short literal.
std::string DumpJsonCompact(const engine::Json& j) {
    return engine::DumpJson(j, false);
}

// Keeps the order in which the value iterates and does not sort, because that order is what the
// callers check.
std::vector<std::string> Keys(const engine::Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

// A directory iterator gives entries in no set order, hence the sort. It does list names that
// begin with a dot, so a leftover temporary file makes a comparison fail. Sorting is by byte: a
// dot comes before capitals, and capitals before small letters.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Sample has no equality operator, so the record is written, read into a fresh Sample and written
// again; equal texts stand for equal fields.
TEST(Json, RoundTripKeepsDeclarationOrderAndValues) {
    Sample s;
    s.Zeta = false;
    s.Level = 7;
    // The quotes have to be escaped in the text, and the last letter lies outside ASCII.
    s.Name = "Rider \"R\" ü";
    s.Tint = Colour::Red;
    s.Slots = {{3, true}, {4, false}};
    s.Main = {9, true};
    // 1099511627776, far above the int limit of 2147483647, so a reader or writer that narrows it
    // would be caught.
    s.Big = 1LL << 40;

    std::string text = engine::ToJsonText(s);
    auto parsed = engine::ParseJson(text, "sample");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(Keys(*parsed), (std::vector<std::string>{"Zeta", "Level", "Speed", "Name", "Tint",
                                                       "Slots", "Main", "Big"}));
    EXPECT_EQ(Keys((*parsed)["Slots"][0]), (std::vector<std::string>{"Id", "Open"}));
    EXPECT_EQ((*parsed)["Tint"], 0);  // enums are written as their number

    Sample back;
    ASSERT_TRUE(engine::OverwriteFromText(text, back, "sample"));
    EXPECT_EQ(engine::ToJsonText(back), text);
    EXPECT_NE(text.find("\n    \"Level\": 7"), std::string::npos) << "pretty printed, 4 spaces";
}

// The record starts with values that differ from both the defaults and the text, so kept, replaced
// and reset fields can be told apart.
TEST(Json, OverwriteSetsPresentKeysOnly) {
    Sample s;
    s.Level = 5;
    s.Name = "kept";
    s.Slots = {{1, true}, {2, true}, {3, true}};
    s.Main = {8, true};
    // Unknown matches no field and is passed over without failing the read. Slots holds one
    // element against the three already in the record.
    const char* text = R"({
        "Level": 6, "Unknown": [1, 2], "Slots": [{"Id": 10}],
        "Main": {"Open": false}, "Zeta": false
    })";
    ASSERT_TRUE(engine::OverwriteFromText(text, s, "sample"));
    EXPECT_EQ(s.Level, 6);
    EXPECT_FALSE(s.Zeta);
    EXPECT_EQ(s.Name, "kept");  // absent key keeps its value
    EXPECT_FLOAT_EQ(s.Speed, 2.5f);
    ASSERT_EQ(s.Slots.size(), 1u);  // lists are replaced...
    EXPECT_EQ(s.Slots[0].Id, 10);
    EXPECT_FALSE(s.Slots[0].Open);  // ...by elements that start from their defaults
    EXPECT_EQ(s.Main.Id, 8);        // a nested record is overwritten key by key
    EXPECT_FALSE(s.Main.Open);
}

// Reading is all or nothing. Several cases put a valid "Level": 3 ahead of the bad value: a reader
// that assigned fields as it went would leave Level at 3 instead of 1, and the text comparison
// below would fail.
TEST(Json, BadInputIsLoggedAndChangesNothing) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // The numbers probe different limits. 3000000000 is a whole number but exceeds an int. 1e300
    // fits a double, so it parses, but exceeds a float, so the field refuses it. 1e400 does not
    // even fit a double and fails in the parser. Messages about nested values carry the full path,
    // as in Slots[1].Open.
    const Case cases[] = {
        {R"({"Level": 3, )", "not valid JSON"},
        {"", "not valid JSON"},
        {R"({"Level": 3, "Speed": 1e400})", "not valid JSON"},  // overflows a double
        {R"([1, 2])", "the top level must be an object"},
        {R"({"Level": 3, "Name": 4})", "Name must be a text"},
        {R"({"Level": 2.5})", "Level must be an integer"},
        {R"({"Level": 3000000000})", "Level must be an integer"},
        {R"({"Level": 3, "Slots": [{"Id": 1}, {"Open": 1}]})",
         "Slots[1].Open must be true or false"},
        {R"({"Speed": 1e300})", "Speed must be a number in range"},
        {R"({"Main": [1]})", "Main must be an object"},
        {R"({"Tint": "Blue"})", "Tint must be an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Sample s;
        // A filled list makes a premature clear or replacement visible; an empty one would look
        // the same before and after.
        s.Slots = {{5, true}};
        const std::string before = engine::ToJsonText(s);
        LogCapture log;
        EXPECT_FALSE(engine::OverwriteFromText(std::string_view(c.text), s, "Sample file"));
        EXPECT_EQ(engine::ToJsonText(s), before);
        // Has to stop the test on failure, since back() on an empty list of lines is undefined.
        ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
        const std::string& line = log.Lines().back().Text;
        // rfind with position 0 can match only at the very start, so this checks that the message
        // begins with the name the caller passed in.
        EXPECT_EQ(line.rfind("Sample file", 0), 0u) << line;
        EXPECT_NE(line.find(c.mentions), std::string::npos) << line;
    }
}

// 4.0 is accepted because nothing is lost in making it 4, while 2.5 is refused among the bad
// inputs above.
TEST(Json, WholeNumberWrittenWithFractionIsAnInt) {
    Sample s;
    ASSERT_TRUE(
        engine::OverwriteFromText(std::string_view(R"({"Level": 4.0, "Big": -9})"), s, "s"));
    EXPECT_EQ(s.Level, 4);
    EXPECT_EQ(s.Big, -9);
}

TEST(Json, TemplatesAreWrittenByName) {
    // Find can only return what has been registered, so this comes first. The builder is empty
    // because the test never instantiates the template.
    engine::Templates::Register("data_test_unit", [](engine::GameObject&) {});
    Unit u;
    u.Model = engine::Templates::Find("data_test_unit");
    EXPECT_EQ(engine::ToJson(u),
              engine::Json::parse(R"({"Model": "data_test_unit", "Spare": ""})"));

    LogCapture log;
    Unit back;
    // Spare starts out filled, so the check below proves that an unknown name clears the reference
    // and does not leave the old one. The read as a whole still succeeds, with a warning.
    back.Spare = u.Model;
    ASSERT_TRUE(engine::OverwriteFromText(
        std::string_view(R"({"Model": "data_test_unit", "Spare": "data_test_nothing"})"), back,
        "u"));
    EXPECT_EQ(back.Model, u.Model);
    EXPECT_FALSE(back.Spare) << "an unregistered name leaves the reference empty";
    EXPECT_TRUE(log.Contains(
        "Template \"data_test_nothing\" (Spare) is not registered; the reference stays empty.",
        LogLevel::Warning));
}

// Text from outside may nest without end; every walk over a parsed value (copy, dump, free) is
// recursive, so the parser itself refuses depth beyond its cap, at any length.
TEST(Json, NestingBeyondTheCapIsRefusedWhileParsing) {
    // Builds depth opening marks followed by as many closing ones: nested(2, '[', ']') is "[[]]".
    auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<size_t>(depth), open) +
               std::string(static_cast<size_t>(depth), close);
    };
    std::string objects;
    // One level more than allowed, made of objects, so that the cap is shown to count them as well
    // as lists. The closing braces must match the same count, or the text would be malformed for
    // another reason.
    for (int i = 0; i < engine::kMaxJsonDepth + 1; ++i) objects += "{\"a\":";
    objects += "1" + std::string(static_cast<size_t>(engine::kMaxJsonDepth + 1), '}');
    struct Case {
        std::string text;
        bool parses;
    };
    // The first two cases sit on both sides of the limit: exactly kMaxJsonDepth levels parse, one
    // more does not. The last hides the deep list under a key, so the check cannot look at the top
    // level alone.
    const Case cases[] = {
        {nested(engine::kMaxJsonDepth, '[', ']'), true},
        {nested(engine::kMaxJsonDepth + 1, '[', ']'), false},
        {objects, false},
        {nested(50000, '[', ']'), false},
        {"{\"Level\": " + nested(50000, '[', ']') + "}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        const std::optional<engine::Json> j = engine::TryParseJson(c.text, &error);
        EXPECT_EQ(j.has_value(), c.parses) << error;
        // The message is compared only for refused texts, and in full, so a refusal for some other
        // reason does not pass.
        if (!c.parses) {
            EXPECT_EQ(error, "lists and objects nest deeper than " +
                                 std::to_string(engine::kMaxJsonDepth) + " levels");
        }
    }
    LogCapture log;
    EXPECT_FALSE(engine::ParseJson(nested(50000, '[', ']'), "The leaderboard file"));
    // The 64 is written out here, unlike above where it comes from kMaxJsonDepth; changing the cap
    // means changing this text too.
    EXPECT_TRUE(
        log.Contains("The leaderboard file is not valid JSON: lists and objects nest "
                     "deeper than 64 levels",
                     LogLevel::Error));
}

// Objects are built through an index of their keys, with the library's meaning kept: file
// order, and a key given twice keeps its first place and takes its last value.
TEST(Json, ObjectsKeepFileOrderAndTheLastOfARepeatedKey) {
    // z is repeated right away, before the thousands of other keys, while k17 and a are repeated
    // after them, so both near and distant repeats are covered.
    std::string text = "{\"z\": 1, \"a\": 2, \"z\": 3";
    for (int i = 0; i < 5000; ++i) text += ", \"k" + std::to_string(i) + "\": " + std::to_string(i);
    text += ", \"k17\": \"again\", \"a\": [{\"y\": 1, \"b\": 2, \"y\": 4}]}";
    const std::optional<engine::Json> j = engine::TryParseJson(text);
    ASSERT_TRUE(j);
    // z and a plus k0 to k4999 make 5002; the three repeated keys add nothing to the size.
    ASSERT_EQ(j->size(), 5002u);
    const std::vector<std::string> keys = Keys(*j);
    EXPECT_EQ(keys[0], "z");
    EXPECT_EQ(keys[1], "a");
    EXPECT_EQ(keys[2], "k0");
    // k17 and a come later in the text, yet k4999 is still last, because a repeat stays at its
    // first place.
    EXPECT_EQ(keys.back(), "k4999");
    EXPECT_EQ((*j)["z"], 3);
    EXPECT_EQ((*j)["k17"], "again");
    EXPECT_EQ((*j)["k4998"], 4998);
    // The rule holds inside nested objects too: y is given as 1 and then 4, so it stays ahead of b
    // and reads 4.
    EXPECT_EQ(DumpJsonCompact((*j)["a"]), R"([{"y":4,"b":2}])");
    // The same value as the library's own parser gives.
    EXPECT_EQ(*j, engine::Json::parse(text));
    // Keys appended unchecked are written in order.
    engine::Json built = engine::Json::object();
    engine::AppendNewKey(built, "b", 1);
    engine::AppendNewKey(built, "a", 2);
    EXPECT_EQ(DumpJsonCompact(built), R"({"b":1,"a":2})");
}

TEST(Sha256, KnownDigests) {
    // The comparison is of exact text, so the digest has to come out in small hex letters.
    EXPECT_EQ(engine::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(engine::Sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Every byte counts, including an embedded zero.
    EXPECT_NE(engine::Sha256Hex(std::string("a\0b", 3)), engine::Sha256Hex("a"));
}

// Remembers the two variables that decide the default data folder and restores them after each
// test, together with the folder choice itself, so tests may change them freely.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        saveEnv("XDG_DATA_HOME");
        saveEnv("HOME");
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            // A variable that was not set is removed again, because one set to an empty text is
            // not the same as one that is absent.
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        engine::DataFolder::ResetPath();
    }
    void saveEnv(const char* name) {
        const char* v = std::getenv(name);
        // The value is copied into a string because a later setenv may invalidate the pointer that
        // getenv returned.
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    const test_support::TempDataFolder temp_{"data"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The environment rule is tried first and SetPath last, because a chosen folder wins over the
// variables and would hide them. Each change of a variable shows in the next Path() call, so the
// answer must not be remembered from an earlier one.
TEST_F(DataFolderTest, PlatformRuleAndOverride) {
    const fs::path xdg = temp_.path() / "xdg";
    const fs::path home = temp_.path() / "home";
    ::setenv("HOME", home.c_str(), 1);

    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    EXPECT_EQ(engine::DataFolder::Path(), xdg / "skirmish");
    EXPECT_TRUE(fs::is_directory(xdg / "skirmish")) << "created when missing";

    ::setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(engine::DataFolder::Path(), home / ".local/share/skirmish");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::DataFolder::Path(), home / ".local/share/skirmish");
    EXPECT_TRUE(fs::is_directory(home / ".local/share/skirmish"));

    engine::DataFolder::SetPath(temp_.path() / "mine");
    EXPECT_EQ(engine::DataFolder::Path(), temp_.path() / "mine");
    // DefaultPath still gives the platform's folder while an override is in force.
    EXPECT_EQ(engine::DataFolder::DefaultPath(), home / ".local/share/skirmish");
}

TEST_F(DataFolderTest, CommandLineOption) {
    const std::string dir = (temp_.path() / "cli").string();
    // Kept in a named string because argv below only points into it. The added 2 makes the folder
    // differ from the first block's, so an option that did nothing would be noticed.
    const std::string joined = "--data-dir=" + dir + "2";
    {
        // The option is found behind another argument that is not about folders, and its value is
        // the argument that follows.
        const char* argv[] = {"skirmish", "--headless", "--data-dir", dir.c_str()};
        EXPECT_TRUE(engine::DataFolder::ApplyCommandLine(4, argv));
        EXPECT_EQ(engine::DataFolder::Path(), fs::path(dir));
    }
    {
        const char* argv[] = {"skirmish", joined.c_str()};
        EXPECT_TRUE(engine::DataFolder::ApplyCommandLine(2, argv));
        EXPECT_EQ(engine::DataFolder::Path(), fs::path(dir + "2"));
    }
    {
        // The option comes last with no value after it. The call fails, and the folder set by the
        // block before stays in force, so these blocks depend on their order.
        const char* argv[] = {"skirmish", "--data-dir"};
        LogCapture log;
        EXPECT_FALSE(engine::DataFolder::ApplyCommandLine(2, argv));
        EXPECT_TRUE(log.Contains("--data-dir needs a folder: --data-dir DIR", LogLevel::Error));
        EXPECT_EQ(engine::DataFolder::Path(), fs::path(dir + "2")) << "unchanged";
    }
}

TEST(Files, WriteReadExistsDelete) {
    const test_support::TempDataFolder temp{"data"};
    const fs::path file = temp.path() / "save.json";
    EXPECT_FALSE(Files::Exists(file));
    ASSERT_TRUE(Files::WriteAllText(file, "one"));
    // The length is 3 + 1 + 5 = 9 bytes and has to be given, since the text holds a zero byte.
    // Writing over the first text also shows that a write replaces and does not append.
    ASSERT_TRUE(Files::WriteAllText(file, std::string("two\0bytes", 9)));
    EXPECT_TRUE(Files::Exists(file));
    EXPECT_EQ(Files::ReadAllText(file), std::string("two\0bytes", 9));
    EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{"save.json"}) << "no temp file left";
    EXPECT_TRUE(Files::Delete(file));
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_TRUE(Files::Delete(file)) << "deleting a missing file is not an error";

    LogCapture log;
    // A missing file and a folder each give an empty result and log one error, which makes the two
    // counted below.
    EXPECT_FALSE(Files::ReadAllText(file));
    EXPECT_FALSE(Files::ReadAllText(temp.path()));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

TEST(Files, FailedWriteLeavesThePreviousFileIntact) {
    const test_support::TempDataFolder temp{"data"};
    const fs::path file = temp.path() / "SavedGame.json";
    ASSERT_TRUE(Files::WriteAllText(file, "previous progress"));

    // A real write failure: the process may not grow any file beyond 64 bytes, so the new text
    // stops halfway through the temporary file (EFBIG), as a full disk would stop it.
    test_support::FileSizeLimit fullDisk(64);
    // Without the limit in force the long write would succeed and the test would prove nothing.
    ASSERT_TRUE(fullDisk.Active());
    bool written;
    {
        LogCapture log;
        written = Files::WriteAllText(file, std::string(4096, 'x'));
        // Lifted before the first check, because the limit applies to the whole process and could
        // also cut short whatever the test run itself writes.
        fullDisk.Restore();
        ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_NE(log.Lines()[0].Text.find("the previous file is unchanged"), std::string::npos);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(Files::ReadAllText(file), "previous progress");
    // The half-written temporary file must be gone as well; FilesIn would list it.
    EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{"SavedGame.json"});

    // A target that is a folder cannot be replaced either.
    fs::create_directory(temp.path() / "dir");
    LogCapture log;
    EXPECT_FALSE(Files::WriteAllText(temp.path() / "dir", "x"));
    // The parent folder does not exist and is not created for the write: the listing below shows
    // no such entry.
    EXPECT_FALSE(Files::WriteAllText(temp.path() / "missing" / "f.json", "x"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    EXPECT_EQ(FilesIn(temp.path()), (std::vector<std::string>{"SavedGame.json", "dir"}));
}

TEST(Files, WriteKeepsTheModeOfTheReplacedFile) {
    const test_support::TempDataFolder temp{"data"};
    const fs::path file = temp.path() / "asset.json";
    ASSERT_TRUE(Files::WriteAllText(file, "a"));
    // Replacing a file by renaming another over it would bring in the new file's mode, so the old
    // mode has to be carried over. 0640 differs from both 0600 and 0644, so neither of those
    // common modes would pass by chance.
    fs::permissions(file, fs::perms(0640));
    ASSERT_TRUE(Files::WriteAllText(file, "b"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, fs::perms(0640));
}

// A new file is readable and writable by the game whatever the umask says (the browser's file
// system reports a umask of 0777: saves written with it could not be read on the next start).
TEST(Files, ANewFileStaysReadableUnderAnyUmask) {
    const test_support::TempDataFolder temp{"data"};
    const fs::path file = temp.path() / "SavedGame.json";
    // With this umask a newly created file gets no permission bits at all. The old mask returns
    // before the ASSERT, which would leave the test early and pass the setting on to later tests.
    const mode_t previous = ::umask(0777);
    const bool written = Files::WriteAllText(file, "progress");
    ::umask(previous);
    ASSERT_TRUE(written);
    // Only the owner's bits are compared: read and write must be on and execute off, while group
    // and others are left open.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Files::ReadAllText(file), "progress");
}

// Whatever sits at the path, a read answers at once, without hanging or swallowing the disk, and
// says why it gave nothing.
TEST(Files, ReadTakesOnlySmallRegularFilesAndSaysWhy) {
    const test_support::TempDataFolder temp{"data"};
    const fs::path small = temp.path() / "small.json";
    ASSERT_TRUE(Files::WriteAllText(small, "0123456789abcdefX"));  // 17 bytes
    // Reading this would never reach an end, so size alone cannot be what stops it.
    fs::create_symlink("/dev/zero", temp.path() / "zero");
    // Opening a pipe for reading normally waits until a writer appears, and here none ever does,
    // so a plain open would hang the test.
    ASSERT_EQ(::mkfifo((temp.path() / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/proc/self/mem", temp.path() / "mem");
    struct Case {
        fs::path path;
        size_t cap;
        engine::ReadFailure failure;
        const char* reason;
    };
    using F = engine::ReadFailure;
    // The cap is inclusive: the 17-byte file is read with a cap of 17 and refused with 16.
    const Case cases[] = {
        {small, 17, F::None, ""},
        {small, 16, F::TooLarge, "too large"},
        {temp.path() / "zero", 1 << 20, F::NotAFile, "not a regular file"},
        {temp.path() / "fifo", 1 << 20, F::NotAFile, "not a regular file"},
        {"/dev/full", 1 << 20, F::NotAFile, "not a regular file"},
        {temp.path(), 1 << 20, F::NotAFile, "folder"},
        {temp.path() / "missing", 1 << 20, F::Missing, "No such file"},
        // A kernel file that claims size 0 is still held to the cap while it is read.
        {"/proc/self/status", 16, F::TooLarge, "too large"},
        // Reading the process's memory from address 0 fails with EIO, like a failing disk.
        {temp.path() / "mem", 1 << 20, F::Unreadable, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const engine::ReadResult r = Files::Read(c.path, c.cap);
        EXPECT_EQ(r.Failure, c.failure);
        // For the successful case the reason is empty, and an empty text is found in any string,
        // so this line checks failures only.
        EXPECT_NE(r.Reason.find(c.reason), std::string::npos) << r.Reason;
        // Text is present exactly when no failure is reported, so callers may test either one.
        EXPECT_EQ(r.Text.has_value(), c.failure == F::None);
    }
    EXPECT_EQ(Files::Read(small).Text, "0123456789abcdefX");

    // Nor is a device or pipe ever replaced by a write.
    LogCapture log;
    EXPECT_FALSE(Files::WriteAllText(temp.path() / "fifo", "x"));
    EXPECT_TRUE(fs::is_fifo(temp.path() / "fifo"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
}

// A writer killed between creating its temporary file and the rename leaves the file behind; the
// next write of the same target removes it, but never a temporary file whose writer still lives.
// A save kept elsewhere through a link stays there: writes go to the file the link names, and a
// link to nothing is neither taken for a missing file nor replaced.
TEST(Files, LinksAreFollowedAndNeverReplaced) {
    const test_support::TempDataFolder temp{"data"};
    fs::create_directory(temp.path() / "elsewhere");
    const fs::path target = temp.path() / "elsewhere" / "real.json";
    const fs::path link = temp.path() / "SavedGame.json";
    ASSERT_TRUE(Files::WriteAllText(target, "old"));
    // A relative link counts from the folder that holds the link, not from the working directory,
    // and the write has to resolve it in the same way.
    fs::create_symlink("elsewhere/real.json", link);

    ASSERT_TRUE(Files::WriteAllText(link, "new"));
    // Renaming a temporary file over the link's own path would have turned it into an ordinary
    // file.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Files::ReadAllText(target), "new");
    EXPECT_EQ(FilesIn(temp.path() / "elsewhere"), std::vector<std::string>{"real.json"});

    const fs::path dangling = temp.path() / "gone.json";
    fs::create_symlink(temp.path() / "unplugged" / "SavedGame.json", dangling);
    const engine::ReadResult r = Files::Read(dangling);
    // Unreadable, not Missing: the caller can tell a save whose place is out of reach from one
    // that was never made.
    EXPECT_EQ(r.Failure, engine::ReadFailure::Unreadable);
    EXPECT_NE(r.Reason.find("which does not exist"), std::string::npos) << r.Reason;
    LogCapture log;
    EXPECT_FALSE(Files::WriteAllText(dangling, "x"));
    EXPECT_TRUE(log.Contains("Could not write \"" + dangling.string() + "\": it is a link to \"" +
                                 (temp.path() / "unplugged" / "SavedGame.json").string() +
                                 "\", which does not exist; the link is left as it is.",
                             LogLevel::Error));
    EXPECT_TRUE(fs::is_symlink(dangling));
    // The write must not create the absent folder either.
    EXPECT_FALSE(fs::exists(temp.path() / "unplugged"));
}

// One process at a time writes a data folder. The lock is an flock, so another open of the
// lock file stands for a second copy of the game exactly.
TEST(Files, TheDataFolderIsClaimedByOneProcessAtATime) {
    const test_support::TempDataFolder temp{"data"};
    const fs::path mine = temp.path() / "mine", theirs = temp.path() / "theirs";
    fs::create_directories(theirs);
    const int other = ::open((theirs / ".skirmish.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    // LOCK_NB makes the call return at once if the lock is taken, where it would otherwise wait.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    engine::DataFolder::SetPath(mine);
    // Only theirs was created above, so claiming mine also covers a folder that does not exist
    // beforehand.
    EXPECT_TRUE(engine::DataFolder::Claim());
    EXPECT_TRUE(engine::DataFolder::Claim()) << "kept, not taken twice";
    EXPECT_EQ(engine::DataFolder::ClaimProblem(), "");
    // Stays open so that the same descriptor can try again after the move. The failed attempt here
    // takes no lock, and flock does not need the file open for writing.
    const int probe = ::open((mine / ".skirmish.lock").c_str(), O_RDONLY);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "held for as long as the process runs";

    engine::DataFolder::SetPath(theirs);
    {
        LogCapture log;
        // The refusal is told twice: as one logged error, and through ClaimProblem, which was
        // empty after the successful claim. Once this has failed the process holds neither folder,
        // since the lock on mine is free again below.
        EXPECT_FALSE(engine::DataFolder::Claim());
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_NE(engine::DataFolder::ClaimProblem().find(
                      "another copy of the game is using the data folder"),
                  std::string::npos);
    }
    // Moving on to another folder lets the first one go.
    EXPECT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);
    ::close(other);
    engine::DataFolder::ResetPath();
}

TEST(Files, AWriteRemovesTheOrphanedTemporaryFilesOfItsTarget) {
    const test_support::TempDataFolder temp{"data"};
    const fs::path file = temp.path() / "SavedGame.json";
    // Each call writes a leftover's name as a target of its own, so these writes do not clear one
    // another away. An ASSERT in here leaves only the lambda, not the test.
    auto touch = [&](const std::string& name) {
        ASSERT_TRUE(Files::WriteAllText(temp.path() / name, "left over"));
    };
    touch(".SavedGame.json.tmp-aB3dE9");   // an orphan
    touch(".SavedGame.json.tmp-Zz0000");   // another
    // mkstemp fills in exactly six characters, and this ending has seven.
    touch(".SavedGame.json.tmp-longer1");  // not a name mkstemp makes
    touch(".Other.json.tmp-aB3dE9");       // another target's
    touch("SavedGame.json.tmp-aB3dE9");    // not hidden: not ours
    // A live writer holds its lock.
    const int live = ::open((temp.path() / ".SavedGame.json.tmp-L1ve00").c_str(),
                            O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(live, 0);
    // The lock is what tells a live writer's file from an orphan, as the name alone fits the
    // pattern. The descriptor stays open past the write below, because closing it would drop the
    // lock.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    ASSERT_TRUE(Files::WriteAllText(file, "progress"));
    // Of the six files made above only the two orphans disappear, and the target itself is added.
    EXPECT_EQ(FilesIn(temp.path()),
              (std::vector<std::string>{".Other.json.tmp-aB3dE9", ".SavedGame.json.tmp-L1ve00",
                                        ".SavedGame.json.tmp-longer1", "SavedGame.json",
                                        "SavedGame.json.tmp-aB3dE9"}));
    ::close(live);
    EXPECT_EQ(Files::ReadAllText(file), "progress");
}

// Restores both ways of choosing the asset folder, the override and the SKIRMISH_ASSETS variable,
// after each test.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* env = std::getenv("SKIRMISH_ASSETS");
        if (env) savedEnv_ = env;
    }
    void TearDown() override {
        engine::Resources::ResetFolder();
        if (savedEnv_)
            ::setenv("SKIRMISH_ASSETS", savedEnv_->c_str(), 1);
        else
            ::unsetenv("SKIRMISH_ASSETS");
    }
    const test_support::TempDataFolder temp_{"data"};
    // Empty means the variable was not set, in which case TearDown removes it.
    std::optional<std::string> savedEnv_;
};

TEST_F(ResourcesTest, LoadsByNameFromTheChosenFolder) {
    ASSERT_TRUE(Files::WriteAllText(temp_.path() / "Levels.json", R"({"b": 1, "a": 2})"));
    ASSERT_TRUE(Files::WriteAllText(temp_.path() / "Broken.json", R"({"b": )"));

    ::setenv("SKIRMISH_ASSETS", temp_.path().c_str(), 1);
    // The name is given without its ending: "Levels" is read from Levels.json. The keys below come
    // back in file order, b before a.
    auto json = engine::Resources::LoadJson("Levels");
    ASSERT_TRUE(json);
    EXPECT_EQ(Keys(*json), (std::vector<std::string>{"b", "a"}));

    engine::Resources::SetFolder(temp_.path() / "nowhere");  // an override wins over the variable
    LogCapture log;
    EXPECT_FALSE(engine::Resources::LoadJson("Levels"));
    engine::Resources::SetFolder(temp_.path());
    EXPECT_FALSE(engine::Resources::LoadJson("Broken"));
    EXPECT_FALSE(engine::Resources::LoadText("../Levels"));
    EXPECT_FALSE(engine::Resources::LoadText("sub/Levels"));
    EXPECT_FALSE(engine::Resources::LoadText(""));
    // One error for each refused load: the folder that does not exist, the broken text, the two
    // names with a path in them and the empty name.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 5);
    EXPECT_NE(log.Lines()[0].Text.find("Levels.json"), std::string::npos) << log.Lines()[0].Text;
}

TEST_F(ResourcesTest, FallsBackToTheSourceTreeAssets) {
    ::unsetenv("SKIRMISH_ASSETS");
    auto folders = engine::Resources::SearchFolders();
    ASSERT_GE(folders.size(), 1u);
    // Only the last entry is fixed, so the test does not depend on which other folders the search
    // offers before it.
    EXPECT_EQ(folders.back(), fs::path(SKIRMISH_SOURCE_ASSETS));
}

// Typed-in numbers: the whole text or nothing, and a value out of range is refused, not wrapped.
TEST(Strings, TrimAndParseIntTakeTheWholeTextOrNothing) {
    // Only the ends are trimmed; the space between 12 and x stays.
    EXPECT_EQ(engine::Strings::Trim(" \t 12 x\r\n"), "12 x");
    EXPECT_EQ(engine::Strings::Trim(" \t\r\n"), "");
    struct Case {
        const char* Text;
        bool Ok;
        long long Value;
    };
    // 9223372036854775807 is the largest value a long long holds, and the next case is one more.
    // Blanks are refused on either side, so typed text has to go through Trim first, and a leading
    // plus is refused although a minus is taken.
    const Case cases[] = {{"42", true, 42},
                          {"-7", true, -7},
                          {"9223372036854775807", true, 9223372036854775807LL},
                          {"9223372036854775808", false, 0},
                          {"", false, 0},
                          {" 1", false, 0},
                          {"1 ", false, 0},
                          {"+1", false, 0},
                          {"1e3", false, 0},
                          {"0x10", false, 0}};
    for (const Case& c : cases) {
        // No accepted case yields -1, so finding it afterwards proves that a refused text did not
        // touch the variable.
        long long v = -1;
        EXPECT_EQ(engine::Strings::ParseInt(c.Text, v), c.Ok) << '"' << c.Text << '"';
        EXPECT_EQ(v, c.Ok ? c.Value : -1) << '"' << c.Text << "\" leaves the value as it was";
    }
}
