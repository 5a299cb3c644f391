#include "engine/core/Engine.h"

#include "engine/core/Parallel.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <exception>

#include "engine/core/Debug.h"
#include "engine/core/EngineAccess.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Guard.h"
#include "engine/core/Memory.h"
#include "engine/core/Parallel.h"
#include "engine/core/RoutineInternal.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// How many behaviours ahead a hook walk fetches (see RunHook).
constexpr int kHookAhead = 4;
// A behaviour's list index once it has left that list: past the end of any list.
constexpr uint32_t kNotListed = UINT32_MAX;
// Game and real time are summed in double so that long runs and many small frames do not drift
// (240 frames of 1/300 s must come to 0.8 s, not 0.79999).
double gGameTime = 0.0;
double gRealTime = 0.0;
double gFixedAccumulator = 0.0;
Engine* gEngine = nullptr;
}  // namespace

namespace detail {
double GameTimeNow() {
    return gGameTime;
}
double RealTimeNow() {
    return gRealTime;
}
}  // namespace detail

void Engine::Guard(const char* what, const std::function<void()>& fn) {
    GuardCall(what, fn);
}

Engine& Engine::Get() {
    if (!gEngine) gEngine = new Engine();
    return *gEngine;
}

Engine::Engine() = default;
Engine::~Engine() = default;

void Engine::Reset(EngineSettings settings) {
    Engine& e = Get();
    e.ClearAll();
    ReleaseFreeMemory();
    e.settings_ = settings;
    Time::ResetForTests();
    FrameClock::Main().Reset();
    gGameTime = gRealTime = gFixedAccumulator = 0.0;
}

void Engine::ClearAll() {
    // Objects first (their components free service handles), then routines, then services in
    // reverse order of creation. Destroy hooks may create objects; those go too.
    for (int guard = 0; !roots_.empty() && guard < 1000000; ++guard) DestroyNow(roots_.front());
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    freeRoutines_.clear();
    invocations_.clear();
    delayedDestroys_.clear();
    destroyQueue_.clear();
    startQueue_.clear();
    pendingCreate_.clear();
    for (BehaviourList& list : lists_) list = {};
    serviceOrder_.clear();
    while (!serviceTypes_.empty()) {
        services_.erase(serviceTypes_.back());
        serviceTypes_.pop_back();
    }
    building_ = 0;
}

template <class F>
void Engine::ForEachService(const char* what, F&& call) {
    // A phase walks a snapshot: a service created inside a phase (the first canvas of a scene
    // built in EndFrame) joins from the next phase on. The snapshot buffer is reused per depth.
    if (phaseDepth_ >= phaseSnapshots_.size()) phaseSnapshots_.emplace_back();
    std::vector<EngineService*>& snapshot = phaseSnapshots_[phaseDepth_++];
    snapshot.assign(serviceOrder_.begin(), serviceOrder_.end());
    for (EngineService* s : snapshot) GuardCall(what, [&] { call(s); });
    snapshot.clear();
    --phaseDepth_;
}

void Engine::AddService(std::type_index type, std::unique_ptr<EngineService> s) {
    EngineService* raw = s.get();
    services_.emplace(type, std::move(s));
    serviceTypes_.push_back(type);
    auto pos = std::upper_bound(
        serviceOrder_.begin(), serviceOrder_.end(), raw,
        [](EngineService* a, EngineService* b) { return a->Order() < b->Order(); });
    serviceOrder_.insert(pos, raw);
}

