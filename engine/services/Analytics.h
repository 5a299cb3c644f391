// Analytics: named progression events (a screen opened, a level started, completed, failed) for
// the designers' view of where players get stuck.
//
// LocalAnalytics is the backend that needs no account and no network: every event is one compact
// JSON object on its own line of "analytics.jsonl" in the data folder,
//
//     {"time":"2026-12-23T23:10:05.123Z","status":"start","name":"Main Menu","session":"6f0c…"}
//
// written with one append per event and no buffering of ours, so a process killed at any moment
// leaves every earlier line whole (a line torn by a power cut is fenced off with a line break
// before the next write, and readers skip it). The session is 32 random hexadecimal digits per
// process, from the system's random device: the engine's seeded generator stays untouched, so
// battles stay repeatable. Once the next line would take the file past 1 MiB, it is renamed to
// "analytics.1.jsonl" (replacing the one before) and a new file begins, so the pair holds the
// latest 1 to 2 MiB of history.
// Cost: one write system call per event (no fsync: a kill loses nothing, only a power cut could);
// events come from screens and pauses, never per frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/services/UtcTime.h"

namespace engine {

// Progression statuses, numbered as the analytics services number them.
enum class ProgressionStatus : int { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
// "start", "complete", "fail", "undefined".
std::string_view ProgressionStatusName(ProgressionStatus status);

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Opens the service; a second call does nothing.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // Reports an event. Before Initialize, the service initialises itself first, so events of a
    // screen that starts before the analytics component are kept too.
    virtual void ReportProgression(ProgressionStatus status, std::string_view name) = 0;
};

class LocalAnalytics final : public AnalyticsService {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";
    static constexpr std::string_view kOldFileName = "analytics.1.jsonl";
    static constexpr int64_t kDefaultRotateBytes = 1 << 20;

    // `session` empty: a fresh random one. `rotateBytes` [> 0] is the size at which a new file
    // begins (tests use small ones).
    explicit LocalAnalytics(UtcClock clock = SystemUtcNow, std::string session = {},
                            int64_t rotateBytes = kDefaultRotateBytes);
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void ReportProgression(ProgressionStatus status, std::string_view name) override;

    const std::string& Session() const { return session_; }
    // The line an event is written as (without the line break).
    static std::string EventLine(std::string_view time, ProgressionStatus status,
                                 std::string_view name, std::string_view session);
    static std::string NewSessionId();

private:
    bool Open();
    void Close();
    bool Rotate();
    bool Append(const std::string& line);

    UtcClock clock_;
    std::string session_;
    int64_t rotateBytes_;
    bool initialized_ = false;
    std::filesystem::path folder_;  // taken from the data folder when the service opens
    int fd_ = -1;
    int64_t size_ = 0;  // bytes in the current file
};

}  // namespace engine
