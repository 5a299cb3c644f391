// Scene-wide light settings: the ambient light every lit surface gets on top of the sun, distance
// fog toward the horizon, and the sky gradient a camera with `CameraClearFlags::Skybox` draws
// behind the scene. A scene sets them when it builds its environment; `ResetAtmosphere` puts the
// neutral defaults back (no fog, the camera's plain background).
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct RenderSettings {
    static inline Color ambientLight{0.42f, 0.44f, 0.50f, 1.0f};
    static inline float ambientIntensity = 1.0f;

    // Linear fog by distance from the camera: none before fogStartDistance, full fogColor at
    // fogEndDistance (world units, end > start). Additive effects fade out instead of greying.
    static inline bool fog = false;
    static inline Color fogColor{0.70f, 0.76f, 0.84f, 1.0f};
    static inline float fogStartDistance = 40.0f;
    static inline float fogEndDistance = 160.0f;

    // Sky gradient: skyHorizonColor at the horizon blending into skyTopColor straight up; below
    // the horizon the horizon colour darkens toward skyGroundColor.
    static inline bool skyGradient = false;
    static inline Color skyTopColor{0.28f, 0.48f, 0.80f, 1.0f};
    static inline Color skyHorizonColor{0.78f, 0.84f, 0.90f, 1.0f};
    static inline Color skyGroundColor{0.35f, 0.35f, 0.36f, 1.0f};

    static void ResetAtmosphere() {
        fog = false;
        skyGradient = false;
    }
};

}  // namespace engine
