// The engine: owns every scene object, runs the frame, and hosts the services (physics,
// navigation, tweens, scenes, rendering...) that plug into fixed points of the frame.
//
// One frame, in this order:
//   1. services: BeginFrame (input is read);
//   2. OnStart of every behaviour that became active and has not started;
//   3. fixed steps: scaled time accumulates; for every 0.02 s due: OnFixedUpdate of all, then
//      services: FixedStep (the physics world steps and sends contacts);
//   4. OnUpdate of all, then services: Update;
//   5. timed routines and delayed calls that are due resume;
//   6. OnLateUpdate of all, then services: LateUpdate (tweens advance);
//   7. services: Render (skipped when headless, and in the game frames a presented frame runs
//      before its last one);
//   8. end of frame: destroy requests take effect (OnDisable, OnDestroy, references read empty),
//      then services: EndFrame (scene loads take effect).
// Hooks run in creation order. An exception thrown out of a hook, a routine step or a delayed call
// is logged as an error and ends only that call.
//
// Cost: about 4 virtual calls per behaviour per frame while it overrides the hook; a behaviour
// that does not override OnUpdate/OnFixedUpdate/OnLateUpdate drops out of that loop after once.
// A behaviour that is inactive, disabled or not started costs the hook loops one bit each.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

namespace detail {
struct RoutineEntry;
}
class Template;

// A service plugged into the frame. Lower Order runs first within a phase.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual int Order() const { return 0; }
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    // Objects of the old scene are about to go (scene load); drop per-scene state afterwards.
    virtual void OnSceneUnloaded() {}
};

struct EngineSettings {
    bool Headless = true;
};

class Engine {
public:
    // The process-wide engine (created on first use).
    static Engine& Get();
    // Destroys every object, routine and service and resets Time (tests, tools). Registered
    // templates and scenes stay.
    static void Reset(EngineSettings settings = {});

    const EngineSettings& Settings() const { return settings_; }

    // Runs one frame whose unscaled duration is `unscaledDt` seconds, drawn (unless headless).
    void Frame(float unscaledDt) { Frame(unscaledDt, true); }
    // Runs one frame; its render phase runs only when `draw` is set (and the engine is not
    // headless). The application loop runs several game frames per presented frame and draws
    // only the last: what is drawn never changes what happens.
    void Frame(float unscaledDt, bool draw);
    // A presented frame while the game is stopped (paused or held): input is read and the
    // interface answers it (its clicks call their actions), destroy requests and scene loads take
    // effect, and the image is drawn when `draw` is set. No game time passes and no hook, routine
    // or fixed step runs; real time moves on by `realSeconds` (a pop-up's real-time wait counts
    // the pause).
    void HeldFrame(float realSeconds, bool draw);
    // Draws the last frame again (a display faster than the game's frames): the render phase only.
    void Redraw();
    // Whether the frame now running will be drawn: services that prepare what is drawn (poses)
    // do that work only then.
    bool DrawsThisFrame() const { return drawsThisFrame_; }
    // Wall seconds the last render phase took (building what is drawn and handing it over).
    double LastRenderSeconds() const { return lastRenderSeconds_; }
    // Headless runner: `frames` frames of `dt` each.
    void RunFrames(int frames, float dt);
    // Runs frames of `dt` until `seconds` of unscaled time have passed.
    void RunSeconds(float seconds, float dt);

