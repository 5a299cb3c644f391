// Renderer: base of every component that draws something in the world (meshes, skinned meshes,
// sprites, lines, 3-D text, particles). An enabled renderer on an active object is listed with the
// render system; cameras draw the listed renderers whose layer they see and whose bounds touch
// their view. `bounds()` is the world-space box of what is drawn, computed from mesh data and the
// current pose, so it is exact and available headless.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/BoundsUtil.h"
#include "engine/render/Material.h"

namespace engine {

enum class RendererKind { Mesh, SkinnedMesh, Sprite, Line, Text, Particles };

class DrawGroup;

class Renderer : public Behaviour {
public:
    ~Renderer() override;

    virtual RendererKind kind() const = 0;
    // World-space box of what this renderer draws now.
    virtual Bounds bounds() const = 0;

    // The material shared with other renderers (a white default when none was set).
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: copied from the shared one on first call, then kept. Change
    // colours through it to affect this renderer only.
    const std::shared_ptr<Material>& material();
    void SetMaterial(std::shared_ptr<Material> m);  // becomes this renderer's own material

    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;  // blended renderers: higher draws later (on top) at equal distance

    // Drawn by a camera in the last rendered frame (always false headless).
    bool isVisible() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Leave();  // out of the registry or its group
    friend class RenderSystem;
    friend class CameraFrameBuilder;
    friend struct RenderRegistry;
    friend class DrawGroup;
    DrawGroup* group_ = nullptr;  // the group listing this renderer (then not the registry)
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;
    int registryIndex_ = -1;  // in the registry's list, or in its group's
    int lastVisibleFrame_ = -1;
};

}  // namespace engine
