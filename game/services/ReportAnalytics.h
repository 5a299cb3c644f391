// ReportAnalytics: the application's own analytics events. On its first activation it opens the
// analytics service and reports "GameStart"; while its scene object exists it reports every
// pause of the application ("GamePaused": the window minimised, out of focus or in the
// background), the resume that follows a reported pause ("GameResume") and the quit ("GameQuit").
// A resume with no pause reported before it (the component came into a scene while the game was
// already paused) reports nothing.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ReportAnalytics : public engine::Behaviour {
public:
    bool isGamePause = false;  // a pause has been reported and no resume yet

    void OnStart() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

}  // namespace game
