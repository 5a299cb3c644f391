// Fuzzes the readers of the services' own files: any bytes as analytics.jsonl and as
// leaderboard.json, then the properties a developer and a player rely on.
//   1. The summary never crashes, counts every non-empty line as an event or as unreadable, never
//      gives a level more outcomes than starts, and never a negative or endless time played.
//   2. An event appended after whatever the file held is a whole line of its own.
//   3. A leaderboard file is either taken (and a new best then survives a reload) or refused and
//      left byte for byte as it was.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "engine/services/Analytics.h"
#include "engine/services/GameServices.h"
#include "fuzz/FuzzFolder.h"
#include "game/services/AnalyticsSummary.h"

namespace fs = std::filesystem;
using engine::LocalAnalytics;
using engine::LocalGameServices;

namespace {

const fs::path& Folder() {
    return fuzz_support::DataFolder("analytics");
}

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "services file property broken: %s\n", what);
    std::abort();
}

int NonEmptyLines(const std::string& text) {
    int n = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        if (end > pos) ++n;
        pos = end + 1;
    }
    return n;
}

void Summary(const std::string& bytes) {
    game::AnalyticsSummary summary;
    summary.AddText(bytes);
    summary.Finish();
    if (summary.Events + summary.UnreadableLines != NonEmptyLines(bytes))
        Broken("a line was neither an event nor unreadable");
    if (!(summary.SecondsPlayed >= 0) || !std::isfinite(summary.SecondsPlayed))
        Broken("time played is negative or not finite");
    auto plausible = [](const game::LevelPlays& p) {
        return p.Completed >= 0 && p.Failed >= 0 && p.Completed + p.Failed <= p.Started;
    };
    if (!plausible(summary.Sandbox)) Broken("sandbox outcomes exceed its starts");
    for (const auto& [level, plays] : summary.Levels)
        if (level <= 0 || !plausible(plays)) Broken("a level's outcomes exceed its starts");
    (void)summary.Format();
}

void AppendAfter(const std::string& bytes) {
    const fs::path file = Folder() / LocalAnalytics::kFileName;
    if (!engine::Files::WriteAllText(file, bytes)) Broken("could not write the input");
    {
        LocalAnalytics analytics([] { return std::chrono::system_clock::time_point{}; }, "fuzz");
        analytics.ReportProgression(engine::ProgressionStatus::Start, "GameStart");
    }
    const std::string text = engine::Files::ReadAllText(file).value_or("");
    const std::string line =
        LocalAnalytics::EventLine("1970-01-01T00:00:00.000Z", engine::ProgressionStatus::Start,
                                  "GameStart", "fuzz") +
        "\n";
    if (text.size() < line.size() || text.compare(text.size() - line.size(), line.size(), line))
        Broken("the new event is not the last line");
    if (text.size() > line.size() && text[text.size() - line.size() - 1] != '\n')
        Broken("the new event shares a line with what was there");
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
    Summary(bytes);
    AppendAfter(bytes);
    Leaderboard(bytes);
    return 0;
}
