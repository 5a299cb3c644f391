/*
 * Sets every static time field back to its initial value in Time.h; a default changed there must
 * be changed here too.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::ResetForTests() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    time = 0.0f;
    unscaledTime = 0.0f;
    realtimeSinceStartup = 0.0f;
    fixedTime = 0.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    timeScale = 1.0f;
    frameCount = 0;
    inFixedTimeStep = false;
    targetFrameRate = -1;
    vSyncCount = 1;
}

}  // namespace engine
