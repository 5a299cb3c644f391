/*
 * Tracks live renderers in one flat list and settles which material each draws with. Enabling
 * lists a renderer; disabling or destroying it takes it out. registryIndex_ holds its slot, -1
 * when unlisted, so repeated calls do nothing. A material is cloned only when a private one is
 * first asked for.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSystem.h"

namespace engine {

RenderRegistry& RenderRegistry::Get() {
    // Never destroyed: components still alive at exit (the engine is torn down after function
    // statics made later than it) leave the registry in their destructors.
    static RenderRegistry* registry = new RenderRegistry();
    return *registry;
}

void RenderRegistry::Add(Renderer* r) {
    if (r->registryIndex_ >= 0) return;
    r->registryIndex_ = static_cast<int>(renderers.size());
    renderers.push_back(r);
}

void RenderRegistry::Remove(Renderer* r) {
    const int i = r->registryIndex_;
    if (i < 0) return;
    // The last entry fills the hole, so removal needs no search but changes list order. If r is
    // itself last, this rewrites its index, so the reset to -1 must come afterwards.
    Renderer* last = renderers.back();
    renderers[i] = last;
    last->registryIndex_ = i;
    renderers.pop_back();
    r->registryIndex_ = -1;
}

Renderer::~Renderer() {
    RenderRegistry::Get().Remove(this);
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    static const std::shared_ptr<Material> kDefault =
        Material::Create(Color{1, 1, 1, 1}, "Default");
    return material_ ? material_ : kDefault;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    ownMaterial_ = false;
}

const std::shared_ptr<Material>& Renderer::material() {
    if (!ownMaterial_) {
        material_ = sharedMaterial()->Clone();
        ownMaterial_ = true;
    }
    return material_;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    // Null drops ownership, so the next material() clones the default.
    ownMaterial_ = material_ != nullptr;
}

bool Renderer::isVisible() const {
    // Both numbers start at -1; the first test keeps a never-drawn renderer from matching.
    return lastVisibleFrame_ >= 0 && lastVisibleFrame_ == RenderSystem::LastRenderedFrame();
}

void Renderer::OnEnable() {
    RenderRegistry::Get().Add(this);
}

void Renderer::OnDisable() {
    RenderRegistry::Get().Remove(this);
}

}  // namespace engine
