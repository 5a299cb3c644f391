/*
 * Banks scaled time in pending_ and pays it out as whole frames. Speed and holds gate the banking;
 * a stop leaves the banked fraction untouched. The ratio window and behindFor_ only report.
 */
#include "engine/core/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kRatioWindowSeconds = 1.0;
// A frame's worth less a hair: accumulated thirds of a frame must not lose one to rounding.
constexpr double kFrameEpsilon = 1e-9;
}  // namespace

FrameClock& FrameClock::Main() {
    static FrameClock clock;
    return clock;
}

int FrameClock::Advance(double elapsedSeconds) {
    if (!(elapsedSeconds > 0.0)) elapsedSeconds = 0.0;  // also NaN
    const double counted = std::min(elapsedSeconds, kMaxCatchUpSeconds);
    if (elapsedSeconds > kMaxCatchUpSeconds && !Stopped())
        behindFor_ = kRatioWindowSeconds;
    else
        behindFor_ = std::max(0.0, behindFor_ - elapsedSeconds);

    int frames = 0;
    if (!Stopped()) {
        // At speed 1, 1/144 s is about 2.08 frames: 2 run now and 0.08 waits.
        pending_ += counted * static_cast<double>(speed_);
        const double whole = std::floor((pending_ + kFrameEpsilon) / kFrameSeconds);
        frames = static_cast<int>(whole);
        // The epsilon can round a frame up slightly early, which would leave a tiny negative
        // remainder.
        pending_ = std::max(0.0, pending_ - whole * kFrameSeconds);
    }

    // Takes the uncapped time, so seconds lost to the cap lower the ratio.
    windowWall_ += elapsedSeconds;
    windowGame_ += frames * kFrameSeconds;
    if (windowWall_ >= kRatioWindowSeconds) {
        ratio_ = windowGame_ / windowWall_;
        windowWall_ = windowGame_ = 0.0;
    }
    return frames;
}

void FrameClock::SetSpeed(float speed) {
    // The negated test also turns NaN into 0.
    if (!(speed > 0.0f)) speed = 0.0f;
    speed_ = std::min(speed, kMaxSpeed);
}

void FrameClock::Hold() {
    ++holds_;
}

void FrameClock::Release() {
    holds_ = std::max(0, holds_ - 1);
}

void FrameClock::Reset() {
    *this = FrameClock{};
}

}  // namespace engine
