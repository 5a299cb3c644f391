// Fuzzes the scripted player's reader: any bytes as a script file, then the properties a test
// author relies on.
//   1. Reading never crashes or hangs, and a refusal names its line.
//   2. Every step read keeps to its bounds: waits, holds and timeouts from 0 to a day, cell
//      indices of 0 or more, a line number inside the file.
//   3. The steps written back as text read as the same steps.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/ScriptPlayer.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "script reader property broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > game::Script::kMaxBytes) return -1;  // the game reads no larger script
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<game::Script> script = game::Script::Parse(text, &error);
    if (!script) {
        if (error.rfind("line ", 0) != 0) Broken("a refusal that does not name its line");
        return 0;
    }
    int lines = 1;
    for (char c : text) lines += c == '\n';
    std::string again;
    for (const game::ScriptStep& s : script->steps) {
        if (!(s.seconds >= 0.0f && s.seconds <= game::Script::kMaxSeconds))
            Broken("a number of seconds outside 0 to a day");
        for (int cell : s.cells)
            if (cell < 0) Broken("a negative cell index");
        if (s.line < 1 || s.line > lines) Broken("a step on a line the file does not have");
        again += s.source + "\n";
    }
    const std::optional<game::Script> reread = game::Script::Parse(again, &error);
    if (!reread || reread->steps.size() != script->steps.size())
        Broken("the steps as written do not read back");
    for (size_t i = 0; i < reread->steps.size(); ++i) {
        const game::ScriptStep &a = script->steps[i], &b = reread->steps[i];
        if (a.kind != b.kind || a.name != b.name || a.text != b.text || a.cells != b.cells ||
            a.seconds != b.seconds || a.key != b.key || a.team != b.team)
            Broken("a step read back differently");
    }
    return 0;
}
