// A folder of its own for one test, benchmark or fuzz run: made fresh and empty with a unique name
// ("skirmish-<tag>-XXXXXX"), removed with everything in it when the object goes. Held as a fixture
// member or a local, it goes also when a test fails midway (a failed ASSERT returns early, the
// fixture is still torn down). Header only, so that the engine's suites, which link nothing of the
// game, the benchmarks and the fuzzers use the same one.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

class TempDataFolder {
public:
    // Memory puts the folder in /dev/shm where the machine has it, so that a run saving
    // thousands of times measures the game rather than the disk's fsync; elsewhere it falls back
    // to the system's temporary folder.
    enum class Storage { Disk, Memory };

    explicit TempDataFolder(std::string_view tag = "test", Storage storage = Storage::Disk) {
        namespace fs = std::filesystem;
        const fs::path base = storage == Storage::Memory && fs::is_directory("/dev/shm")
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string pattern = (base / ("skirmish-" + std::string(tag) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(),
                                    "cannot make a temporary folder from " + pattern);
        path_ = pattern;
    }
    ~TempDataFolder() {
        std::error_code ignored;  // a folder already gone (or never filled) is no failure
        std::filesystem::remove_all(path_, ignored);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
