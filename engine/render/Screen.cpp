/*
 * Holds the drawable size and scale in file-wide variables that the getters read. SetSize replaces
 * them together when both dimensions are positive; otherwise it touches only the drawable and
 * warning flags, so the last good values stay in force. Reset restores the starting state.
 */
#include "engine/render/Screen.h"

#include <string>

#include "engine/core/Debug.h"

namespace engine {

namespace {
int gWidth = kDefaultScreenWidth;
int gHeight = kDefaultScreenHeight;
float gPixelsPerPoint = 1.0f;
float gDpi = 0.0f;
bool gDrawable = true;
bool gWarnedZero = false;
}  // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}
float Screen::pixelsPerPoint() {
    return gPixelsPerPoint;
}
float Screen::dpi() {
    // With no reported dpi, a scale of 2 gives 96 x 2 = 192.
    return gDpi > 0.0f ? gDpi : 96.0f * gPixelsPerPoint;
}
bool Screen::drawable() {
    return gDrawable;
}

void Screen::SetSize(int width, int height, float pixelsPerPoint, float dpi) {
    if (width <= 0 || height <= 0) {
        if (!gWarnedZero)
            Debug::LogWarning("Window size is " + std::to_string(width) + " x " +
                              std::to_string(height) + "; drawing pauses and screen maths keeps " +
                              std::to_string(gWidth) + " x " + std::to_string(gHeight) + ".");
        gWarnedZero = true;
        gDrawable = false;
        return;
    }
    gWidth = width;
    gHeight = height;
    gPixelsPerPoint = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
    gDpi = dpi;
    gDrawable = true;
    // Re-arms the warning, so each new run of bad sizes logs once.
    gWarnedZero = false;
}

void Screen::Reset() {
    gWidth = kDefaultScreenWidth;
    gHeight = kDefaultScreenHeight;
    gPixelsPerPoint = 1.0f;
    gDpi = 0.0f;
    gDrawable = true;
    gWarnedZero = false;
}

}  // namespace engine
