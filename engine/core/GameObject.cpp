/*
 * Creates and destroys scene objects, passes active state down the hierarchy, attaches components
 * and finds objects by name or tag. A parent deletes its children, and each object owns its
 * components, while the engine holds plain pointers to roots and behaviours that have to be
 * withdrawn before the memory goes. Activation and lookup both walk the tree through Transform
 * children, and EngineAccess is the route to the engine's lists and counters.
 */
#include "engine/core/GameObject.h"

#include <mutex>
#include <ostream>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineAccess.h"

namespace engine {

namespace {
// Every tag name ever given, each once; the set's nodes never move, so a Tag keeps a pointer.
const std::string* InternTag(std::string_view name) {
    static std::mutex lock;
    static std::unordered_set<std::string> names;
    const std::lock_guard<std::mutex> guard(lock);
    // emplace returns the existing node for a known name, so equal names share one address. Tag's
    // comparison with another Tag relies on that, so names must not be erased.
    return &*names.emplace(name).first;
}
}  // namespace

// The static pointer is looked up once, so later default tags skip the lock and the hash.
Tag::Tag() {
    static const std::string* const untagged = InternTag("Untagged");
    name_ = untagged;
}

Tag::Tag(std::string_view name) : name_(InternTag(name)) {}

std::ostream& operator<<(std::ostream& out, const Tag& tag) {
    return out << tag.str();
}

GameObject::GameObject(std::string n) : name(std::move(n)) {
    EngineAccess::SetComponentOwner(&transform_, this);
}

GameObject::~GameObject() {
    transform_.Touch(true);  // a cached position of this object is gone with it
    if (transform_.parent_)
        transform_.AdjustAncestors(-static_cast<int64_t>(transform_.WatchedInSubtree()));
    // Children first (they are owned here), then components in reverse order of adding.
    std::vector<Transform*> kids = transform_.children();
    for (Transform* child : kids) {
        // With the parent cleared, the child's destructor skips the ancestor adjustment, which
        // this object has already made for the whole subtree.
        EngineAccess::SetParentRaw(child, nullptr);
        delete child->gameObject();
    }
    Engine& engine = Engine::Get();
    while (!components_.empty()) {
        Component* c = components_.back().get();
        if (c->IsBehaviour()) {
            auto* b = static_cast<Behaviour*>(c);
            // The engine refers to behaviours by plain pointer, so routines and list entries go
            // before pop_back deletes the component.
            EngineAccess::StopRoutinesOf(engine, b);
            EngineAccess::ForgetBehaviour(engine, b);
        }
        components_.pop_back();
    }
    EngineAccess::ObjectCount(Engine::Get())--;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& e = Engine::Get();
    auto* go = new GameObject(std::move(name));
    // The destructor lowers this count but the constructor does not raise it, so other code that
    // constructs a GameObject must raise it itself.
    EngineAccess::ObjectCount(e)++;
    EngineAccess::RootsOf(e).push_back(go);
    if (parent) go->transform_.SetParent(parent, false);
    return go;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("GameObject.SetLayer: layer " + std::to_string(layer) + " of \"" + name +
                        "\" is outside 0..31");
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    // Under an inactive parent only activeSelf_ changes: the effective state stays false and no
    // hooks run.
    RefreshActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged state ends the walk here, since descendants depend on this object only through
    // it.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& e = Engine::Get();
    if (now)
        EngineAccess::Activated(e, this);
    else
        EngineAccess::Deactivated(e, this);
    // Hooks may reparent children, so walk a snapshot. The snapshots of nested calls share one
    // stack buffer: no allocation once it has grown to the deepest hierarchy seen.
    static std::vector<Transform*> scratch;
    // Indices, because a nested call may reallocate the buffer. With three children this call uses
    // 0..2; a child with two of its own uses 3..4, then trims back to 3.
    const size_t begin = scratch.size();
    scratch.insert(scratch.end(), transform_.children().begin(), transform_.children().end());
    const size_t end = scratch.size();
    for (size_t i = begin; i < end; ++i) {
        Transform* child = scratch[i];
        // A child that a hook moved elsewhere is skipped. The rest get the member rather than
        // `now`, as a hook may have switched this object again.
        if (child->parent() == &transform_)
            child->gameObject()->RefreshActiveInHierarchy(activeInHierarchy_);
    }
    scratch.resize(begin);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    EngineAccess::SetComponentOwner(raw, this);
    components_.push_back(std::move(c));
    Engine& e = Engine::Get();
    if (raw->IsBehaviour()) EngineAccess::Register(e, static_cast<Behaviour*>(raw));
    // While a template builds, activation is queued; on an inactive object the component is
    // attached but not activated here.
    if (EngineAccess::Building(e) > 0) {
        EngineAccess::PendingCreate(e).emplace_back(raw);
    } else if (activeInHierarchy_) {
        EngineAccess::Activate(e, raw);
    }
}

GameObject* GameObject::Find(std::string_view n) {
    GameObject* found = nullptr;
    for (GameObject* root : Engine::Get().Roots()) {
        root->VisitHierarchy(false, [&](const GameObject& go) {
            if (go.name == n) found = const_cast<GameObject*>(&go);
            // Returning false stops the walk at the first match; inactive subtrees are never
            // entered.
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    GameObject* found = nullptr;
    for (GameObject* root : Engine::Get().Roots()) {
        root->VisitHierarchy(false, [&](const GameObject& go) {
            // Compares text instead of interning `t`, so searching for an unknown tag adds nothing
            // to the name table.
            if (go.tag == t) found = const_cast<GameObject*>(&go);
            return found == nullptr;
        });
        if (found) break;
    }
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (GameObject* root : Engine::Get().Roots())
        root->VisitHierarchy(false, [&](const GameObject& go) {
            if (go.tag == t) out.push_back(const_cast<GameObject*>(&go));
            return true;
        });
    return out;
}

}  // namespace engine
