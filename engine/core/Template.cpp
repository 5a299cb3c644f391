#include "engine/core/Template.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {
std::map<std::string, std::unique_ptr<TemplateRecipe>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<TemplateRecipe>, std::less<>> registry;
    return registry;
}
const std::string kEmptyName;
}  // namespace

const std::string& Template::name() const { return recipe_ ? recipe_->Name : kEmptyName; }

Template Templates::Register(std::string name, TemplateBuilder build) {
    auto& reg = Registry();
    auto it = reg.find(name);
    if (it != reg.end()) {
        it->second->Build = std::move(build);
        return Template(it->second.get());
    }
    auto recipe = std::make_unique<TemplateRecipe>(TemplateRecipe{name, std::move(build)});
    const TemplateRecipe* raw = recipe.get();
    reg.emplace(std::move(name), std::move(recipe));
    return Template(raw);
}

Template Templates::Find(std::string_view name) {
    auto& reg = Registry();
    auto it = reg.find(name);
    return it == reg.end() ? Template() : Template(it->second.get());
}

bool Templates::Exists(std::string_view name) { return Find(name).IsValid(); }

std::vector<std::string> Templates::Names() {
    std::vector<std::string> names;
    for (const auto& [n, r] : Registry()) names.push_back(n);
    return names;
}

}  // namespace engine

namespace engine {

GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!t.IsValid()) {
        Debug::LogError("Instantiate: the template is empty; register it in content/ and look it up by its name");
        return nullptr;
    }
    Engine& e = Engine::Get();
    e.building_++;
    GameObject* root = GameObject::Create(t.name());
    bool ok = true;
    try {
        t.recipe()->Build(*root);
    } catch (const std::exception& ex) {
        Debug::LogError("Instantiate: template \"" + t.name() + "\" failed to build: " + ex.what());
        ok = false;
    }
    e.building_--;
    if (!ok) {
        // Nothing ran on the half-built hierarchy; take it away at once.
        e.roots_.erase(std::remove(e.roots_.begin(), e.roots_.end(), root), e.roots_.end());
        delete root;
        if (e.building_ == 0) e.pendingCreate_.clear();
        return nullptr;
    }
    if (parent) root->transform()->SetParent(parent, false);
    root->transform()->SetPositionAndRotation(position, rotation);
    if (e.building_ == 0) {
        std::vector<Ref<Component>> pending;
        pending.swap(e.pendingCreate_);
        for (const Ref<Component>& c : pending) {
            Component* comp = c.Get();
            if (comp && comp->gameObject()->activeInHierarchy()) e.ActivateComponent(comp);
        }
    }
    return root;
}

GameObject* Instantiate(const Template& t, Transform* parent) {
    Vector3 p = parent ? parent->position() : Vector3(0.0f);
    Quaternion q = parent ? parent->rotation() : Quat::Identity();
    return Instantiate(t, p, q, parent);
}

}  // namespace engine