size_t Engine::BehaviourCount() const {
    return lists_[kAll].items.size() - lists_[kAll].holes;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Engine::RegisterBehaviour(Behaviour* b) {
    for (int l = 0; l < kHookLists; ++l) {
        BehaviourList& list = lists_[l];
        b->listIndex_[l] = list.items.size();
        if (l != kAll && list.items.size() % 64 == 0) list.running.push_back(0);
        list.items.push_back(b);  // not started yet: its bit stays clear
    }
}

void Engine::RefreshRunning(Behaviour* b) {
    const bool on = b->started_ && b->isActiveAndEnabled();
    for (int l = kUpdate; l < kHookLists; ++l) {
        BehaviourList& list = lists_[l];
        const size_t i = b->listIndex_[l];
        if (i >= list.items.size() || list.items[i] != b) continue;  // left this list
        const uint64_t mask = uint64_t{1} << (i % 64);
        if (on)
            list.running[i / 64] |= mask;
        else
            list.running[i / 64] &= ~mask;
    }
}

void Engine::Vacate(ListId id, size_t i) {
    BehaviourList& list = lists_[id];
    // The behaviour's index reads "in no list" from now on, so RefreshRunning (every activation
    // of a pooled object) skips the lists it left without reading an entry far off in them.
    if (Behaviour* b = list.items[i]) b->listIndex_[id] = kNotListed;
    list.items[i] = nullptr;
    if (id != kAll) list.running[i / 64] &= ~(uint64_t{1} << (i % 64));
    ++list.holes;
}

void Engine::ActivateComponent(Component* c) {
    if (!c->IsBehaviour()) return;
    auto* b = static_cast<Behaviour*>(c);
    GameObject* go = b->gameObject();
    if (!b->created_) {
        b->created_ = true;
        GuardCall("OnCreate", [&] { b->OnCreate(); });
    }
    if (b->enabled_ && go->activeInHierarchy() && !b->enabledCalled_ && !b->IsDestroyRequested()) {
        b->enabledCalled_ = true;
        GuardCall("OnEnable", [&] { b->OnEnable(); });
        if (!b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            startQueue_.push_back(b);
        }
    }
}

void Engine::DeactivateComponent(Component* c) {
    if (!c->IsBehaviour()) return;
    auto* b = static_cast<Behaviour*>(c);
    if (b->enabledCalled_) {
        b->enabledCalled_ = false;
        GuardCall("OnDisable", [&] { b->OnDisable(); });
    }
}

void Engine::OnObjectActivated(GameObject* go) {
    const auto& comps = go->components_;
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i]->IsBehaviour()) RefreshRunning(static_cast<Behaviour*>(comps[i].get()));
    if (building_ > 0) return;  // the template flush activates everything once built
    for (size_t i = 0; i < comps.size(); ++i) ActivateComponent(comps[i].get());
}

void Engine::OnObjectDeactivated(GameObject* go) {
    const auto& comps = go->components_;
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i]->IsBehaviour()) RefreshRunning(static_cast<Behaviour*>(comps[i].get()));
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        DeactivateComponent(c);
        if (c->IsBehaviour()) StopRoutinesOf(static_cast<Behaviour*>(c));
    }
}

void Engine::StopRoutinesOf(Behaviour* b) {
    // Cancelling takes the entry out of the owner's list.
    while (!b->routines_.empty()) detail::CancelRoutineEntry(b->routines_.back());
}

void Engine::ForgetBehaviour(Behaviour* b) {
    for (int l = 0; l < kHookLists; ++l) {
        const size_t i = b->listIndex_[l];
        if (i < lists_[l].items.size() && lists_[l].items[i] == b) Vacate(ListId(l), i);
    }
    if (b->startQueued_)
        std::replace(startQueue_.begin(), startQueue_.end(), b, static_cast<Behaviour*>(nullptr));
}

