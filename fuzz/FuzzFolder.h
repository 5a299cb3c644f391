// The data folder a fuzz target's process writes into: made once, in memory where the machine has
// /dev/shm (so the fsync of every write stays cheap), and removed when the process ends. The game's
// log is silenced with it: a fuzzer would print millions of lines.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"

namespace fuzz_support {

// Never destroyed, so that the clean-up at exit can still read it.
inline std::filesystem::path*& FolderSlot() {
    static std::filesystem::path* folder = nullptr;
    return folder;
}

// `tag` names the folder ("skirmish-fuzz-<tag>-XXXXXX"); only the first call's tag counts.
inline const std::filesystem::path& DataFolder(const char* tag) {
    if (!FolderSlot()) {
        namespace fs = std::filesystem;
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / (std::string("skirmish-fuzz-") + tag + "-XXXXXX")).string();
        FolderSlot() = new fs::path(::mkdtemp(pattern.data()));
        engine::DataFolder::SetPath(*FolderSlot());
        engine::Debug::SetConsoleEnabled(false);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*FolderSlot(), ec);
        });
    }
    return *FolderSlot();
}

}  // namespace fuzz_support
