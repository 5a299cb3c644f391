#include "game/vehicles/ObjectRotator.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void ObjectRotator::OnStart() {
    OriginalRotate = transform()->localEulerAngles();
}

void ObjectRotator::OnUpdate() {
    // fmod keeps the sign of the dividend: a backward spin wraps from just above -360 to just
    // below 0.
    rotateDegree = std::fmod(rotateDegree + RotarSpeed * engine::Time::deltaTime, 360.0f);
    engine::Vector3 e = OriginalRotate;
    switch (RotateAxis) {
        case Axis::Y:
            e.y = rotateDegree;
            break;
        case Axis::Z:
            e.z = rotateDegree;
            break;
        default:  // X, and any value a template got wrong
            e.x = rotateDegree;
            break;
    }
    transform()->SetLocalEulerAngles(e);
}

}  // namespace game
