// FrameClock: turns the time between two presented frames into whole game frames of a fixed
// length. Unit timers in this game count frames, so a frame must always be the same slice of game
// time, whatever the display does; the clock is what lets a 60 Hz screen, a 144 Hz screen, a slow
// software display and a headless run all play the same battle.
//
// Each presented frame hands the clock the wall (or simulated) seconds since the previous one.
// The clock counts at most kMaxCatchUpSeconds of that (a stall, a window drag, a machine that
// cannot keep up: the game slows down instead of spiralling into ever longer catch-ups),
// multiplies it by the player's speed and returns how many game frames are due; the remainder
// waits for the next presented frame, so over time exactly speed * 300 frames run per second.
//
// Speed 0 is a pause: no game frame is due at all. Holds (a pause menu) stack on top of the
// speed: the game is held while any hold is on, and a hold never changes the chosen speed.
//
// The game-to-wall ratio (game seconds advanced per wall second, over about the last second) is
// what the debug overlay shows: equal to the speed while the machine keeps up, lower when it
// falls behind. Cost: a few arithmetic operations per presented frame.
#pragma once

namespace engine {

class FrameClock {
public:
    static constexpr int kFramesPerSecond = 300;
    static constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;
    static constexpr double kMaxCatchUpSeconds = 0.1;  // counted per presented frame at most
    static constexpr float kMaxSpeed = 8.0f;

    // The clock the application loop runs (process-wide, like Time).
    static FrameClock& Main();

    // Game frames due now, `elapsedSeconds` (wall or simulated) after the last presented frame.
    int Advance(double elapsedSeconds);

    // The player's speed: 0 pauses, 1 is real time, clamped to [0, kMaxSpeed].
    void SetSpeed(float speed);
    float Speed() const { return speed_; }
    // Holds keep the game still without touching the speed (a pause menu over a 2x battle comes
    // back at 2x). Release never drops below zero holds.
    void Hold();
    void Release();
    bool Held() const { return holds_ > 0; }
    // True when no game frame can run now: paused or held.
    bool Stopped() const { return holds_ > 0 || speed_ <= 0.0f; }

    // Game seconds per wall second over about the last second (1 before any measure).
    double GameToWallRatio() const { return ratio_; }
    // The catch-up cap dropped time within the last second: the game runs slower than asked.
    bool FallingBehind() const { return behindFor_ > 0.0; }

    // Back to speed 1, no holds, nothing pending (a new scene, tests).
    void Reset();

private:
    float speed_ = 1.0f;
    int holds_ = 0;
    double pending_ = 0.0;  // game seconds due but not yet a whole frame
    // Ratio window.
    double windowWall_ = 0.0, windowGame_ = 0.0;
    double ratio_ = 1.0;
    double behindFor_ = 0.0;  // wall seconds left to report falling behind
};

}  // namespace engine
