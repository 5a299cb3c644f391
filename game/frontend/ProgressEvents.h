// Progression events of the level flow ("GamePlay : Level 3", "GamePlay : Level Complete", ...).
// The analytics service plugs its client in with SetSink; until then, and whenever no sink is
// set, every event goes to the debug log as "Progression: <name>", so nothing is lost.
#pragma once

#include <functional>
#include <string>

namespace game {

class ProgressEvents {
public:
    using Sink = std::function<void(const std::string& name)>;
    static void Report(const std::string& name);
    // Replaces the sink; an empty one restores the debug log.
    static void SetSink(Sink sink);
};

}  // namespace game
