#include "engine/pool/PoolManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Guard.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
constexpr uint32_t kNone = ~0u;
// Delayed returns are compared with accumulated float game time; this keeps a return asked for
// 0.5 s after t from slipping a frame because t + 0.5 rounded up.
constexpr float kDueSlack = 1e-4f;

// Asks for the lines of an object that is about to be worked on. Only a hint: the address may be
// stale, which costs nothing but the fetch.
void PrefetchObject(const GameObject* go) {
    const auto* at = reinterpret_cast<const char*>(go);
    for (size_t line = 0; line < sizeof(GameObject); line += 64) __builtin_prefetch(at + line);
}

bool SurvivesSceneLoad(GameObject* go) {
    Transform* root = go->transform()->root();
    return root && root->gameObject()->dontDestroyOnLoad;
}
}  // namespace

// --- instance index ---

size_t SpawnPool::IdIndex::Home(int64_t id) const {
    // Fibonacci hashing: ids are consecutive, and the high bits of the product spread them.
    const uint64_t h = static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
}

uint32_t SpawnPool::IdIndex::Find(int64_t id) const {
    if (slots_.empty()) return kNone;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(id);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.id == id) return s.index;
        if (s.id == kEmpty) return kNone;
    }
}

void SpawnPool::IdIndex::Insert(int64_t id, uint32_t index) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(id);; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.id == id) {
            s.index = index;
            return;
        }
        if (s.id == kEmpty) {
            s = Slot{id, index};
            ++count_;
            return;
        }
    }
}

void SpawnPool::IdIndex::Erase(int64_t id) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    size_t i = Home(id);
    while (slots_[i].id != id) {
        if (slots_[i].id == kEmpty) return;
        i = (i + 1) & mask;
    }
    // Backward-shift deletion: pull later entries of the probe run into the gap, so no
    // tombstones build up and a miss still stops at the first empty slot.
    for (size_t j = (i + 1) & mask;; j = (j + 1) & mask) {
        if (slots_[j].id == kEmpty) break;
        const size_t home = Home(slots_[j].id);
        // The entry at j may move to i only if its home does not lie cyclically in (i, j].
        const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = Slot{};
    --count_;
}

void SpawnPool::IdIndex::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
    count_ = 0;
    for (const Slot& s : old)
        if (s.id != kEmpty) Insert(s.id, s.index);
}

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
    byId_.Erase(in.id);
    // The slot keeps counting uses: a return still pending for the forgotten instance must not
    // match the use of the next instance built into this slot.
    const uint32_t use = in.use + 1;
    in = Instance{};
    in.use = use;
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
    byId_.Insert(in.id, index);
    return index;
}

