/*
 * Reads analytics logs, one JSON object per line, and totals them into a short text report. Each
 * usable line updates the overall time span, its session's clock and the counts of the level being
 * played in that session. Session state lasts from one text to the next, so a session split over
 * two files stays one, provided the older text is added first. Finishing turns the session clocks
 * into totals, and must come after the last text and before formatting.
 */
#include "game/services/AnalyticsSummary.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "engine/services/Analytics.h"
#include "engine/services/UtcTime.h"
#include "game/services/ProgressionEvents.h"

namespace game {

namespace {

// A level number after "GamePlay : Level ", or 0 when the rest is not one.
int LevelNumber(std::string_view name) {
    const auto& prefix = ProgressionEvents::kGamePlayLevelPrefix;
    if (name.substr(0, prefix.size()) != prefix) return 0;
    const std::string_view digits = name.substr(prefix.size());
    // Six digits at most keeps the sum below from overflowing an int. "12" yields 12; "12a" and an
    // empty rest yield 0, which the caller takes as no level.
    if (digits.empty() || digits.size() > 6) return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string Duration(double seconds) {
    // Rounding comes before the split, so 3599.6 becomes 3600 and prints "1 h 00 min 00 s" instead
    // of showing 60 seconds; 125.4 prints "2 min 05 s".
    const long long s = std::llround(seconds);
    char buf[64];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld h %02lld min %02lld s", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld min %02lld s", s / 60, s % 60);
    return buf;
}

}  // namespace

void AnalyticsSummary::AddText(std::string_view text) {
    ++Files;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        // After a last line without a newline this lands one past the end, which the loop
        // condition ends on.
        pos = end + 1;
        if (line.empty()) continue;

        // Not engine::ParseJson: a torn line is expected here and must not log an error.
        const engine::Json j = engine::TryParseJson(line).value_or(engine::Json());
        // Gives null for a missing key, a value that is not a string, or a line that did not
        // parse, so one test below covers all three. The pointers refer into the parsed line and
        // last only for this pass of the loop.
        const auto field = [&](const char* key) -> const engine::Json* {
            if (!j.is_object()) return nullptr;
            auto it = j.find(key);
            return it != j.end() && it->is_string() ? &*it : nullptr;
        };
        const engine::Json *time = field("time"), *status = field("status"), *name = field("name"),
                           *session = field("session");
        const auto when = time ? engine::ParseUtc(time->get<std::string>()) : std::nullopt;
        if (!when || !status || !name || !session) {
            ++UnreadableLines;
            continue;
        }
        ++Events;
        const double seconds = std::chrono::duration<double>(when->time_since_epoch()).count();
        // The first event sets both ends of the span whatever its time; later ones only widen it,
        // so lines may come out of time order.
        if (Events == 1 || seconds < firstSeconds_) {
            firstSeconds_ = seconds;
            FirstTime = time->get<std::string>();
        }
        if (Events == 1 || seconds > lastSeconds_) {
            lastSeconds_ = seconds;
            LastTime = time->get<std::string>();
        }

        const std::string id = session->get<std::string>();
        auto [it, fresh] = sessions_.try_emplace(id);
        Session& s = it->second;
        if (fresh) {
            s.firstSeconds = s.lastSeconds = seconds;
        } else {
            // The gap after a pause event counts as paused, up to whatever event comes next. With
            // events at 0, 60 (pause), 100 and 130 seconds, 40 are paused and 90 played. A later
            // line with an earlier time adds nothing.
            if (s.pausedSinceLast && seconds > s.lastSeconds)
                s.pausedSeconds += seconds - s.lastSeconds;
            s.lastSeconds = std::max(s.lastSeconds, seconds);
        }

        const std::string n = name->get<std::string>();
        // Set only after the gap above has been measured, because it describes this event for the
        // sake of the next one.
        s.pausedSinceLast = n == ProgressionEvents::kGamePaused;
        if (n == ProgressionEvents::kLevelComplete || n == ProgressionEvents::kLevelFail) {
            // A result counts toward the play that is open in its own session and closes it, so a
            // second result, or one with no start before it, is ignored. A new start replaces an
            // open play, which then stays counted as started with no result.
            if (s.open != kNone) {
                LevelPlays& plays = s.open == kSandbox ? Sandbox : Levels[s.open];
                ++(n == ProgressionEvents::kLevelComplete ? plays.Completed : plays.Failed);
                s.open = kNone;
            }
        } else if (n == ProgressionEvents::kGamePlaySandbox) {
            ++Sandbox.Started;
            s.open = kSandbox;
        } else if (const int level = LevelNumber(n); level > 0) {
            ++Levels[level].Started;
            s.open = level;
        }
    }
}

void AnalyticsSummary::Finish() {
    // Recomputed from the sessions each time, so calling it again after more text does not count
    // anything twice.
    Sessions = static_cast<int>(sessions_.size());
    SecondsPlayed = 0;
    for (const auto& [id, s] : sessions_)
        SecondsPlayed += std::max(0.0, s.lastSeconds - s.firstSeconds - s.pausedSeconds);
}

bool AnalyticsSummary::ReadFolder(const std::filesystem::path& folder) {
    bool any = false;
    // The old file goes first: open plays and pauses carry over into the current file, and the
    // reverse order would pair results with the wrong starts.
    for (std::string_view name :
         {engine::LocalAnalytics::kOldFileName, engine::LocalAnalytics::kFileName}) {
        const auto path = folder / name;
        if (!engine::Files::Exists(path)) continue;
        if (auto text = engine::Files::ReadAllText(path)) {
            AddText(*text);
            any = true;
        }
    }
    Finish();
    return any;
}

std::string AnalyticsSummary::Format() const {
    std::string out;
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d event%s in %d session%s", Events, Events == 1 ? "" : "s",
                  Sessions, Sessions == 1 ? "" : "s");
    out += buf;
    if (Events > 0) out += ", " + FirstTime + " to " + LastTime;
    out += "\nTime played: " + Duration(SecondsPlayed) + " (pauses left out)\n";
    if (UnreadableLines > 0)
        out += std::to_string(UnreadableLines) + " unreadable line" +
               (UnreadableLines == 1 ? "" : "s") + " skipped\n";
    // With no starts at all the table is left out, though the event and time lines still stand.
    if (Levels.empty() && Sandbox.Started == 0) return out + "No level has been started yet.\n";
    out += "\n";
    std::snprintf(buf, sizeof buf, "%-8s %8s %10s %7s %11s\n", "Level", "Started", "Completed",
                  "Failed", "Unfinished");
    out += buf;
    // The row widths repeat those of the heading and must change with them. The buffer is shared,
    // so each piece is appended before the next one overwrites it.
    auto row = [&](const std::string& label, const LevelPlays& p) {
        std::snprintf(buf, sizeof buf, "%-8s %8d %10d %7d %11d\n", label.c_str(), p.Started,
                      p.Completed, p.Failed, p.Unfinished());
        out += buf;
    };
    for (const auto& [level, plays] : Levels) row(std::to_string(level), plays);
    if (Sandbox.Started > 0) row("Sandbox", Sandbox);
    return out;
}

}  // namespace game
