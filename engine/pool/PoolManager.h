// Named object pools. Shots, effects and damage numbers are taken from a pool and given back
// instead of being built and destroyed per use:
//
//   SpawnPool& pool = PoolManager::Pools("Projectiles");
//   GameObject* shot = pool.Spawn(bullet, muzzle->position(), muzzle->rotation());
//   pool.Despawn(shot, 2.0f);  // back in 2 s of game time, unless it came back sooner
//
// Spawning takes a returned instance of that template when there is one (or builds a new one),
// puts it under the parent (the pool's holder object when none is given), places it, restores the
// template's own scale, activates it and sends OnSpawned to the behaviours of its active objects.
// Despawning sends OnDespawned, deactivates it and puts it under the holder (or the parent given).
// Each spawn starts a new "use" of the instance: a delayed return belongs to the use that asked
// for it, so it is dropped once that instance has been returned and never hits a later use. Of
// several pending returns of one use, the first that comes due returns it. A second return of an
// instance that is already back is normal and ignored.
//
// Lifetime: a SpawnPool lives until Engine::Reset; its holder object and instances belong to the
// current scene and go with it on a scene load (unless the holder is marked dontDestroyOnLoad).
// Instances destroyed by other code are noticed and forgotten.
//
// Cost: no heap allocation per spawn or return once warm (enough instances built, lists grown);
// one probe of a flat hash table per return; building walks the
// instances now and then, linear overall; delayed returns are checked once per frame in game
// time, and queuing or taking one is constant time for the few delays a game uses. Our own: no
// library offers pooling of engine objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"

namespace engine {

class PoolManager;

class SpawnPool {
public:
    explicit SpawnPool(std::string name) : name_(std::move(name)) {}
    SpawnPool(const SpawnPool&) = delete;
    SpawnPool& operator=(const SpawnPool&) = delete;

    const std::string& name() const { return name_; }
    // The holder object (named after the pool) under which free instances wait; created in the
    // current scene on first use.
    Transform* group();

    // A ready instance of `t` at a world position and rotation, under `parent` when given. An
    // empty template is logged and gives nullptr.
    GameObject* Spawn(const Template& t, const Vector3& position, const Quaternion& rotation,
                      Transform* parent = nullptr);
    // At the template's own pose (as Instantiate builds it), relative to `parent` when given.
    GameObject* Spawn(const Template& t, Transform* parent = nullptr);

    // Returns the instance now, after `delaySeconds` of game time (<= 0: now), or now under a new
    // parent. An object this pool did not spawn is logged and left alone.
    void Despawn(GameObject* instance);
    void Despawn(GameObject* instance, float delaySeconds);
    void Despawn(GameObject* instance, Transform* newParent);
    void Despawn(GameObject* instance, float delaySeconds, Transform* newParent);

    // Builds `count` more free instances of `t` now, so later spawns build nothing.
    void Preload(const Template& t, int count);

    // The template's own local position and rotation as built (builds one free instance when the
    // pool has none yet). Identity for an empty template.
    Vector3 TemplatePosition(const Template& t);
    Quaternion TemplateRotation(const Template& t);

    bool IsSpawned(const GameObject* instance) const;
    int SpawnedCount() const;                     // instances out in the scene
    int AvailableCount(const Template& t) const;  // free instances of `t`
    int PendingReturnCount() const;               // delayed returns that still apply

private:
    friend class PoolManager;

