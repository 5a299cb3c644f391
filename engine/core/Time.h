// Frame time as the game reads it. The engine writes these fields once per frame (and per fixed
// step); game code reads them and may set `timeScale`, `fixedDeltaTime`, `targetFrameRate` and
// `vSyncCount`. "Real time" is the sum of unscaled frame times: the wall clock when windowed, the
// fixed simulated frame time when headless, so real-time waits repeat exactly in tests.
#pragma once

namespace engine {

struct Time {
    static inline float deltaTime = 0.0f;  // scaled; equals fixedDeltaTime inside a fixed step
    static inline float unscaledDeltaTime = 0.0f;        // s
    static inline float time = 0.0f;                     // scaled game time since start, s
    static inline float unscaledTime = 0.0f;             // s
    static inline float realtimeSinceStartup = 0.0f;     // s, = unscaledTime
    static inline float fixedTime = 0.0f;                // game time of the latest fixed step, s
    static inline float fixedDeltaTime = 0.02f;          // s [> 0]
    static inline float maximumDeltaTime = 1.0f / 3.0f;  // longest frame counted, s
    static inline float timeScale = 1.0f;  // [>= 0]; 0 freezes game time, physics, tweens
    static inline int frameCount = 0;
    static inline bool inFixedTimeStep = false;

    // Settings the application loop honours (-1 = uncapped; vSyncCount 0 = off, 1 = every blank).
    static inline int targetFrameRate = -1;
    static inline int vSyncCount = 1;

    static void ResetForTests();
};

}  // namespace engine
