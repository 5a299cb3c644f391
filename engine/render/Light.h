// Light: a directional light (the sun) shining along its object's forward axis. The first enabled
// one lights the scene and casts the shadows of the quality level; ambient light comes from
// RenderSettings. Other light types are not drawn.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional };

class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;       // [>= 0]
    bool shadows = true;          // casts shadows when the quality level has them
    float shadowStrength = 0.7f;  // 0 = no darkening, 1 = black shadows

    // The light of the scene: the first enabled directional light, or nullptr.
    static Light* sun();

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;
};

}  // namespace engine
