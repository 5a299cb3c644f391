// Game services: the platform's player account and its leaderboards, as the game sees them.
// Answers arrive through callbacks on the main thread; a backend may answer before the call
// returns (the local one always does), so callers must not rely on the answer coming later.
//
// LocalGameServices is the backend that needs no account and no network: the local user is
// always "signed in" once the score file can be read, and each leaderboard keeps its best score
// with the UTC time it was set in "leaderboard.json" in the data folder, rewritten whole with the
// crash-safe write on every new best. A score file it cannot read is never overwritten: the
// log-in fails (logged, naming the file) and so does every score report, until the file is
// repaired or removed. Cost: one small JSON read per log-in and one fsync per new best.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/UtcTime.h"

namespace engine {

struct LeaderboardEntry {
    int64_t Best = 0;
    std::string Time;  // UTC, when Best was reached
};

class GameServices {
public:
    using Answer = std::function<void(bool success)>;
    virtual ~GameServices() = default;

    // Signs the local user in.
    virtual void Authenticate(Answer answer) = 0;
    virtual bool IsAuthenticated() const = 0;
    // Reports `score` to the leaderboard named `leaderboardId`. Fails while not authenticated.
    virtual void ReportScore(int64_t score, std::string_view leaderboardId, Answer answer) = 0;
    // The best score this player holds on a leaderboard with its time, where the backend can
    // tell (none before the first score, or from a backend that only shows its own screen).
    virtual std::optional<LeaderboardEntry> Best(std::string_view leaderboardId) const {
        (void)leaderboardId;
        return std::nullopt;
    }
};

class LocalGameServices final : public GameServices {
public:
    static constexpr std::string_view kFileName = "leaderboard.json";
    // Identifiers: 1 to 128 of letters, digits, '_', '-' and '.' (what the stores hand out).
    static bool IsValidLeaderboardId(std::string_view id);

    explicit LocalGameServices(UtcClock clock = SystemUtcNow);

    void Authenticate(Answer answer) override;
    bool IsAuthenticated() const override { return authenticated_; }
    void ReportScore(int64_t score, std::string_view leaderboardId, Answer answer) override;

    // The best score kept for a leaderboard (none before the log-in or before its first score).
    std::optional<LeaderboardEntry> Best(std::string_view leaderboardId) const override;

private:
    bool Load();
    bool Save() const;

    UtcClock clock_;
    bool authenticated_ = false;
    std::map<std::string, LeaderboardEntry, std::less<>> boards_;
};

}  // namespace engine
