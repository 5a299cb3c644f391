/*
 * Tracks renderers and draw groups in flat lists, and answers for each renderer's material and
 * visibility. Enabling a renderer lists it with the group found around it, or else in the
 * registry; disabling and destruction both go through Leave, which picks the same side by group_.
 * Listed objects store their own index, so removal swaps in the last entry instead of searching,
 * and list order is not kept.
 */
#include "engine/render/Renderer.h"

#include "engine/render/DrawGroup.h"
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
    Renderer* last = renderers.back();
    // With three entries and r at 1, the entry at 2 moves to 1. If r is itself the last entry, it
    // is written onto itself, so its index may become -1 only after this.
    renderers[i] = last;
    last->registryIndex_ = i;
    renderers.pop_back();
    r->registryIndex_ = -1;
}

void RenderRegistry::AddGroup(DrawGroup* g) {
    if (g->registryIndex_ >= 0) return;
    auto& list = Get().groups;
    g->registryIndex_ = static_cast<int>(list.size());
    list.push_back(g);
}

void RenderRegistry::RemoveGroup(DrawGroup* g) {
    const int i = g->registryIndex_;
    if (i < 0) return;
    auto& list = Get().groups;
    list[i] = list.back();
    list[i]->registryIndex_ = i;
    list.pop_back();
    g->registryIndex_ = -1;
}

Renderer::~Renderer() {
    Leave();
}

void Renderer::Leave() {
    if (group_)
        group_->Drop(this);
    else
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
        // The clone also covers the default material, so colour changes never reach the one other
        // renderers fall back to.
        material_ = sharedMaterial()->Clone();
        ownMaterial_ = true;
    }
    return material_;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    // Null gives up ownership, so the next material() clones the default instead of returning
    // null.
    ownMaterial_ = material_ != nullptr;
}

bool Renderer::isVisible() const {
    const int last = RenderSystem::LastRenderedFrame();
    // Without this, a last of -1 would match the initial lastVisibleFrame_ and report visible
    // before anything was rendered.
    if (last < 0) return false;
    return lastVisibleFrame_ == last || (group_ && group_->lastFarFrame_ == last);
}

void Renderer::OnEnable() {
    if (DrawGroup* g = DrawGroup::Around(*this))
        g->Adopt(this);
    else
        RenderRegistry::Get().Add(this);
}

void Renderer::OnDisable() {
    Leave();
}

}  // namespace engine
