// Engine-internal: the one friend of the object classes through which engine code reaches their
// private state. Not for game code.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/RoutineInternal.h"

namespace engine {

class EngineAccess {
public:
    static void MarkDestroyRequested(Object* o) { o->MarkDestroyRequested(); }
    static std::vector<Transform*>& Children(Transform* t) { return t->children_; }
    static void SetParentRaw(Transform* t, Transform* p) { t->parent_ = p; }
    // Before a subtree leaves its parent without SetParent: its watched transforms leave the
    // ancestors' counts.
    static void ForgetWatchedAbove(Transform* t) {
        t->AdjustAncestors(-static_cast<int64_t>(t->WatchedInSubtree()));
    }
    static std::vector<std::unique_ptr<detail::RoutineEntry>>& Routines(Engine& e) {
        return e.routines_;
    }
    // A cleared routine record: reused from the free list, or new when the list is empty.
    static std::unique_ptr<detail::RoutineEntry> TakeRoutineRecord(Engine& e) {
        if (e.freeRoutines_.empty()) return std::make_unique<detail::RoutineEntry>();
        std::unique_ptr<detail::RoutineEntry> r = std::move(e.freeRoutines_.back());
        e.freeRoutines_.pop_back();
        *r = detail::RoutineEntry{};
        return r;
    }
    static void SetComponentOwner(Component* c, GameObject* go) { c->gameObject_ = go; }
    static size_t& ObjectCount(Engine& e) { return e.objectCount_; }
    static std::vector<GameObject*>& RootsOf(Engine& e) { return e.roots_; }
    static Engine& Get() { return Engine::Get(); }
    static int Building(Engine& e) { return e.building_; }
    static int& BuildingRef(Engine& e) { return e.building_; }
    static std::vector<Ref<Component>>& PendingCreate(Engine& e) { return e.pendingCreate_; }
    static void Register(Engine& e, Behaviour* b) { e.RegisterBehaviour(b); }
    static void Activate(Engine& e, Component* c) { e.ActivateComponent(c); }
    static void Deactivate(Engine& e, Component* c) { e.DeactivateComponent(c); }
    // After `enabled` changed: the hook loops follow the behaviour's state.
    static void RefreshRunning(Engine& e, Behaviour* b) { e.RefreshRunning(b); }
    static void Activated(Engine& e, GameObject* go) { e.OnObjectActivated(go); }
    static void Deactivated(Engine& e, GameObject* go) { e.OnObjectDeactivated(go); }
    static void ForgetBehaviour(Engine& e, Behaviour* b) { e.ForgetBehaviour(b); }
    static void StopRoutinesOf(Engine& e, Behaviour* b) { e.StopRoutinesOf(b); }
    static std::vector<detail::RoutineEntry*>& OwnedRoutines(Behaviour* b) { return b->routines_; }
    static void AddInvocation(Engine& e, Behaviour* b, std::function<void()> fn, float delay,
                              float repeat) {
        e.AddInvocation(b, std::move(fn), delay, repeat);
    }
    static void CancelInvocations(Engine& e, const Behaviour* b) {
        for (auto& inv : e.invocations_)
            if (inv.owner == b) inv.cancelled = true;
    }
    static bool HasInvocations(Engine& e, const Behaviour* b) {
        for (auto& inv : e.invocations_)
            if (inv.owner == b && !inv.cancelled) return true;
        return false;
    }
};

}  // namespace engine