    // Service of type S, created on first use (S must be default-constructible).
    template <class S>
    S& Service() {
        auto it = services_.find(std::type_index(typeid(S)));
        if (it != services_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>();
        S& ref = *s;
        AddService(std::type_index(typeid(S)), std::move(s));
        return ref;
    }
    template <class S>
    S* FindService() {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // Root objects in creation order.
    const std::vector<GameObject*>& Roots() const { return roots_; }
    size_t ObjectCount() const { return objectCount_; }
    size_t BehaviourCount() const;

    // Destroys every root not marked dontDestroyOnLoad (end of frame of a scene load).
    void DestroySceneObjects();

    // Application messages, sent to every active behaviour.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // Runs `fn`, logging an exception as an error instead of letting it escape.
    static void Guard(const char* what, const std::function<void()>& fn);

private:
    friend class EngineAccess;
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    friend void Destroy(Object*, float);
    Engine();
    ~Engine();

    void AddService(std::type_index type, std::unique_ptr<EngineService> s);
    template <class F>
    void ForEachService(const char* what, F&& call);
    void RunStarts();
    void RunFixedSteps();
    void RunRoutines();
    void ProcessDestroys();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void ClearAll();

    // Lifecycle helpers.
    void RegisterBehaviour(Behaviour* b);
    void ActivateComponent(Component* c);  // OnCreate (once) + OnEnable, queue OnStart
    void DeactivateComponent(Component* c);
    void OnObjectActivated(GameObject* go);
    void OnObjectDeactivated(GameObject* go);
    void StopRoutinesOf(Behaviour* b);
    void ForgetBehaviour(Behaviour* b);
    void AddInvocation(Behaviour* b, std::function<void()> fn, float delay, float repeat);

    EngineSettings settings_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
    std::vector<EngineService*> serviceOrder_;   // sorted by Order(), then registration
    std::vector<std::type_index> serviceTypes_;  // registration order
    std::deque<std::vector<EngineService*>> phaseSnapshots_;  // one per nesting depth (stable refs)
    size_t phaseDepth_ = 0;
    std::vector<GameObject*> roots_;
    // Behaviour lists in creation order: [0] every behaviour, [1] OnUpdate, [2] OnFixedUpdate,
    // [3] OnLateUpdate. Removal leaves a nullptr hole. A list is compacted at the end of a frame
    // once its holes reach a quarter of it, so a removal costs O(1) amortised however often
    // objects come and go.
    //
    // Next to each hook list sits one bit per entry: set while the behaviour has started and is
    // active and enabled, i.e. exactly when its hook is to be called. The bits follow every change
    // of those three (RefreshRunning), so a hook walk visits only the behaviours it calls; the
    // inactive pooled objects and switched-off components of a big battle cost one bit each.
    enum ListId { kAll = 0, kUpdate = 1, kFixed = 2, kLate = 3, kHookLists = 4 };
    struct BehaviourList {
        std::vector<Behaviour*> items;
        std::vector<uint64_t> running;  // hook lists only: bit i stands for items[i]
        size_t holes = 0;
    };
    BehaviourList lists_[kHookLists];
    template <class Call>
    void RunHook(ListId list, const char* what, bool Behaviour::*wants, Call&& call);
    void RefreshRunning(Behaviour* b);
    void Vacate(ListId list, size_t index);
    void CompactLists();
    std::vector<Behaviour*> startQueue_;
    // Refs, not pointers: a scene change deletes whole hierarchies at once, and an object queued
    // for destruction may go with them before the queue is processed.
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Object>> destroyBatch_;  // scratch of ProcessDestroys, kept for its capacity
    struct DelayedDestroy {
        Ref<Object> target;
        double at;  // game time
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<detail::RoutineEntry>> routines_;
    std::vector<std::unique_ptr<detail::RoutineEntry>> freeRoutines_;  // finished, for reuse
    struct Invocation {
        Behaviour* owner;
        Ref<Behaviour> alive;
        std::function<void()> fn;
        double at;     // game time
        float repeat;  // <= 0: once
        bool cancelled = false;
    };
    std::vector<Invocation> invocations_;
    size_t objectCount_ = 0;
    int building_ = 0;  // > 0 while a template builds: OnCreate waits for the whole hierarchy
    std::vector<Ref<Component>> pendingCreate_;
    bool inRoutinePhase_ = false;
    bool drawsThisFrame_ = false;
    double lastRenderSeconds_ = 0.0;
    void RenderPhase();
};

}  // namespace engine
