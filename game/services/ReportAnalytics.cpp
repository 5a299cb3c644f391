/*
 * Translates application start, pause, resume and quit into progression events, with isGamePause
 * pairing each resume with a reported pause.
 */
#include "game/services/ReportAnalytics.h"

#include "engine/services/Services.h"
#include "game/services/ProgressionEvents.h"

namespace game {

void ReportAnalytics::OnStart() {
    // The service is initialised before the first event is reported to it.
    engine::Services::Analytics().Initialize();
    ProgressionEvents::GameStart();
}

void ReportAnalytics::OnApplicationPause(bool paused) {
    if (paused) {
        isGamePause = true;
        ProgressionEvents::GamePaused();
    } else if (isGamePause) {
        isGamePause = false;
        ProgressionEvents::GameResume();
    }
}

void ReportAnalytics::OnApplicationQuit() {
    ProgressionEvents::GameQuit();
}

}  // namespace game