void Engine::AddInvocation(Behaviour* b, std::function<void()> fn, float delay, float repeat) {
    invocations_.push_back(
        Invocation{b, Ref<Behaviour>(b), std::move(fn), gGameTime + std::max(0.0f, delay), repeat});
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Destroy(Object* target, float delaySeconds) {
    if (!target) return;
    Engine& e = Engine::Get();
    if (delaySeconds > 0.0f) {
        e.delayedDestroys_.push_back({Ref<Object>(target), gGameTime + delaySeconds});
        return;
    }
    if (target->IsDestroyRequested()) return;
    EngineAccess::MarkDestroyRequested(target);
    e.destroyQueue_.push_back(target);
}

void DontDestroyOnLoad(GameObject* go) {
    if (go) go->transform()->root()->gameObject()->dontDestroyOnLoad = true;
}

void Engine::ProcessDestroys() {
    // Destroy hooks may request more destroys; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>>& batch = destroyBatch_;
        batch.swap(destroyQueue_);
        destroyQueue_.clear();
        for (const Ref<Object>& r : batch) {
            Object* o = r.Get();
            if (!o) continue;  // went with an ancestor already
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
        batch.clear();
    }
}

void Engine::DestroyNow(GameObject* root) {
    std::vector<GameObject*> all;
    root->VisitHierarchy(true, [&](const GameObject& go) {
        all.push_back(const_cast<GameObject*>(&go));
        return true;
    });
    for (GameObject* go : all) {
        EngineAccess::MarkDestroyRequested(go);
        OnObjectDeactivated(go);
    }
    for (GameObject* go : all)
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->IsBehaviour() && static_cast<Behaviour*>(c)->created_)
                GuardCall("OnDestroy", [&] { static_cast<Behaviour*>(c)->OnDestroy(); });
        }
    if (Transform* p = root->transform()->parent()) {
        auto& list = EngineAccess::Children(p);
        list.erase(std::remove(list.begin(), list.end(), root->transform()), list.end());
        EngineAccess::ForgetWatchedAbove(root->transform());
        EngineAccess::SetParentRaw(root->transform(), nullptr);
    } else {
        // Each object is a root at most once; the newest roots are the likeliest to go, except
        // when a reset or a scene unload takes them all, oldest first (a search from the back
        // would walk the whole list for each).
        if (!roots_.empty() && roots_.front() == root) {
            roots_.erase(roots_.begin());
        } else {
            auto it = std::find(roots_.rbegin(), roots_.rend(), root);
            if (it != roots_.rend()) roots_.erase(std::next(it).base());
        }
    }
    delete root;
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (!go) return;
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogError(
            "Destroy: a Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    if (c->IsBehaviour()) {
        auto* b = static_cast<Behaviour*>(c);
        DeactivateComponent(b);
        StopRoutinesOf(b);
        if (b->created_) GuardCall("OnDestroy", [&] { b->OnDestroy(); });
        ForgetBehaviour(b);
    }
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);  // deletes the component
}

void Engine::DestroySceneObjects() {
    // A new scene starts at real time, whatever speed or pause the old one was left in.
    FrameClock::Main().Reset();
    ForEachService("OnSceneUnloaded", [](EngineService* s) { s->OnSceneUnloaded(); });
    std::vector<GameObject*> roots = roots_;
    for (GameObject* go : roots)
        if (!go->dontDestroyOnLoad) DestroyNow(go);
    ReleaseFreeMemory();
}

// ---------------------------------------------------------------------------------------------
// The frame

void Engine::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Frame(dt);
}

void Engine::RunSeconds(float seconds, float dt) {
    double end = gRealTime + seconds - dt * 0.5;
    while (gRealTime < end) Frame(dt);
}

void Engine::Frame(float unscaledDt, bool draw) {
    if (unscaledDt < 0.0f) unscaledDt = 0.0f;
    drawsThisFrame_ = draw && !settings_.Headless;
    double counted = std::min(unscaledDt, Time::maximumDeltaTime);
    double scaled = counted * std::max(0.0f, Time::timeScale);
    gGameTime += scaled;
    gRealTime += unscaledDt;
    Time::frameCount++;
    Time::unscaledDeltaTime = unscaledDt;
    Time::deltaTime = static_cast<float>(scaled);
    Time::time = static_cast<float>(gGameTime);
    Time::unscaledTime = static_cast<float>(gRealTime);
    Time::realtimeSinceStartup = Time::unscaledTime;

    // 1. Input.
    ForEachService("BeginFrame", [](EngineService* s) { s->BeginFrame(); });
    // 2. Start.
    RunStarts();
    // 3. Fixed steps.
    gFixedAccumulator += scaled;
    RunFixedSteps();
    // 4. Update.
    RunHook(kUpdate, "OnUpdate", &Behaviour::wantsUpdate_, [](Behaviour* b) { b->OnUpdate(); });
    ForEachService("Update", [](EngineService* s) { s->Update(); });
    // 5. Routines and delayed calls.
    RunRoutines();
    // 6. Late update, tweens.
    RunHook(kLate, "OnLateUpdate", &Behaviour::wantsLateUpdate_,
            [](Behaviour* b) { b->OnLateUpdate(); });
    ForEachService("LateUpdate", [](EngineService* s) { s->LateUpdate(); });
    // 7. Render.
    if (drawsThisFrame_) RenderPhase();
    drawsThisFrame_ = false;
    // 8. End of frame.
    ProcessDestroys();
    ForEachService("EndFrame", [](EngineService* s) { s->EndFrame(); });
    ProcessDestroys();
    CompactLists();
}

