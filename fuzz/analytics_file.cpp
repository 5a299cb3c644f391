// Fuzzes the reader of the analytics file: any bytes as analytics.jsonl, then the properties a
// developer relies on (the leaderboard file has its own target, services_files).
//   1. The summary never crashes, counts every non-empty line as an event or as unreadable, never
//      gives a level more outcomes than starts, and never a negative or endless time played.
//   2. An event appended after whatever the file held is a whole line of its own.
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
#include "fuzz/FuzzFolder.h"
#include "game/services/AnalyticsSummary.h"

namespace fs = std::filesystem;
using engine::LocalAnalytics;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Folder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::LogCapture log;  // keeps the refusals off the console
    Summary(bytes);
    AppendAfter(bytes);
    return 0;
}