    struct Instance {
        Ref<GameObject> object;
        int64_t id = 0;
        uint32_t use = 0;     // bumped on every spawn and return
        uint32_t prefab = 0;  // index into prefabs_
        bool spawned = false;
        bool live = false;  // slot in use
    };
    struct FreeEntry {
        uint32_t index;      // into instances_
        GameObject* object;  // what it held when it came back: a fetch hint, never dereferenced
    };
    struct Prefab {
        const TemplateRecipe* recipe = nullptr;
        bool poseKnown = false;
        Vector3 position{0.0f};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1.0f};
        std::vector<FreeEntry> free;  // most recently returned last
    };
    struct DelayedReturn {
        uint32_t instance;
        uint32_t use;
        float at;        // game time, s
        uint64_t order;  // request order, breaks ties
        Ref<Transform> parent;
        bool hasParent;
    };
    // Pending returns of one delay, in request order. Game time never runs backwards, so the due
    // times of one delay never decrease either: each lane is already sorted by (at, order), and
    // the earliest return of all is the earliest of the lanes' fronts.
    struct Lane {
        float delay = 0.0f;
        size_t head = 0;  // first pending entry; the ones before it are spent
        std::vector<DelayedReturn> items;
        bool empty() const { return head == items.size(); }
        const DelayedReturn& front() const { return items[head]; }
    };
    // Instance id -> index into instances_: open addressing with linear probing on a power-of-two
    // table kept at most half full, so a lookup is one hashed probe and a short scan, where a
    // node-based map costs a bucket read and a node read on top of a division.
    class IdIndex {
    public:
        // The index stored for `id`, or ~0u.
        uint32_t Find(int64_t id) const;
        void Insert(int64_t id, uint32_t index);
        void Erase(int64_t id);

    private:
        struct Slot {
            int64_t id = kEmpty;
            uint32_t index = 0;
        };
        static constexpr int64_t kEmpty = -1;  // instance ids start at 1
        size_t Home(int64_t id) const;
        void Grow();
        std::vector<Slot> slots_;
        size_t count_ = 0;
    };

    Prefab* FindPrefab(const TemplateRecipe* recipe);
    const Prefab* FindPrefab(const TemplateRecipe* recipe) const;
    Prefab& PrefabFor(const TemplateRecipe* recipe);
    uint32_t Build(uint32_t prefabIndex);  // new free-or-spawned instance slot; ~0u on failure
    uint32_t TakeFree(uint32_t prefabIndex);
    GameObject* SpawnAt(const Template& t, bool ownPose, const Vector3& position,
                        const Quaternion& rotation, Transform* parent, const char* what);
    uint32_t IndexOf(int64_t id) const;  // ~0u: not this pool's
    Instance* FindSpawnable(GameObject* instance, const char* what);
    void ReturnNow(uint32_t index, Transform* newParent);
    void Forget(uint32_t index);
    bool Current(const DelayedReturn& d) const;
    void RunDueReturns(float now);
    void DropSceneInstances();
    void Notify(GameObject* root, bool spawned);
    void Queue(DelayedReturn d, float delaySeconds);
    // The lane holding the earliest pending return (its `at`, then its `order`), or nullptr.
    Lane* EarliestLane();

    std::string name_;
    Ref<GameObject> group_;
    std::vector<Instance> instances_;
    std::vector<uint32_t> freeSlots_;
    IdIndex byId_;
    std::vector<Prefab> prefabs_;
    // One lane per distinct delay, in the order the delays were first asked for; a game uses a
    // handful. Past kMaxLanes, returns of further delays share the last lane, kept as a heap.
    static constexpr size_t kMaxLanes = 16;
    std::vector<Lane> lanes_;
    std::vector<DelayedReturn> overflow_;  // min-heap on (at, order)
    static bool LaterReturn(const DelayedReturn& a, const DelayedReturn& b) {
        return a.at != b.at ? a.at > b.at : a.order > b.order;
    }
    std::vector<DelayedReturn> due_;  // scratch for RunDueReturns
    std::vector<Behaviour*> notifyScratch_;
    uint64_t requestCounter_ = 0;
    uint32_t lastSpawned_ = ~0u;   // index of the latest spawn (its id tells if it still is)
    size_t buildsSinceSweep_ = 0;  // Build: instances built since destroyed ones were last swept
    size_t sweptSize_ = 0;         // instances_.size() at that sweep
};

// The engine service that owns the pools and times their delayed returns.
class PoolManager final : public EngineService {
public:
    // The pool with this name, created on first use.
    static SpawnPool& Pools(std::string_view name);
    // The pool with this name, or nullptr (nothing is logged).
    static SpawnPool* Find(std::string_view name);

    void Update() override;
    void OnSceneUnloaded() override;

private:
    std::vector<std::unique_ptr<SpawnPool>> pools_;  // creation order
};

}  // namespace engine
