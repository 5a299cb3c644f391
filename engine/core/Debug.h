// Debug log: three levels, message text only. spdlog writes to the console; a capturing sink lets
// tests assert exact lines. Cost: one formatted write per call; nothing is buffered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel Level;
    std::string Text;
};

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    // Silence the console (tools and benchmarks); captured lines are still kept.
    static void SetConsoleEnabled(bool enabled);
    static bool IsConsoleEnabled();
};

// While alive, every logged line is also recorded here (tests). Nested captures each see all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text, LogLevel level) const;
    int Count(std::string_view text) const;  // exact matches of the text, any level
    int CountLevel(LogLevel level) const;
    void Clear() { lines_.clear(); }
    void Append(LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    }

private:
    std::vector<LogLine> lines_;
};

// While alive, every logged line goes to this hold only: not to the console, not to captures. The
// owner then decides: Release() logs the held lines (those at `least` and above) as if they
// came now, or the destructor drops them. Used to say a repeated failure once, not every time.
class LogHold {
public:
    LogHold();
    ~LogHold();
    LogHold(const LogHold&) = delete;
    LogHold& operator=(const LogHold&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    void Release(LogLevel least = LogLevel::Info);
    void Append(LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    }

private:
    void Detach();
    std::vector<LogLine> lines_;
    bool attached_ = true;
};

}  // namespace engine
