// Progression events of the level flow ("GamePlay : Level 3", "GamePlay : Level Complete", ...),
// all of status start. They go to the process's analytics service (game/services
// ProgressionEvents, which holds the whole event table); a sink set with SetSink takes them
// instead (tests that only want the names).
#pragma once

#include <functional>
#include <string>

namespace game {

class ProgressEvents {
public:
    using Sink = std::function<void(const std::string& name)>;
    static void Report(const std::string& name);
    // Replaces the sink; an empty one restores the analytics service.
    static void SetSink(Sink sink);
};

}  // namespace game
