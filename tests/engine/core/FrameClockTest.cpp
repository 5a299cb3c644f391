#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/FrameClock.h"

namespace engine {
namespace {

// Game frames run for `seconds` of presented frames of `present` each at `speed`.
long long FramesFor(double present, double seconds, float speed) {
    FrameClock clock;
    clock.SetSpeed(speed);
    long long frames = 0;
    const long long presented = std::llround(seconds / present);
    for (long long i = 0; i < presented; ++i) frames += clock.Advance(present);
    return frames;
}

// Over a span of time every display runs speed * 300 frames a second, whatever its rate: no
// frame is lost to rounding when a presented frame is not a whole number of game frames.
TEST(FrameClockTest, EveryDisplayRateRunsThreeHundredFramesASecondAtEachSpeed) {
    struct Case {
        double present;
        float speed;
        long long frames;  // in 10 s
    } cases[] = {
        {1.0 / 60, 1.0f, 3000},  {1.0 / 144, 1.0f, 3000},  {1.0 / 300, 1.0f, 3000},
        {1.0 / 500, 1.0f, 3000}, {1.0 / 30, 1.0f, 3000},   {1.0 / 60, 0.5f, 1500},
        {1.0 / 60, 2.0f, 6000},  {1.0 / 144, 4.0f, 12000}, {1.0 / 60, 0.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramesFor(c.present, 10.0, c.speed), c.frames)
            << "present " << c.present << " speed " << c.speed;
}

// A stall counts as at most kMaxCatchUpSeconds: the game slows down instead of running a burst of
// frames that would make the next presented frame later still; the ratio and the flag say so.
TEST(FrameClockTest, ALongPresentedFrameIsCappedAndReportedAsFallingBehind) {
    FrameClock clock;
    EXPECT_EQ(clock.Advance(2.0), 30);  // 0.1 s of it counted
    EXPECT_TRUE(clock.FallingBehind());
    EXPECT_NEAR(clock.GameToWallRatio(), 0.05, 1e-9);
    clock.SetSpeed(4.0f);
    EXPECT_EQ(clock.Advance(0.5), 120);  // at 4x, still only 0.1 s of wall time counted
    for (int i = 0; i < 130; ++i) clock.Advance(1.0 / 60);  // keeping up again
    EXPECT_FALSE(clock.FallingBehind());
    EXPECT_NEAR(clock.GameToWallRatio(), 4.0, 0.1);
}

// Holds stop the game without touching the speed; pause is speed 0; Reset is a new scene.
TEST(FrameClockTest, HoldsAndPauseStopTheGameAndKeepTheChosenSpeed) {
    FrameClock clock;
    clock.SetSpeed(2.0f);
    clock.Hold();
    clock.Hold();
    EXPECT_TRUE(clock.Stopped());
    EXPECT_EQ(clock.Advance(0.05), 0);
    clock.Release();
    EXPECT_TRUE(clock.Stopped());
    clock.Release();
    clock.Release();  // one too many: no negative count
    EXPECT_FALSE(clock.Stopped());
    EXPECT_EQ(clock.Speed(), 2.0f);
    EXPECT_EQ(clock.Advance(0.05), 30);
    clock.SetSpeed(0.0f);
    EXPECT_TRUE(clock.Stopped());
    EXPECT_EQ(clock.Advance(0.05), 0);
    clock.SetSpeed(100.0f);
    EXPECT_EQ(clock.Speed(), FrameClock::kMaxSpeed);
    clock.Hold();
    clock.Reset();
    EXPECT_FALSE(clock.Stopped());
    EXPECT_EQ(clock.Speed(), 1.0f);
}

}  // namespace
}  // namespace engine
