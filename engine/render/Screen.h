// Screen: size of the drawable area in pixels, as cameras and the UI see it. The application loop
// writes it when the window changes; headless it stays 1280 x 720 so that screen maths in tests
// matches a default window. Screen coordinates everywhere (cameras, input) are pixels with the
// origin at the bottom-left corner and y up.
#pragma once

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    // Dots per inch (96 x pixelsPerPoint when the display does not say).
    static float dpi();
    // Drawable pixels per window point (2 on a high-DPI display, 1 otherwise).
    static float pixelsPerPoint();

    // The application loop reports a new drawable size. A zero or negative size (a minimised
    // window) keeps the last good size for screen maths, logs one warning, and marks the screen
    // as not drawable until a real size arrives.
    static void SetSize(int width, int height, float pixelsPerPoint = 1.0f, float dpi = 0.0f);
    static bool drawable();
    // Back to 1280 x 720 at 96 dpi (tests).
    static void Reset();
};

inline constexpr int kDefaultScreenWidth = 1280;
inline constexpr int kDefaultScreenHeight = 720;

}  // namespace engine
