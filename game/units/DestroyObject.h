// DestroyObject: lets a temporary object (a unit's retreat marker) remove itself.
#pragma once

#include "engine/core/Component.h"

namespace game {

class DestroyObject : public engine::Behaviour {
public:
    // Destroys this component's scene object at the end of the frame.
    void DestroyItself();
};

}  // namespace game
