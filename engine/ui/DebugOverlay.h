// DebugOverlay: a small box in the window's top-left corner with the frame time, the number of
// objects and behaviours, the renderer's draw calls and any counters the game adds (units per
// team). F1 shows and hides it. It is drawn on the same draw list as the game's canvases (no
// ImGui window) and costs nothing while hidden.
#pragma once

#include <functional>
#include <string>

namespace engine {

class DebugOverlay {
public:
    static bool visible();
    static void SetVisible(bool visible);
    // Adds or replaces a counter line "label value"; an empty function removes it.
    static void SetCounter(const std::string& label, std::function<long long()> value);
    // The overlay's lines as drawn this frame (tests, logs).
    static std::string Describe();
};

}  // namespace engine
