// Fuzzes the level data reader (assets/levels.json) that every level screen and the checker use.
//   1. Any bytes are read without a crash, a hang or a sanitizer report.
//   2. Every problem names the file it came from.
//   3. Levels are numbered by their place in the file, and Level(n) finds exactly those.
//   4. Reading is repeatable: the same bytes give the same problems.
//   5. Every layout entry of a level read can be handed to the entry reader with the file's
//      separators, whatever it holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Debug.h"
#include "game/placement/LayoutEntry.h"
#include "game/placement/LevelData.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "level data property broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Debug::SetConsoleEnabled(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string source = "levels-fuzz.json";
    const game::LevelsLoad load = game::LevelDataLoader::LoadText(text, source);
    for (const std::string& p : load.Problems)
        if (p.rfind(source, 0) != 0) Broken("a problem that does not name the file");
    if (load.Data) {
        const game::LevelsData& d = *load.Data;
        for (size_t i = 0; i < d.Levels.size(); ++i) {
            if (d.Levels[i].Number != static_cast<int>(i) + 1) Broken("a level out of place");
            if (d.Level(static_cast<int>(i) + 1) != &d.Levels[i]) Broken("Level(n) misses");
            for (const std::string& entry : d.Levels[i].Layout) {
                game::LayoutEntry e;
                std::string why;
                if (!game::ParseLayoutEntry(entry, d.DelimiterChars, e, why) && why.empty())
                    Broken("a layout entry refused without a reason");
            }
        }
        if (d.Level(0) || d.Level(static_cast<int>(d.Levels.size()) + 1))
            Broken("Level(n) finds a level that is not there");
    }
    const game::LevelsLoad again = game::LevelDataLoader::LoadText(text, source);
    if (again.Problems != load.Problems || !again.Data != !load.Data)
        Broken("the same bytes read differently");
    return 0;
}
