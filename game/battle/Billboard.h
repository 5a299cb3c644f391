// Billboard: keeps a label parallel to the screen by giving it the main camera's forward and up
// directions every frame. Without a main camera when it first runs (headless), it leaves the label
// as it is for good and stops costing the late update anything.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace game {

class Billboard : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> MainCamera;

    void OnStart() override;
    // Late in the frame, so the battle camera has already moved and turned.
    void OnLateUpdate() override;
};

}  // namespace game
