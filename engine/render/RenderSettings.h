// Scene-wide light settings: the ambient light every lit surface gets on top of the sun.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct RenderSettings {
    static inline Color ambientLight{0.42f, 0.44f, 0.50f, 1.0f};
    static inline float ambientIntensity = 1.0f;
};

}  // namespace engine
