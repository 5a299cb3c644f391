/*
 * Routes each log line to one of two places: the newest live LogHold if there is one, otherwise
 * every live LogCapture and then the console. Holds and captures add themselves to shared lists
 * when constructed and leave them when destroyed, so their lifetimes decide where a line goes.
 */
#include "engine/core/Debug.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

// A function-local static is built on first use, so logging also works during the start-up of
// other globals.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

std::vector<LogHold*>& Holds() {
    static std::vector<LogHold*> holds;
    return holds;
}

bool& ConsoleEnabled() {
    static bool enabled = true;
    return enabled;
}

spdlog::logger& Console() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("skirmish");
        l->set_pattern("%^[%l]%$ %v");
        return l;
    }();
    return *logger;
}

void Write(LogLevel level, std::string_view message) {
    if (!Holds().empty()) {
        Holds().back()->Append(level, message);
        return;
    }
    for (LogCapture* c : Captures()) c->Append(level, message);
    // Tested after the captures, so silencing the console does not lose their lines.
    if (!ConsoleEnabled()) return;
    switch (level) {
        case LogLevel::Info:
            // The message goes in as an argument, not as the format, so braces in its text print
            // as they are.
            Console().info("{}", message);
            break;
        case LogLevel::Warning:
            Console().warn("{}", message);
            break;
        case LogLevel::Error:
            Console().error("{}", message);
            break;
    }
}

}  // namespace

void Debug::Log(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}
void Debug::SetConsoleEnabled(bool enabled) {
    ConsoleEnabled() = enabled;
}

bool Debug::IsConsoleEnabled() {
    return ConsoleEnabled();
}

LogCapture::LogCapture() {
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    auto& c = Captures();
    // Removal is by pointer, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

LogHold::LogHold() {
    Holds().push_back(this);
}
LogHold::~LogHold() {
    Detach();
}
void LogHold::Detach() {
    if (!attached_) return;
    attached_ = false;
    auto& h = Holds();
    h.erase(std::remove(h.begin(), h.end(), this), h.end());
}
void LogHold::Release(LogLevel least) {
    // Must come first: while still attached, Write would append to lines_ during the loop over it.
    // Once detached, the lines reach the next hold, or the captures and console.
    Detach();
    // Levels compare by enum order: with `least` at Warning (1), Info (0) is dropped and Error (2)
    // passes.
    for (const LogLine& line : lines_)
        if (static_cast<int>(line.Level) >= static_cast<int>(least)) Write(line.Level, line.Text);
    lines_.clear();
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    // Matches the whole text, not a part of it.
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.Level == level && l.Text == text; });
}

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.Text == text; }));
}

int LogCapture::CountLevel(LogLevel level) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.Level == level; }));
}

}  // namespace engine
