#include "engine/pool/PoolManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
constexpr uint32_t kNone = ~0u;
// Delayed returns are compared with accumulated float game time; this keeps a return asked for
// 0.5 s after t from slipping a frame because t + 0.5 rounded up.
constexpr float kDueSlack = 1e-4f;

bool SurvivesSceneLoad(GameObject* go) {
    Transform* root = go->transform()->root();
    return root && root->gameObject()->dontDestroyOnLoad;
}
}  // namespace

// --- holder ---

Transform* SpawnPool::group() {
    GameObject* g = group_.Get();
    if (!g || g->IsDestroyRequested()) {
        g = GameObject::Create(name_);
        group_ = g;
    }
    return g->transform();
}

// --- prefabs and instances ---

SpawnPool::Prefab* SpawnPool::FindPrefab(const TemplateRecipe* recipe) {
    for (Prefab& p : prefabs_)
        if (p.recipe == recipe) return &p;
    return nullptr;
}

const SpawnPool::Prefab* SpawnPool::FindPrefab(const TemplateRecipe* recipe) const {
    for (const Prefab& p : prefabs_)
        if (p.recipe == recipe) return &p;
    return nullptr;
}

SpawnPool::Prefab& SpawnPool::PrefabFor(const TemplateRecipe* recipe) {
    if (Prefab* p = FindPrefab(recipe)) return *p;
    prefabs_.emplace_back();
    prefabs_.back().recipe = recipe;
    return prefabs_.back();
}

void SpawnPool::Forget(uint32_t index) {
    Instance& in = instances_[index];
    if (!in.live) return;
    byId_.erase(in.id);
    in = Instance{};
    freeSlots_.push_back(index);
}

uint32_t SpawnPool::Build(uint32_t prefabIndex) {
    // Forget spawned instances that other code destroyed, so their slots serve again. A sweep
    // walks every instance, and a pool that grows builds once per new instance: sweeping once the
    // builds since the last sweep reach half the instances then was keeps the walks linear in
    // the builds overall (a battle's shot pool grows to thousands).
    if (++buildsSinceSweep_ * 2 > sweptSize_) {
        for (uint32_t i = 0; i < instances_.size(); ++i)
            if (instances_[i].live && instances_[i].spawned && !instances_[i].object) Forget(i);
        buildsSinceSweep_ = 0;
        sweptSize_ = instances_.size();
    }

    Template t(prefabs_[prefabIndex].recipe);
    GameObject* go = Instantiate(t, group());
    if (!go) return kNone;  // Instantiate logged why
    Prefab& prefab = prefabs_[prefabIndex];
    if (!prefab.poseKnown) {
        prefab.position = go->transform()->localPosition();
        prefab.rotation = go->transform()->localRotation();
        prefab.scale = go->transform()->localScale();
        prefab.poseKnown = true;
    }
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(instances_.size());
        instances_.emplace_back();
    }
    Instance& in = instances_[index];
    in.object = go;
    in.id = go->GetInstanceID();
    in.prefab = prefabIndex;
    in.live = true;
    byId_[in.id] = index;
    return index;
}

uint32_t SpawnPool::TakeFree(uint32_t prefabIndex) {
    std::vector<uint32_t>& list = prefabs_[prefabIndex].free;
    while (!list.empty()) {
        uint32_t index = list.back();
        list.pop_back();
        Instance& in = instances_[index];
        if (!in.live || in.spawned) continue;
        GameObject* go = in.object.Get();
        if (go && !go->IsDestroyRequested()) return index;
        Forget(index);  // destroyed by someone else while it waited
    }
    return kNone;
}

// --- spawning ---

GameObject* SpawnPool::Spawn(const Template& t, const Vector3& position, const Quaternion& rotation,
                             Transform* parent) {
    return SpawnAt(t, false, position, rotation, parent, "Spawn");
}

GameObject* SpawnPool::Spawn(const Template& t, Transform* parent) {
    return SpawnAt(t, true, Vector3(0.0f), Quat::Identity(), parent, "Spawn");
}