uint32_t SpawnPool::TakeFree(uint32_t prefabIndex) {
    std::vector<FreeEntry>& list = prefabs_[prefabIndex].free;
    while (!list.empty()) {
        const uint32_t index = list.back().index;
        list.pop_back();
        Instance& in = instances_[index];
        if (!in.live || in.spawned) continue;
        GameObject* go = in.object.Get();
        if (go && !go->IsDestroyRequested()) {
            // The next spawn of this template takes the next one: fetch its record and its
            // object now, as spawns of a template come in quick succession (a battle's shots).
            if (!list.empty()) {
                __builtin_prefetch(&instances_[list.back().index]);
                PrefetchObject(list.back().object);
            }
            return index;
        }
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
    lastSpawned_ = index;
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
        prefabs_[prefabIndex].free.push_back({index, instances_[index].object.Get()});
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

uint32_t SpawnPool::IndexOf(int64_t id) const {
    // Most returns are asked for by the instance just spawned (its lifetime limit, a flash's
    // short life): that one needs no lookup.
    if (lastSpawned_ < instances_.size() && instances_[lastSpawned_].id == id) return lastSpawned_;
    return byId_.Find(id);
}

SpawnPool::Instance* SpawnPool::FindSpawnable(GameObject* instance, const char* what) {
    if (!instance) {
        Debug::LogError("Pool \"" + name_ + "\": " + what +
                        " was called without an instance; test the reference first");
        return nullptr;
    }
    const uint32_t index = IndexOf(instance->GetInstanceID());
    if (index == kNone || !instances_[index].live) {
        Debug::LogError("Pool \"" + name_ + "\": \"" + instance->name +
                        "\" was not spawned by this pool; destroy it instead, or return it to the "
                        "pool that spawned it");
        return nullptr;
    }
    Instance& in = instances_[index];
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
    Queue(DelayedReturn{index, in->use, Time::time + delaySeconds, requestCounter_++,
                        Ref<Transform>(newParent), newParent != nullptr},
          delaySeconds);
}

void SpawnPool::Queue(DelayedReturn d, float delaySeconds) {
    Lane* lane = nullptr;
    for (Lane& l : lanes_)
        if (l.delay == delaySeconds) {
            lane = &l;
            break;
        }
    if (!lane && lanes_.size() < kMaxLanes) {
        lane = &lanes_.emplace_back();
        lane->delay = delaySeconds;
    }
    // A lane takes only returns due no earlier than its last one (always so while game time
    // moves forward); anything else keeps its place in the shared heap.
    if (lane && (lane->empty() || !(d.at < lane->items.back().at))) {
        if (lane->empty()) {
            lane->items.clear();
            lane->head = 0;
        }
        lane->items.push_back(std::move(d));
        return;
    }
    overflow_.push_back(std::move(d));
    std::push_heap(overflow_.begin(), overflow_.end(), LaterReturn);
}

SpawnPool::Lane* SpawnPool::EarliestLane() {
    Lane* best = nullptr;
    for (Lane& l : lanes_) {
        if (l.empty()) continue;
        if (!best || LaterReturn(best->front(), l.front())) best = &l;
    }
    return best;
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
    prefabs_[instances_[index].prefab].free.push_back({index, go});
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
    for (;;) {
        Lane* lane = EarliestLane();
        const bool fromHeap =
            !overflow_.empty() && (!lane || LaterReturn(lane->front(), overflow_.front()));
        const DelayedReturn* next = fromHeap ? &overflow_.front() : lane ? &lane->front() : nullptr;
        if (!next || !(next->at <= now + kDueSlack)) break;
        if (fromHeap) {
            std::pop_heap(overflow_.begin(), overflow_.end(), LaterReturn);
            if (Current(overflow_.back())) due_.push_back(overflow_.back());
            overflow_.pop_back();
        } else {
            if (Current(*next)) due_.push_back(*next);
            ++lane->head;
            // Spent entries are dropped once they make up most of the lane: amortised constant.
            if (lane->empty()) {
                lane->items.clear();
                lane->head = 0;
            } else if (lane->head * 2 > lane->items.size() && lane->head >= 64) {
                lane->items.erase(lane->items.begin(),
                                  lane->items.begin() + static_cast<std::ptrdiff_t>(lane->head));
                lane->head = 0;
            }
        }
    }
    // An earlier return's OnDespawned may already have returned a later one; test again.
    for (size_t k = 0; k < due_.size(); ++k) {
        // The next one's record and handle were read while collecting: its object is a cheap
        // fetch to start while this one goes back.
        if (k + 1 < due_.size() && due_[k + 1].instance < instances_.size())
            if (const GameObject* next = instances_[due_[k + 1].instance].object.Get())
                PrefetchObject(next);
        const DelayedReturn& d = due_[k];
        if (Current(d)) ReturnNow(d.instance, d.hasParent ? d.parent.Get() : nullptr);
    }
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
        std::erase_if(p.free, [this](const FreeEntry& f) { return !instances_[f.index].live; });
    for (Lane& l : lanes_) {
        l.items.erase(l.items.begin(), l.items.begin() + static_cast<std::ptrdiff_t>(l.head));
        l.head = 0;
        std::erase_if(l.items, [this](const DelayedReturn& d) { return !Current(d); });
    }
    std::erase_if(overflow_, [this](const DelayedReturn& d) { return !Current(d); });
    std::make_heap(overflow_.begin(), overflow_.end(), LaterReturn);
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
            GuardCall("OnSpawned", [b] { b->OnSpawned(); });
        else
            GuardCall("OnDespawned", [b] { b->OnDespawned(); });
    }
    notifyScratch_.resize(begin);
}

// --- queries ---

bool SpawnPool::IsSpawned(const GameObject* instance) const {
    if (!instance) return false;
    const uint32_t index = IndexOf(instance->GetInstanceID());
    if (index == kNone) return false;
    const Instance& in = instances_[index];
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
    for (const FreeEntry& f : p->free) {
        const Instance& in = instances_[f.index];
        if (in.live && !in.spawned && in.object && !in.object->IsDestroyRequested()) ++n;
    }
    return n;
}

int SpawnPool::PendingReturnCount() const {
    int n = 0;
    for (const Lane& l : lanes_)
        for (size_t i = l.head; i < l.items.size(); ++i)
            if (Current(l.items[i])) ++n;
    for (const DelayedReturn& d : overflow_)
        if (Current(d)) ++n;
    return n;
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
