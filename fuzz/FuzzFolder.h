// The data folder a fuzz target's process writes into: made once, in memory where the machine has
// /dev/shm (so the fsync of every write stays cheap), and removed when the process ends. The game's
// log is silenced with it: a fuzzer would print millions of lines.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "tests/support/TempDataFolder.h"

namespace fuzz_support {

// Never destroyed with the other statics, so that the clean-up at exit can still read it.
inline test_support::TempDataFolder*& FolderSlot() {
    static test_support::TempDataFolder* folder = nullptr;
    return folder;
}

// `tag` names the folder ("skirmish-fuzz-<tag>-XXXXXX"); only the first call's tag counts.
inline const std::filesystem::path& DataFolder(const char* tag) {
    if (!FolderSlot()) {
        FolderSlot() = new test_support::TempDataFolder(
            std::string("fuzz-") + tag, test_support::TempDataFolder::Storage::Memory);
        engine::DataFolder::SetPath(FolderSlot()->path());
        engine::Debug::SetConsoleEnabled(false);
        std::atexit([] { delete FolderSlot(); });
    }
    return FolderSlot()->path();
}

}  // namespace fuzz_support
