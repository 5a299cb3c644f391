// Packaged resources loaded by name: the resource NAME is the file assets/NAME.json.
//
// The assets folder is looked up in this order:
//   1. the folder given to Resources::SetFolder (tests);
//   2. the folder in the environment variable SKIRMISH_ASSETS;
//   3. <folder of the executable>/assets (an installed or copied build);
//   4. <folder of the executable>/../../assets (build/bin/ inside the source tree);
//   5. the source tree's assets folder, fixed at compile time.
// 1 and 2 are exclusive when given (a test sees only its own files); 3 to 5 are tried in turn
// until one holds the file. Names are plain (letters, digits, '_', '-', '.'); a name that could
// leave the folder ("../x", "a/b") is refused. Nothing is cached: every load reads the file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Json.h"

namespace engine {

class Resources {
public:
    // The file's text; nullopt (logged, naming the folders searched) when it cannot be found/read.
    static std::optional<std::string> LoadText(std::string_view name);
    // The parsed file; nullopt (logged) when missing, unreadable or not valid JSON.
    static std::optional<Json> LoadJson(std::string_view name);
    // Where assets/NAME.json would be read from; empty when no folder holds it.
    static std::filesystem::path Find(std::string_view name);
    // Candidate folders in search order (see above).
    static std::vector<std::filesystem::path> SearchFolders();

    static void SetFolder(std::filesystem::path folder);
    static void ResetFolder();
};

}  // namespace engine