void Engine::HeldFrame(float realSeconds, bool draw) {
    gRealTime += std::max(0.0f, realSeconds);
    Time::unscaledDeltaTime = std::max(0.0f, realSeconds);
    Time::deltaTime = 0.0f;
    Time::unscaledTime = static_cast<float>(gRealTime);
    Time::realtimeSinceStartup = Time::unscaledTime;
    ForEachService("BeginFrame", [](EngineService* s) { s->BeginFrame(); });
    if (draw && !settings_.Headless) Redraw();
    ProcessDestroys();
    ForEachService("EndFrame", [](EngineService* s) { s->EndFrame(); });
    ProcessDestroys();
    CompactLists();
}

void Engine::Redraw() {
    if (settings_.Headless) return;
    drawsThisFrame_ = true;
    RenderPhase();
    drawsThisFrame_ = false;
}

void Engine::RenderPhase() {
    const auto start = std::chrono::steady_clock::now();
    ForEachService("Render", [](EngineService* s) { s->Render(); });
    lastRenderSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class Call>
void Engine::RunHook(ListId id, const char* what, bool Behaviour::*wants, Call&& call) {
    // Visits the set bits in index order. A hook may create behaviours (appended; not started, so
    // they wait for the next frame), destroy or switch off others (their bits clear) or switch
    // on later ones (their bits set: called in this walk, as they come after this one), so each
    // word is read again after every call and the vectors are indexed afresh.
    BehaviourList& list = lists_[id];
    // A second cursor runs kHookAhead set bits ahead of the walk and hints at the behaviour it
    // meets (vtable pointer, hook flags, first fields). It changes nothing: the bits may change
    // under it, so it reads the vectors afresh, and a stale entry it meets costs only the hint.
    size_t aheadWord = 0;
    uint64_t aheadDue = list.running.empty() ? 0 : list.running[0];
    auto fetchAhead = [&list, &aheadWord, &aheadDue] {
        while (aheadDue == 0) {
            if (++aheadWord >= list.running.size()) return;
            aheadDue = list.running[aheadWord];
        }
        const size_t j = aheadWord * 64 + static_cast<size_t>(std::countr_zero(aheadDue));
        aheadDue &= aheadDue - 1;
        if (j < list.items.size())
            if (const Behaviour* b = list.items[j]) {
                __builtin_prefetch(b);
                __builtin_prefetch(reinterpret_cast<const char*>(b) + 64);
            }
    };
    for (int k = 0; k < kHookAhead; ++k) fetchAhead();
    for (size_t w = 0; w < list.running.size(); ++w) {
        uint64_t due = list.running[w];
        while (due != 0) {
            const int bit = std::countr_zero(due);
            const size_t i = w * 64 + static_cast<size_t>(bit);
            Behaviour* b = list.items[i];
            assert(b && b->started_ && b->isActiveAndEnabled());
            fetchAhead();
            GuardCall(what, [&] { call(b); });
            // The hook is the empty default: never call it again.
            if (!(b->*wants) && list.items[i] == b) Vacate(id, i);
            due = bit == 63 ? 0 : list.running[w] & (~uint64_t{0} << (bit + 1));
        }
    }
}

void Engine::CompactLists() {
    for (int l = 0; l < kHookLists; ++l) {
        BehaviourList& list = lists_[l];
        if (list.holes == 0 || list.holes * 4 < list.items.size()) continue;
        const bool hook = l != kAll;
        size_t w = 0;
        for (size_t i = 0; i < list.items.size(); ++i) {
            Behaviour* b = list.items[i];
            if (!b) continue;
            if (hook) {
                const bool on = (list.running[i / 64] >> (i % 64)) & 1u;
                // w <= i: the word of w is rewritten only after bit i was read.
                const uint64_t mask = uint64_t{1} << (w % 64);
                if (on)
                    list.running[w / 64] |= mask;
                else
                    list.running[w / 64] &= ~mask;
            }
            b->listIndex_[l] = w;
            list.items[w++] = b;
        }
        list.items.resize(w);
        if (hook) {
            list.running.resize((w + 63) / 64);
            if (w % 64 != 0) list.running.back() &= (uint64_t{1} << (w % 64)) - 1;
        }
        list.holes = 0;
    }
}

void Engine::RunStarts() {
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b) continue;
        b->startQueued_ = false;
        if (b->started_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        RefreshRunning(b);
        GuardCall("OnStart", [&] { b->OnStart(); });
    }
    startQueue_.clear();
}

