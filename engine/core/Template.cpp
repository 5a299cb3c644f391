/*
 * Keeps a process-wide map from names to builder functions and turns one into a live object
 * hierarchy on demand. Registering and looking up hand out handles that point straight at the
 * stored recipe. The Instantiate overloads end in the file-local Build, which runs the builder
 * with the engine's build counter raised, then parents and places the root. Pending components are
 * activated only when the outermost build ends.
 */
#include "engine/core/Template.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineAccess.h"

namespace engine {
namespace {
// Entries are never erased here, so the recipe pointers held by Template handles stay valid.
// std::less<> lets find() take a string_view without building a string.
std::map<std::string, std::unique_ptr<TemplateRecipe>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<TemplateRecipe>, std::less<>> registry;
    return registry;
}
const std::string kEmptyName;
// The variant of the build in progress; a nested build (a template that instantiates another)
// sets its own and gives the outer one back when it is done.
int gBuildingVariant = Templates::kAllVariants;
}  // namespace

int Templates::BuildingVariant() {
    return gBuildingVariant;
}

const std::string& Template::name() const {
    return recipe_ ? recipe_->Name : kEmptyName;
}

Template Templates::Register(std::string name, TemplateBuilder build) {
    auto& reg = Registry();
    auto it = reg.find(name);
    if (it != reg.end()) {
        it->second->Build = std::move(build);
        return Template(it->second.get());
    }
    // The name is copied into the recipe because it is needed again as the map key.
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

bool Templates::Exists(std::string_view name) {
    return Find(name).IsValid();
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> names;
    for (const auto& [n, r] : Registry()) names.push_back(n);
    return names;
}

}  // namespace engine

namespace engine {

namespace {
// Builds the template; with a placement the root takes that world pose, otherwise it keeps the
// local pose its builder gave it (under `parent` when given).
GameObject* Build(const Template& t, const std::pair<Vector3, Quaternion>* placement,
                  Transform* parent, int variant);
}  // namespace

GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return Instantiate(t, position, rotation, parent, Templates::kAllVariants);
}

GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent, int variant) {
    std::pair<Vector3, Quaternion> placement{position, rotation};
    return Build(t, &placement, parent, variant);
}

GameObject* Instantiate(const Template& t, Transform* parent) {
    return Build(t, nullptr, parent, Templates::kAllVariants);
}

namespace {
GameObject* Build(const Template& t, const std::pair<Vector3, Quaternion>* placement,
                  Transform* parent, int variant) {
    if (!t.IsValid()) {
        Debug::LogError(
            "Instantiate: the template is empty; register it in content/ and look it up by its "
            "name");
        return nullptr;
    }
    Engine& e = EngineAccess::Get();
    // With one template nested in another the counter goes 0, 1, 2, 1, 0. The inner build sees 1
    // after its own decrement and leaves activation to the outer one.
    EngineAccess::BuildingRef(e)++;
    GameObject* root = GameObject::Create(t.name());
    bool ok = true;
    const int outerVariant = gBuildingVariant;
    gBuildingVariant = variant < 0 ? Templates::kAllVariants : variant;
    try {
        t.recipe()->Build(*root);
    } catch (const std::exception& ex) {
        // The exception becomes a flag, so the variant and the counter are put back before the
        // clean-up below reads the counter.
        Debug::LogError("Instantiate: template \"" + t.name() + "\" failed to build: " + ex.what());
        ok = false;
    }
    gBuildingVariant = outerVariant;
    EngineAccess::BuildingRef(e)--;
    if (!ok) {
        // Nothing ran on the half-built hierarchy; take it away at once.
        auto& roots = EngineAccess::RootsOf(e);
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
        delete root;
        // After a failed nested build the list may still hold the outer build's components, so
        // only the outermost level empties it.
        if (EngineAccess::Building(e) == 0) EngineAccess::PendingCreate(e).clear();
        return nullptr;
    }
    // Parenting comes first: the placement is a world pose, converted to local values through the
    // parent in force at that moment.
    if (parent) root->transform()->SetParent(parent, false);
    if (placement) root->transform()->SetPositionAndRotation(placement->first, placement->second);
    if (EngineAccess::Building(e) == 0) {
        std::vector<Ref<Component>> pending;
        // Swapped out because activating a component may instantiate more templates, which use the
        // shared list while this loop runs.
        pending.swap(EngineAccess::PendingCreate(e));
        for (const Ref<Component>& c : pending) {
            // Looked up at each turn, since an earlier activation may have destroyed or
            // deactivated this one's object.
            Component* comp = c.Get();
            if (comp && comp->gameObject()->activeInHierarchy()) EngineAccess::Activate(e, comp);
        }
    }
    return root;
}

}  // namespace

}  // namespace engine