GameObject* SpawnPool::SpawnAt(const Template& t, bool ownPose, const Vector3& position,
                               const Quaternion& rotation, Transform* parent, const char* what) {
    if (!t.IsValid()) {
        Debug::LogError(
            "Pool \"" + name_ + "\": " + what +
            " was given an empty template; check the template name it was looked up by");
        return nullptr;
    }
    auto prefabIndex = static_cast<uint32_t>(&PrefabFor(t.recipe()) - prefabs_.data());
    uint32_t index = TakeFree(prefabIndex);
    if (index == kNone) index = Build(prefabIndex);
    if (index == kNone) return nullptr;

    const Prefab& prefab = prefabs_[prefabIndex];
    GameObject* go = instances_[index].object.Get();
    Transform* tr = go->transform();
    tr->SetParent(parent ? parent : group(), false);
    tr->SetLocalScale(prefab.scale);
    if (ownPose) {
        tr->SetLocalPosition(prefab.position);
        tr->SetLocalRotation(prefab.rotation);
    } else {
        tr->SetPositionAndRotation(position, rotation);
    }
    Instance& in = instances_[index];
    in.spawned = true;
    ++in.use;
    if (!go->activeSelf()) go->SetActive(true);
    Notify(go, true);
    return go;
}

void SpawnPool::Preload(const Template& t, int count) {
    if (!t.IsValid()) {
        Debug::LogError("Pool \"" + name_ +
                        "\": Preload was given an empty template; check the template name");
        return;
    }
    auto prefabIndex = static_cast<uint32_t>(&PrefabFor(t.recipe()) - prefabs_.data());
    for (int i = 0; i < count; ++i) {
        uint32_t index = Build(prefabIndex);
        if (index == kNone) return;
        instances_[index].object->SetActive(false);
        prefabs_[prefabIndex].free.push_back(index);
    }
}

Vector3 SpawnPool::TemplatePosition(const Template& t) {
    if (!t.IsValid()) return Vector3(0.0f);
    if (!PrefabFor(t.recipe()).poseKnown) Preload(t, 1);
    return FindPrefab(t.recipe())->position;
}

Quaternion SpawnPool::TemplateRotation(const Template& t) {
    if (!t.IsValid()) return Quat::Identity();
    if (!PrefabFor(t.recipe()).poseKnown) Preload(t, 1);
    return FindPrefab(t.recipe())->rotation;
}

// --- returning ---

SpawnPool::Instance* SpawnPool::FindSpawnable(GameObject* instance, const char* what) {
    if (!instance) {
        Debug::LogError("Pool \"" + name_ + "\": " + what +
                        " was called without an instance; test the reference first");
        return nullptr;
    }
    auto it = byId_.find(instance->GetInstanceID());
    if (it == byId_.end() || !instances_[it->second].live) {
        Debug::LogError("Pool \"" + name_ + "\": \"" + instance->name +
                        "\" was not spawned by this pool; destroy it instead, or return it to the "
                        "pool that spawned it");
        return nullptr;
    }
    Instance& in = instances_[it->second];
    return in.spawned ? &in : nullptr;  // already back: a repeated return is normal
}

void SpawnPool::Despawn(GameObject* instance) {
    Despawn(instance, 0.0f, nullptr);
}

void SpawnPool::Despawn(GameObject* instance, float delaySeconds) {
    Despawn(instance, delaySeconds, nullptr);
}

void SpawnPool::Despawn(GameObject* instance, Transform* newParent) {
    Despawn(instance, 0.0f, newParent);
}

void SpawnPool::Despawn(GameObject* instance, float delaySeconds, Transform* newParent) {
    Instance* in = FindSpawnable(instance, "Despawn");
    if (!in) return;
    auto index = static_cast<uint32_t>(in - instances_.data());
    if (!(delaySeconds > 0.0f)) {
        ReturnNow(index, newParent);
        return;
    }
    delayed_.push_back(DelayedReturn{index, in->use, Time::time + delaySeconds, requestCounter_++,
                                     Ref<Transform>(newParent), newParent != nullptr});
    std::push_heap(delayed_.begin(), delayed_.end(), LaterReturn);
}

void SpawnPool::ReturnNow(uint32_t index, Transform* newParent) {
    Instance& in = instances_[index];
    GameObject* go = in.object.Get();
    if (!go) {
        Forget(index);
        return;
    }
    // Mark it back first: a return requested from OnDespawned is then a harmless repeat, and the
    // new use number drops every delayed return still pending for the old use.
    in.spawned = false;
    ++in.use;
    Notify(go, false);  // may spawn or return others: `in` may move
    go->SetActive(false);
    go->transform()->SetParent(newParent ? newParent : group(), true);
    prefabs_[instances_[index].prefab].free.push_back(index);
}

bool SpawnPool::Current(const DelayedReturn& d) const {
    if (d.instance >= instances_.size()) return false;
    const Instance& in = instances_[d.instance];
    return in.live && in.spawned && in.use == d.use && in.object;
}

