/*
 * Keeps the best score of each leaderboard in memory and in one JSON file, and reports results
 * through an optional callback that runs before the call returns. Authenticate has to succeed
 * first, since it fills boards_ from the file and ReportScore refuses until then. A better score
 * goes into boards_, the whole file is rewritten from it, and the change is undone if that write
 * fails. Best reads memory alone.
 */
#include "engine/services/GameServices.h"

#include <cstdint>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"

namespace engine {

namespace {

std::filesystem::path BoardFile() {
    return DataFolder::Path() / LocalGameServices::kFileName;
}

void Tell(const GameServices::Answer& answer, bool success) {
    if (answer) answer(success);
}

}  // namespace

bool LocalGameServices::IsValidLeaderboardId(std::string_view id) {
    // The limit counts bytes. Explicit ranges keep the result independent of the locale and refuse
    // every non-ASCII byte.
    if (id.empty() || id.size() > 128) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

LocalGameServices::LocalGameServices(UtcClock clock) : clock_(std::move(clock)) {}

void LocalGameServices::Authenticate(Answer answer) {
    // A failed load also signs out a player who was signed in, which keeps ReportScore from
    // overwriting a file that could not be read.
    authenticated_ = Load();
    Tell(answer, authenticated_);
}

bool LocalGameServices::Load() {
    // Cleared first so that a repeated log-in, or one that fails below, keeps nothing from the
    // previous load.
    boards_.clear();
    const auto path = BoardFile();
    if (!Files::Exists(path)) return true;  // first log-in on this machine: an empty board
    const auto text = Files::ReadAllText(path);
    if (!text) return false;  // logged by ReadAllText
    const std::string why = "The leaderboard file \"" + path.string() + "\" ";
    const auto json = ParseJson(*text, path.string());
    if (!json || !json->is_object() || !json->contains("leaderboards") ||
        !(*json)["leaderboards"].is_object()) {
        Debug::LogError(why +
                        "is not a leaderboard file; it is left as it is. Repair or delete it to "
                        "sign in again.");
        return false;
    }
    // One bad entry rejects the whole file. If it were skipped, the next Save, which writes only
    // what boards_ holds, would erase it.
    for (const auto& [id, e] : (*json)["leaderboards"].items()) {
        // The order matters: each key is checked with contains before it is read, because reading
        // a missing key of a const object is undefined. The unsigned test refuses values such as
        // 9223372036854775808, which would turn negative as int64_t.
        if (!IsValidLeaderboardId(id) || !e.is_object() || !e.contains("best") ||
            !e["best"].is_number_integer() ||
            (e["best"].is_number_unsigned() && e["best"].get<uint64_t>() > INT64_MAX) ||
            !e.contains("time") || !e["time"].is_string()) {
            Debug::LogError(why + "has an unreadable entry for \"" + id.substr(0, 64) +
                            "\"; it is left as it is. Repair or delete it to sign in again.");
            boards_.clear();
            return false;
        }
        boards_[id] = LeaderboardEntry{e["best"].get<int64_t>(), e["time"].get<std::string>()};
    }
    return true;
}

bool LocalGameServices::Save() const {
    Json boards = Json::object();
    for (const auto& [id, e] : boards_)
        AppendNewKey(boards, id, Json{{"best", e.Best}, {"time", e.Time}});
    return Files::WriteAllText(BoardFile(), DumpJson(Json{{"leaderboards", boards}}) + "\n");
}

void LocalGameServices::ReportScore(int64_t score, std::string_view leaderboardId, Answer answer) {
    if (!authenticated_) return Tell(answer, false);
    if (!IsValidLeaderboardId(leaderboardId)) {
        Debug::LogError(
            "Score not reported: the leaderboard identifier must be 1 to 128 letters, digits, "
            "'_', '-' or '.'; set it on the leaderboard component.");
        return Tell(answer, false);
    }
    // A tie does not beat the best: with 500 kept, reporting 500 or 480 answers true, writes
    // nothing and keeps the old time, while 501 goes on to be saved.
    auto it = boards_.find(leaderboardId);
    // A score that does not beat the best is accepted and changes nothing, as on the stores.
    if (it != boards_.end() && score <= it->second.Best) return Tell(answer, true);

    // A copy, because the next statement overwrites the entry. Empty means the board is new, so
    // undoing erases it rather than leaving a score that was never saved.
    const std::optional<LeaderboardEntry> before =
        it == boards_.end() ? std::nullopt : std::optional(it->second);
    boards_[std::string(leaderboardId)] = LeaderboardEntry{score, FormatUtc(clock_())};
    if (Save()) return Tell(answer, true);
    // Not written: the kept best stays what the file says.
    if (before)
        boards_[std::string(leaderboardId)] = *before;
    else
        boards_.erase(std::string(leaderboardId));
    Tell(answer, false);
}

std::optional<LeaderboardEntry> LocalGameServices::Best(std::string_view leaderboardId) const {
    auto it = boards_.find(leaderboardId);
    // Also the result for every board before a successful log-in, as boards_ is empty then.
    if (it == boards_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
