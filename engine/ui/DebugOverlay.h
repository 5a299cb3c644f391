// DebugOverlay: a small box in the window's top-left corner with the presented frame time, the
// game-to-wall ratio (the game frames run for it, and whether the game is slowed down because the
// machine cannot keep up), the number of objects and behaviours, the renderer's draw calls and any
// counters the game adds (units per team). F1 shows and hides it. It is drawn on the same draw list
// as the game's canvases (no ImGui window) and costs nothing while hidden.
#pragma once

#include <functional>
#include <string>

namespace engine {

class DebugOverlay {
public:
    // What the application loop did for the frame on screen: its wall time, the game frames it
    // ran, and the frame clock's speed and game-to-wall ratio.
    struct PresentedFrame {
        float Seconds = 0.0f;
        int GameFrames = 0;
        float Speed = 1.0f;
        float GameToWall = 1.0f;
        bool Stopped = false;
        bool FallingBehind = false;
    };
    static void SetPresentedFrame(const PresentedFrame& frame);

    static bool visible();
    static void SetVisible(bool visible);
    // Adds or replaces a counter line "label value"; an empty function removes it.
    static void SetCounter(const std::string& label, std::function<long long()> value);
    // The overlay's lines as drawn this frame (tests, logs).
    static std::string Describe();
};

}  // namespace engine