void Engine::RunFixedSteps() {
    const double step = Time::fixedDeltaTime > 0.0f ? Time::fixedDeltaTime : 0.02;
    const float frameDelta = Time::deltaTime;
    while (gFixedAccumulator + 1e-9 >= step) {
        gFixedAccumulator -= step;
        Time::fixedTime += static_cast<float>(step);
        Time::inFixedTimeStep = true;
        Time::deltaTime = static_cast<float>(step);
        RunHook(kFixed, "OnFixedUpdate", &Behaviour::wantsFixedUpdate_,
                [](Behaviour* b) { b->OnFixedUpdate(); });
        ForEachService("FixedStep",
                       [step](EngineService* s) { s->FixedStep(static_cast<float>(step)); });
        // Work a service handed to a worker for this step finishes before the step ends.
        Parallel::JoinStepJobs();
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
    }
    if (gFixedAccumulator < 0.0) gFixedAccumulator = 0.0;
}

namespace {
bool IsDue(const detail::RoutineEntry& e) {
    if (e.suspendedFrame >= Time::frameCount) return false;  // never in the frame it began waiting
    switch (e.kind) {
        case detail::WaitKind::NextFrame:
            return true;
        case detail::WaitKind::GameTime:
            return gGameTime + 1e-7 >= e.resumeAt;
        case detail::WaitKind::RealTime:
            return gRealTime + 1e-7 >= e.resumeAt;
        case detail::WaitKind::Until: {
            bool ok = false;
            GuardCall("WaitUntil", [&] { ok = !e.predicate || e.predicate(); });
            return ok;
        }
        default:
            return false;
    }
}
}  // namespace

void Engine::RunRoutines() {
    inRoutinePhase_ = true;
    // Delayed destroys.
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (gGameTime + 1e-7 >= delayedDestroys_[i].at) {
            Ref<Object> target = delayedDestroys_[i].target;
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            Destroy(target.Get());
        } else {
            ++i;
        }
    }
    // Delayed calls.
    for (size_t i = 0; i < invocations_.size(); ++i) {
        Invocation& inv = invocations_[i];
        if (inv.cancelled || !inv.alive) {
            inv.cancelled = true;
            continue;
        }
        if (gGameTime + 1e-7 < inv.at) continue;
        std::function<void()> fn = inv.fn;  // the call may add invocations (and move this one)
        if (inv.repeat > 0.0f)
            inv.at += inv.repeat;
        else
            inv.cancelled = true;
        GuardCall("Invoke", fn);
    }
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled; });
    // Routines.
    // One pass over every routine in start order; the record a few turns ahead is hinted.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (i + kAhead < routines_.size()) __builtin_prefetch(routines_[i + kAhead].get());
        detail::RoutineEntry* e = routines_[i].get();
        if (e->cancelled || e->running || e->kind == detail::WaitKind::Done) continue;
        if (!IsDue(*e)) continue;
        e->kind = detail::WaitKind::Running;
        detail::ResumeRoutineEntry(e);
    }
    // Finished records go back to the free list: starting a routine allocates nothing once warm.
    size_t w = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        std::unique_ptr<detail::RoutineEntry>& e = routines_[i];
        if (!e->running && (e->cancelled || e->kind == detail::WaitKind::Done)) {
            if (e->handle) e->handle.destroy();
            freeRoutines_.push_back(std::move(e));
        } else {
            if (w != i) routines_[w] = std::move(e);
            ++w;
        }
    }
    routines_.resize(w);
    inRoutinePhase_ = false;
}

