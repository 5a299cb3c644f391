// Fuzzes the save loader: any bytes as SavedGame.json, then the properties a player relies on.
//   1. Loading never crashes and always leaves a live record.
//   2. Whatever was loaded, saving it and loading again verifies (no reset) and gives back the
//      same record: the file always agrees with its own hash.
//   3. A file that is not a save, or does not match its hash, is kept aside byte for byte.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "fuzz/FuzzFolder.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"

namespace fs = std::filesystem;
using game::SaveData;
using game::Tarn_SaveLoad;

namespace {

const fs::path& Folder() {
    return fuzz_support::DataFolder("save");
}

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "save loader property broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& folder = Folder();
    const std::string path = Tarn_SaveLoad::GetSavePath();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove(e.path(), ec);
    if (!engine::Files::WriteAllText(path, bytes)) Broken("could not write the input");

    SaveData::Instance = std::make_unique<SaveData>();
    {
        engine::LogCapture log;
        Tarn_SaveLoad::LoadProgress();
        if (!SaveData::Instance) Broken("no live record after loading");
        for (const char* suffix : {".unreadable", ".modified"})
            if (engine::Files::Exists(path + suffix) &&
                engine::Files::ReadAllText(path + suffix) != bytes)
                Broken("the player's file was not kept byte for byte");
        if (!engine::Files::Exists(path + ".unreadable") &&
            !engine::Files::Exists(path + ".modified") && engine::Files::ReadAllText(path) != bytes)
            Broken("the player's file changed on a load that kept nothing aside");
    }

    if (!Tarn_SaveLoad::SaveProgress()) Broken("could not save");
    const std::string saved = engine::ToJsonText(*SaveData::Instance);

    // What the first load kept aside goes, so that anything kept now was refused by the reload.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path() != fs::path(path)) fs::remove(e.path(), ec);
    SaveData::Instance = std::make_unique<SaveData>();
    Tarn_SaveLoad::LoadProgress();
    // A reload that refuses our own file keeps it aside (a hash that does not match, content
    // that is not a save). Warnings about values the game keeps as they are (a quality the
    // slider cannot show) are not refusals.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path() != fs::path(path)) Broken("a file we wrote did not verify");
    if (engine::ToJsonText(*SaveData::Instance) != saved) Broken("save then load changed values");
    return 0;
}
