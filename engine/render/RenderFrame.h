// Engine-internal: what the render system hands the backend for one camera: instance records and
// vertices in flat arrays, and draw commands as ranges into them. Built on the CPU (and testable
// headless); the backend only uploads and draws.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"

namespace engine {

class Mesh;
class Texture;

struct InstanceRecord {
    Matrix4 model;
    Vector4 color;
};

struct DynamicVertex {
    Vector3 position;  // world space
    Vector3 normal;
    Vector2 uv;
    Vector4 color;
};

struct DrawCommand {
    enum class Source { Instanced, Dynamic };
    Source source = Source::Instanced;
    const Mesh* mesh = nullptr;        // Instanced only
    const Texture* texture = nullptr;  // never null when built (white for plain colour)
    Vector2 texScale{1.0f};
    bool lit = true;
    bool blended = false;
    bool additive = false;
    bool castShadows = true;
    bool receiveShadows = true;
    uint32_t first = 0;  // instance index or vertex index
    uint32_t count = 0;  // instances or vertices (triangles x 3)
};

struct LightSetup {
    Vector3 direction{0.3f, -1.0f, 0.4f};  // where the light travels (unit)
    Vector3 color{1.0f};                   // colour x intensity
    Vector3 ambient{0.4f};
    ShadowQuality shadows = ShadowQuality::Off;
    int shadowMapSize = 0;
    float shadowStrength = 0.7f;
    Matrix4 lightViewProj{1.0f};
};

// Fog and sky of one camera's frame (from RenderSettings; see there for the meanings).
struct AtmosphereSetup {
    bool fog = false;
    Vector3 fogColor{0.7f};
    float fogStart = 40.0f, fogEnd = 160.0f;  // world units from the camera
    bool sky = false;                         // draw the gradient instead of the flat clear
    Vector3 skyTop{0.3f, 0.5f, 0.8f}, skyHorizon{0.8f}, skyGround{0.35f};
};

struct CameraFrame {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 position{0.0f};
    int viewportX = 0, viewportY = 0, viewportW = 1, viewportH = 1;  // pixels, bottom-left origin
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color background;
    LightSetup light;
    AtmosphereSetup atmosphere;
    std::vector<InstanceRecord> instances;
    std::vector<DynamicVertex> vertices;
    std::vector<DrawCommand> opaque;   // any order
    std::vector<DrawCommand> blended;  // back to front
    int visibleRenderers = 0;
};

}  // namespace engine