void Engine::SendApplicationPause(bool paused) {
    for (size_t i = 0; i < lists_[kAll].items.size(); ++i) {
        Behaviour* b = lists_[kAll].items[i];
        if (b && b->isActiveAndEnabled())
            GuardCall("OnApplicationPause", [&] { b->OnApplicationPause(paused); });
    }
}

void Engine::SendApplicationQuit() {
    for (size_t i = 0; i < lists_[kAll].items.size(); ++i) {
        Behaviour* b = lists_[kAll].items[i];
        if (b && b->isActiveAndEnabled())
            GuardCall("OnApplicationQuit", [&] { b->OnApplicationQuit(); });
    }
}

// ---------------------------------------------------------------------------------------------
// Routines

namespace detail {

RoutineEntry* StartRoutineEntry(Behaviour* owner, Routine::Handle h, RoutineEntry* parent) {
    if (!h) return nullptr;
    Engine& engine = Engine::Get();
    std::unique_ptr<RoutineEntry> entry = EngineAccess::TakeRoutineRecord(engine);
    entry->handle = h;
    entry->owner = owner;
    entry->parent = parent;
    h.promise().entry = entry.get();
    RoutineEntry* raw = entry.get();
    if (owner) {
        auto& owned = EngineAccess::OwnedRoutines(owner);
        raw->ownerSlot = owned.size();
        owned.push_back(raw);
    }
    EngineAccess::Routines(engine).push_back(std::move(entry));
    ResumeRoutineEntry(raw);
    return raw->kind == WaitKind::Done || raw->cancelled ? nullptr : raw;
}

void ResumeRoutineEntry(RoutineEntry* e) {
    e->running = true;
    e->handle.resume();
    e->running = false;
    if (e->handle.done()) {
        if (e->handle.promise().error) {
            try {
                std::rethrow_exception(e->handle.promise().error);
            } catch (const std::exception& ex) {
                Debug::LogError(std::string("Routine: ") + ex.what());
            } catch (...) {
                Debug::LogError("Routine: unknown exception");
            }
        }
        e->handle.destroy();
        e->handle = {};
        e->kind = WaitKind::Done;
        DetachFromOwner(e);
        RoutineEntry* parent = e->parent;
        e->parent = nullptr;
        if (parent && !parent->cancelled && !parent->running && parent->kind == WaitKind::Child) {
            parent->kind = WaitKind::Running;
            ResumeRoutineEntry(parent);
        }
        return;
    }
    if (e->cancelled) {
        e->handle.destroy();
        e->handle = {};
        e->kind = WaitKind::Done;
    }
}

void DetachFromOwner(RoutineEntry* e) {
    if (!e->owner) return;
    auto& owned = EngineAccess::OwnedRoutines(e->owner);
    if (e->ownerSlot < owned.size() && owned[e->ownerSlot] == e) {
        owned[e->ownerSlot] = owned.back();
        owned[e->ownerSlot]->ownerSlot = e->ownerSlot;
        owned.pop_back();
    }
    e->owner = nullptr;
}

void CancelRoutineEntry(RoutineEntry* e) {
    e->cancelled = true;
    DetachFromOwner(e);
    if (!e->running && e->handle) {
        e->handle.destroy();
        e->handle = {};
        e->kind = WaitKind::Done;
    }
}

}  // namespace detail

}  // namespace engine
