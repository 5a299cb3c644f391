// Templates: named recipes that build a fresh object hierarchy. content/ registers them by name at
// start-up; data files refer to them by name. Instantiating runs OnCreate of every new active
// component at once, after the whole hierarchy is built and placed, so the caller can write fields
// before anything else happens; OnStart follows before each component's first OnUpdate.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// Builds the template's hierarchy under `root` (already named after the template, at the origin).
using TemplateBuilder = std::function<void(GameObject& root)>;

struct TemplateRecipe {
    std::string Name;
    TemplateBuilder Build;
};

// Cheap handle to a registered recipe; empty when default-constructed or not found.
class Template {
public:
    Template() = default;
    explicit Template(const TemplateRecipe* r) : recipe_(r) {}
    bool IsValid() const { return recipe_ != nullptr; }
    explicit operator bool() const { return IsValid(); }
    const std::string& name() const;
    const TemplateRecipe* recipe() const { return recipe_; }
    bool operator==(const Template&) const = default;

private:
    const TemplateRecipe* recipe_ = nullptr;
};

class Templates {
public:
    // Registers (or replaces) a recipe. Handles to a replaced recipe see the new builder.
    static Template Register(std::string name, TemplateBuilder build);
    // The recipe with this name, or an empty handle (nothing is logged: callers say what was
    // looked up and why).
    static Template Find(std::string_view name);
    static bool Exists(std::string_view name);
    static std::vector<std::string> Names();  // sorted

    // The variant the hierarchy being built will show (an upgrade level, say), or kAllVariants
    // when the caller does not know it yet: a builder then makes every variant for the object to
    // pick from later. A builder that knows the variant makes only that one, which for a unit
    // with four rank looks saves most of its objects. Read inside a builder; kAllVariants outside.
    static constexpr int kAllVariants = -1;
    static int BuildingVariant();
};

// Builds the template at a world position and rotation, under `parent` when given. An empty
// template is logged as an error and gives nullptr.
GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// The same, built for one `variant` only (see Templates::BuildingVariant); kAllVariants builds
// them all.
GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent, int variant);
// Builds the template keeping the root's own local pose (as its builder set it), under `parent`
// when given: a template built 1.5 units up appears 1.5 units above its parent.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);

}  // namespace engine
