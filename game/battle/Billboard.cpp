#include "game/battle/Billboard.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

void Billboard::OnStart() {
    MainCamera = engine::Camera::main();
}

void Billboard::OnLateUpdate() {
    engine::Camera* cam = MainCamera.Get();
    if (!cam) {
        // The camera is looked up once, so without one now the label never turns again: leave
        // the engine's late-update list for good (headless battles have thousands of labels).
        Behaviour::OnLateUpdate();
        return;
    }
    const engine::Transform* view = cam->transform();
    transform()->SetRotation(engine::Quat::LookRotation(view->forward(), view->up()));
}

}  // namespace game
