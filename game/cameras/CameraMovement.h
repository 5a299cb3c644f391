// CameraMovement: the battle camera. This is its hook half only: the static `Instance` (the first
// camera created wins) and the two shake requests that weapons and explosions send. The requests
// move nothing by design; a shake runs only when the camera's own configuration switches a shake
// channel on. The flying controls, the glide to the battle viewpoint and the shake channels are
// added with the rest of the battle camera.
#pragma once

#include "engine/core/Component.h"

namespace game {

class CameraMovement : public engine::Behaviour {
public:
    static CameraMovement* Instance() { return instance_.Get(); }
    static void ResetInstanceForTests() { instance_.Reset(); }

    // Requests from heavy blows and explosions; they change nothing.
    void CameraShake() {}
    void CameraShakeMelee() {}

    void OnCreate() override {
        if (!instance_) instance_ = this;
    }

private:
    static inline engine::Ref<CameraMovement> instance_;
};

}  // namespace game
