// GameObject: a named scene object with a tag, a layer, an active flag, a Transform and components.
// It owns its components; destroying it destroys its children. Objects are created through
// GameObject::Create or by instantiating a Template, and live until the end of the frame in which
// Destroy is called for them (or for an ancestor).
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

// An object's tag: a pointer to a name kept for the process. A game has a handful of tags and an
// army a million objects, so no object keeps a copy of its own. Reads and compares like a string.
class Tag {
public:
    Tag();                       // "Untagged"
    Tag(std::string_view name);  // NOLINT: implicit, assigned like a string
    Tag(const char* name) : Tag(std::string_view(name)) {}         // NOLINT
    Tag(const std::string& name) : Tag(std::string_view(name)) {}  // NOLINT

    const std::string& str() const { return *name_; }
    operator const std::string&() const { return *name_; }  // NOLINT
    operator std::string_view() const { return *name_; }    // NOLINT

    bool operator==(const Tag& other) const { return name_ == other.name_; }
    bool operator==(std::string_view other) const { return *name_ == other; }
    bool operator==(const char* other) const { return *name_ == other; }
    bool operator==(const std::string& other) const { return *name_ == other; }
    friend std::ostream& operator<<(std::ostream& out, const Tag& tag);

private:
    const std::string* name_;
};

class GameObject final : public Object {
public:
    // New empty object at the origin, a child of `parent` when given (local pose identity).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    std::string name;
    Tag tag;

    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; others are logged and ignored
    bool CompareTag(std::string_view t) const { return tag == t; }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) return const_cast<Transform*>(&transform_);
        for (const auto& c : components_)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = As<T>(c.get())) out.push_back(t);
    }
    // `c` as a T, or nullptr. A final class is matched on its exact type, which is far cheaper
    // than a dynamic_cast walking the hierarchy (hot in the UI's walks up the tree).
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    // This object first, then its descendants depth-first in child order. Inactive objects are
    // skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            go.GetComponents<T>(out);
            return true;
        });
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent() const {
        std::vector<T*> out;
        for (const Transform* t = &transform_; t; t = t->parent())
            t->gameObject()->GetComponents<T>(out);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- finding (active objects of the loaded scenes, in hierarchy order) ---
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Walks this object and its descendants depth-first; `visit` returns false to stop.
    template <class F>
    bool VisitHierarchy(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform_.children())
            if (!child->gameObject()->VisitHierarchy(includeInactive, visit)) return false;
        return true;
    }

private:
    friend class Engine;
    friend class EngineAccess;
    friend class Transform;
    explicit GameObject(std::string n);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy(bool parentActive);

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;

public:
    // Objects marked so survive scene loads (roots only; a child follows its root). Kept beside
    // the flags above: a unit is a few dozen of these objects, and the padding adds up.
    bool dontDestroyOnLoad = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

// Requests destruction at the end of the frame, or after `delaySeconds` of game time. Works on
// objects (with their children) and on single components. Safe to call twice.
void Destroy(Object* target, float delaySeconds = 0.0f);
template <class T>
void Destroy(const Ref<T>& target, float delaySeconds = 0.0f) {
    Destroy(static_cast<Object*>(target.Get()), delaySeconds);
}
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine
