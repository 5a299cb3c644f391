// Fuzzes the leaderboard file and the JSON reader every data file goes through: any bytes as
// leaderboard.json, then the properties a player and the other readers rely on.
//   1. The reader never crashes, and refuses nesting beyond its cap whatever the length.
//   2. What it reads, written out and read again, is the same value (keys in the same order).
//   3. A leaderboard file is either taken (and a new best then survives a reload) or refused and
//      left byte for byte as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "engine/services/GameServices.h"
#include "fuzz/FuzzFolder.h"

namespace fs = std::filesystem;
using engine::LocalGameServices;

namespace {

const fs::path& Folder() {
    return fuzz_support::DataFolder("services");
}

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "services file property broken: %s\n", what);
    std::abort();
}

int Depth(const engine::Json& j) {
    int deepest = 0;
    if (j.is_structured())
        for (const auto& child : j) deepest = std::max(deepest, Depth(child));
    return j.is_structured() ? deepest + 1 : 0;
}

void Reader(const std::string& bytes) {
    std::string error;
    const std::optional<engine::Json> json = engine::TryParseJson(bytes, &error);
    if (!json) {
        if (error.empty()) Broken("a refusal without a reason");
        return;
    }
    if (Depth(*json) > engine::kMaxJsonDepth) Broken("nesting beyond the cap was taken");
    const std::optional<engine::Json> again = engine::TryParseJson(engine::DumpJson(*json, false));
    // Invalid UTF-8 is replaced on writing, so only valid text must come back unchanged.
    if (!again) Broken("written JSON does not read back");
    if (engine::DumpJson(*again, false) != engine::DumpJson(*json, false))
        Broken("read, written and read again, the value changed");
}

void Leaderboard(const std::string& bytes) {
    const fs::path file = Folder() / LocalGameServices::kFileName;
    if (!engine::Files::WriteAllText(file, bytes)) Broken("could not write the input");
    LocalGameServices games;
    bool signedIn = false;
    games.Authenticate([&](bool ok) { signedIn = ok; });
    if (!signedIn) {
        if (engine::Files::ReadAllText(file) != bytes) Broken("a refused file was changed");
        return;
    }
    const int64_t best = games.Best("fuzz") ? games.Best("fuzz")->Best : 0;
    const int64_t score = best < INT64_MAX ? best + 1 : best;
    bool reported = false;
    games.ReportScore(score, "fuzz", [&](bool ok) { reported = ok; });
    if (!reported) Broken("a score was refused while signed in");
    LocalGameServices again;
    again.Authenticate(nullptr);
    if (!again.IsAuthenticated() || !again.Best("fuzz") || again.Best("fuzz")->Best != score)
        Broken("the best score did not survive a reload");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Folder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::LogCapture log;  // keeps the refusals off the console
    Reader(bytes);
    Leaderboard(bytes);
    return 0;
}
