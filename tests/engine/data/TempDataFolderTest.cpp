// The folders every suite, benchmark and fuzzer writes into: each fresh and its own, and gone with
// everything in it (read-only files and nested folders too) once its owner goes, also when the
// owner leaves through a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;
using test_support::TempDataFolder;

namespace {

TEST(TempDataFolder, EachIsFreshAndGoesWithEverythingInIt) {
    fs::path kept;
    {
        const TempDataFolder a("unit");
        const TempDataFolder b("unit");
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(a.path().filename().string().rfind("skirmish-unit-", 0), 0u) << a.path();
        ASSERT_TRUE(fs::is_directory(a.path()));
        EXPECT_TRUE(fs::is_empty(a.path()));
        fs::create_directories(a / "saves" / "old");
        std::ofstream(a / "saves" / "old" / "SavedGame.json") << "{}";
        fs::permissions(a / "saves" / "old" / "SavedGame.json", fs::perms::owner_read);
        kept = a.path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(TempDataFolder, GoesAlsoWhenItsOwnerFails) {
    std::optional<fs::path> seen;
    EXPECT_THROW(
        {
            const TempDataFolder folder("unit");
            seen = folder.path();
            std::ofstream(folder / "half-written.json") << "{";
            throw std::runtime_error("a check failed midway");
        },
        std::runtime_error);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(fs::exists(*seen));
}

TEST(TempDataFolder, InMemoryWhereTheMachineHasIt) {
    const TempDataFolder folder("unit", TempDataFolder::Storage::Memory);
    const fs::path expected =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    EXPECT_EQ(folder.path().parent_path(), expected);
    EXPECT_TRUE(fs::is_directory(folder.path()));
}

}  // namespace
