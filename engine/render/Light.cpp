/*
 * Lights join the registry's list when enabled and leave it when disabled or destroyed; sun()
 * returns the first active directional one in list order, else nullptr.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderRegistry.h"

namespace engine {

Light* Light::sun() {
    for (Light* l : RenderRegistry::Get().lights)
        if (l->type == LightType::Directional && l->isActiveAndEnabled()) return l;
    return nullptr;
}

void Light::OnEnable() {
    RenderRegistry::AddTo(RenderRegistry::Get().lights, this);
}
void Light::OnDisable() {
    RenderRegistry::RemoveFrom(RenderRegistry::Get().lights, this);
}
Light::~Light() {
    RenderRegistry::RemoveFrom(RenderRegistry::Get().lights, this);
}

}  // namespace engine