void SpawnPool::RunDueReturns(float now) {
    // The pending returns are a heap on (time, request order): a frame looks only at those that
    // are due, not at every return still waiting. All due ones are taken out before any runs, so
    // a return asked for by an OnDespawned waits for the next frame. A return whose use is over
    // is dropped when its time comes.
    due_.clear();
    while (!delayed_.empty() && delayed_.front().at <= now + kDueSlack) {
        std::pop_heap(delayed_.begin(), delayed_.end(), LaterReturn);
        if (Current(delayed_.back())) due_.push_back(delayed_.back());
        delayed_.pop_back();
    }
    // An earlier return's OnDespawned may already have returned a later one; test again.
    for (const DelayedReturn& d : due_)
        if (Current(d)) ReturnNow(d.instance, d.hasParent ? d.parent.Get() : nullptr);
    due_.clear();
}

void SpawnPool::DropSceneInstances() {
    for (uint32_t i = 0; i < instances_.size(); ++i) {
        Instance& in = instances_[i];
        if (!in.live) continue;
        GameObject* go = in.object.Get();
        if (!go || !SurvivesSceneLoad(go)) Forget(i);
    }
    for (Prefab& p : prefabs_)
        std::erase_if(p.free, [this](uint32_t i) { return !instances_[i].live; });
    std::erase_if(delayed_, [this](const DelayedReturn& d) { return !Current(d); });
    std::make_heap(delayed_.begin(), delayed_.end(), LaterReturn);
}

void SpawnPool::Notify(GameObject* root, bool spawned) {
    // Collect first: a hook may reparent or spawn, which would upset a walk of the hierarchy.
    // Nested notifications append after this one's entries and cut back to where they began.
    size_t begin = notifyScratch_.size();
    root->VisitHierarchy(false, [this](const GameObject& g) {
        for (const auto& c : g.components())
            if (c->IsBehaviour()) notifyScratch_.push_back(static_cast<Behaviour*>(c.get()));
        return true;
    });
    size_t end = notifyScratch_.size();
    for (size_t i = begin; i < end; ++i) {
        Behaviour* b = notifyScratch_[i];
        if (spawned)
            Engine::Guard("OnSpawned", [b] { b->OnSpawned(); });
        else
            Engine::Guard("OnDespawned", [b] { b->OnDespawned(); });
    }
    notifyScratch_.resize(begin);
}

// --- queries ---

bool SpawnPool::IsSpawned(const GameObject* instance) const {
    if (!instance) return false;
    auto it = byId_.find(instance->GetInstanceID());
    if (it == byId_.end()) return false;
    const Instance& in = instances_[it->second];
    return in.live && in.spawned && in.object;
}

int SpawnPool::SpawnedCount() const {
    int n = 0;
    for (const Instance& in : instances_)
        if (in.live && in.spawned && in.object) ++n;
    return n;
}

int SpawnPool::AvailableCount(const Template& t) const {
    const Prefab* p = t.IsValid() ? FindPrefab(t.recipe()) : nullptr;
    if (!p) return 0;
    int n = 0;
    for (uint32_t i : p->free) {
        const Instance& in = instances_[i];
        if (in.live && !in.spawned && in.object && !in.object->IsDestroyRequested()) ++n;
    }
    return n;
}

int SpawnPool::PendingReturnCount() const {
    return static_cast<int>(std::count_if(delayed_.begin(), delayed_.end(),
                                          [this](const DelayedReturn& d) { return Current(d); }));
}

// --- the service ---

SpawnPool& PoolManager::Pools(std::string_view name) {
    PoolManager& pm = Engine::Get().Service<PoolManager>();
    for (const auto& p : pm.pools_)
        if (p->name() == name) return *p;
    pm.pools_.push_back(std::make_unique<SpawnPool>(std::string(name)));
    return *pm.pools_.back();
}

SpawnPool* PoolManager::Find(std::string_view name) {
    PoolManager* pm = Engine::Get().FindService<PoolManager>();
    if (!pm) return nullptr;
    for (const auto& p : pm->pools_)
        if (p->name() == name) return p.get();
    return nullptr;
}

void PoolManager::Update() {
    for (size_t i = 0; i < pools_.size(); ++i) pools_[i]->RunDueReturns(Time::time);
}

void PoolManager::OnSceneUnloaded() {
    for (const auto& p : pools_) p->DropSceneInstances();
}

}  // namespace engine
