// Component: a piece of an object. Behaviour: a component with an enabled flag and the lifecycle
// hooks the engine calls (see Engine.h for the frame order). Engine components that need the
// hooks (bodies, colliders, agents, renderers) are Behaviours too.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
namespace detail {
struct RoutineEntry;
// The behaviour whose empty default contact hook ran last on this thread. The physics world reads
// it after a hook call to learn which behaviour classes do not handle contacts (most components of
// a unit), and stops offering those contacts. A global, not a flag per behaviour: every component
// would grow by it.
inline thread_local const Behaviour* gDefaultContactHookOf = nullptr;
}  // namespace detail
class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    template <class T>
    T* GetComponent() const;

    virtual bool IsBehaviour() const { return false; }

private:
    friend class GameObject;
    friend class EngineAccess;
    GameObject* gameObject_ = nullptr;
};

class Behaviour : public Component {
public:
    bool IsBehaviour() const final { return true; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // --- lifecycle hooks (see Engine.h for when they run) ---
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnUpdate() { wantsUpdate_ = false; }
    virtual void OnFixedUpdate() { wantsFixedUpdate_ = false; }
    virtual void OnLateUpdate() { wantsLateUpdate_ = false; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) { detail::gDefaultContactHookOf = this; }
    virtual void OnCollisionEnter(const Collision& /*collision*/) {
        detail::gDefaultContactHookOf = this;
    }
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // --- timed routines and delayed calls ---
    // Starts the routine at once; it runs up to its first wait before this returns.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    int RunningRoutineCount() const;
    // Calls `fn` after `delaySeconds` of game time; dropped if this behaviour goes first.
    void Invoke(std::function<void()> fn, float delaySeconds);
    // Calls `fn` after `delaySeconds`, then every `repeatSeconds` (> 0).
    void InvokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    bool IsInvoking() const;

private:
    friend class Engine;
    friend class EngineAccess;
    bool enabled_ = true;
    bool created_ = false;  // OnCreate ran
    bool started_ = false;  // OnStart ran
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool wantsUpdate_ = true, wantsFixedUpdate_ = true, wantsLateUpdate_ = true;
    // Positions in the engine's lists: every behaviour, then those that override OnUpdate,
    // OnFixedUpdate, OnLateUpdate (a behaviour leaves a list the first time its hook turns out
    // to be the empty default).
    uint32_t listIndex_[4] = {0, 0, 0, 0};         // 32 bits: every behaviour carries four
    std::vector<detail::RoutineEntry*> routines_;  // running routines owned by this behaviour
};

}  // namespace engine
