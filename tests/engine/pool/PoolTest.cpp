#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/pool/PoolManager.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.1f;

// Counts what a pooled object hears.
class PoolProbe : public Behaviour {
public:
    int Created = 0, Spawned = 0, Despawned = 0;
    bool ActiveWhenDespawned = false;
    void OnCreate() override { ++Created; }
    void OnSpawned() override { ++Spawned; }
    void OnDespawned() override {
        ++Despawned;
        ActiveWhenDespawned = gameObject()->activeInHierarchy();
    }
};

class ThrowsOnSpawn : public Behaviour {
public:
    void OnSpawned() override { throw std::runtime_error("bad spawn"); }
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        shot = Templates::Register("PoolTest.Shot", [](GameObject& root) {
            root.AddComponent<PoolProbe>();
            GameObject* trail = GameObject::Create("Trail", root.transform());
            trail->AddComponent<PoolProbe>();
            root.transform()->SetLocalScale(Vector3(2.0f));
        });
        pool = &PoolManager::Pools("Projectiles");
    }
    void TearDown() override {
        Time::timeScale = 1.0f;
        Engine::Reset();
    }
    static PoolProbe* RootProbe(GameObject* go) { return go->GetComponent<PoolProbe>(); }
    static PoolProbe* ChildProbe(GameObject* go) {
        return go->transform()->GetChild(0)->gameObject()->GetComponent<PoolProbe>();
    }
    GameObject* SpawnOne() { return pool->Spawn(shot, Vector3(1, 2, 3), Quat::Identity()); }

    Template shot;
    SpawnPool* pool = nullptr;
};

TEST_F(PoolTest, ReusesReturnedInstancesAndNotifiesEveryBehaviour) {
    GameObject* parent = GameObject::Create("Muzzle");
    parent->transform()->SetPosition(Vector3(10, 0, 0));

    GameObject* a = pool->Spawn(shot, Vector3(1, 2, 3), Quat::Euler(0, 90, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform()->parent(), pool->group());
    EXPECT_NEAR(V3::Distance(a->transform()->position(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(RootProbe(a)->Spawned, 1);
    EXPECT_EQ(ChildProbe(a)->Spawned, 1);

    a->transform()->SetLocalScale(
        Vector3(5.0f));  // a use may change it; the next use must not see it
    pool->Despawn(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), pool->group());
    EXPECT_EQ(RootProbe(a)->Despawned, 1);
    EXPECT_EQ(ChildProbe(a)->Despawned, 1);
    EXPECT_TRUE(RootProbe(a)->ActiveWhenDespawned);  // told before it goes dark
    EXPECT_EQ(pool->AvailableCount(shot), 1);

    GameObject* b = pool->Spawn(shot, Vector3(0, 0, 5), Quat::Identity(), parent->transform());
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(b->transform()->parent(), parent->transform());
    EXPECT_NEAR(V3::Distance(b->transform()->position(), Vector3(0, 0, 5)), 0.0f, 1e-5f);
    EXPECT_EQ(b->transform()->localScale(), Vector3(2.0f));
    EXPECT_EQ(RootProbe(b)->Created, 1);
    EXPECT_EQ(RootProbe(b)->Spawned, 2);

    GameObject* c = SpawnOne();  // the only instance is out: a second one is built
    EXPECT_NE(c, a);
    EXPECT_EQ(pool->SpawnedCount(), 2);
    EXPECT_EQ(&PoolManager::Pools("Projectiles"), pool);
    EXPECT_EQ(PoolManager::Find("Effects"), nullptr);
}

TEST_F(PoolTest, DelayedReturnDroppedAfterEarlyReturnDoesNotHitTheNextUse) {
    GameObject* a = SpawnOne();
    pool->Despawn(a, 1.0f);
    Engine::Get().RunFrames(2, kFrame);
    pool->Despawn(a);  // back early, e.g. it hit something
    EXPECT_EQ(pool->PendingReturnCount(), 0);

    GameObject* again = SpawnOne();
    ASSERT_EQ(again, a);
    Engine::Get().RunFrames(15, kFrame);  // well past the old request's due time
    EXPECT_TRUE(pool->IsSpawned(a));
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(RootProbe(a)->Despawned, 1);

    // The new use's own delayed return still works.
    pool->Despawn(a, 0.5f);
    Engine::Get().RunFrames(4, kFrame);
    EXPECT_TRUE(pool->IsSpawned(a));
    Engine::Get().RunFrames(2, kFrame);
    EXPECT_FALSE(pool->IsSpawned(a));
    EXPECT_EQ(RootProbe(a)->Despawned, 2);
}

TEST_F(PoolTest, FirstDueOfSeveralReturnsWinsAndTheRestAreDropped) {
    GameObject* a = SpawnOne();
    pool->Despawn(a, 2.0f);  // lifetime limit
    pool->Despawn(a, 0.5f);  // hit
    Engine::Get().RunFrames(6, kFrame);
    EXPECT_FALSE(pool->IsSpawned(a));
    EXPECT_EQ(RootProbe(a)->Despawned, 1);

    ASSERT_EQ(SpawnOne(), a);
    Engine::Get().RunFrames(25, kFrame);
    EXPECT_TRUE(pool->IsSpawned(a));
}

// Returns that fall due in the same frame go back in time order, ties in the order they were
// asked for, and one asked for after many others still comes back at its own time.
TEST_F(PoolTest, ReturnsDueInOneFrameGoBackInTimeThenRequestOrder) {
    static std::vector<GameObject*> order;
    order.clear();
    struct Recorder : Behaviour {
        void OnDespawned() override { order.push_back(gameObject()); }
    };
    Template tracked = Templates::Register("PoolTest.Tracked",
                                           [](GameObject& root) { root.AddComponent<Recorder>(); });
    const float delays[] = {0.35f, 0.15f, 0.25f, 0.15f};
    std::vector<GameObject*> spawned;
    for (float d : delays) {
        spawned.push_back(pool->Spawn(tracked, Vector3(0.0f), Quat::Identity()));
        pool->Despawn(spawned.back(), d);
    }
    // Many pending returns far in the future, then one due soon.
    for (int i = 0; i < 50; ++i) pool->Despawn(SpawnOne(), 100.0f + static_cast<float>(i));
    GameObject* soon = pool->Spawn(tracked, Vector3(0.0f), Quat::Identity());
    pool->Despawn(soon, 0.05f);

    Engine::Get().RunFrames(1, kFrame);
    EXPECT_EQ(order, std::vector<GameObject*>{soon});
    Engine::Get().RunFrames(1, 0.5f);  // all four due at once
    EXPECT_EQ(order,
              (std::vector<GameObject*>{soon, spawned[1], spawned[3], spawned[2], spawned[0]}));
    EXPECT_EQ(pool->PendingReturnCount(), 50);
}

TEST_F(PoolTest, DelayedReturnsCountGameTime) {
    GameObject* a = SpawnOne();
    pool->Despawn(a, 1.0f);
    Time::timeScale = 0.0f;
    Engine::Get().RunFrames(30, kFrame);
    EXPECT_TRUE(pool->IsSpawned(a));

    Time::timeScale = 0.5f;  // 1 s of game time takes 2 s now
    Engine::Get().RunFrames(19, kFrame);
    EXPECT_TRUE(pool->IsSpawned(a));
    Engine::Get().RunFrames(2, kFrame);
    EXPECT_FALSE(pool->IsSpawned(a));
}

TEST_F(PoolTest, ReturnsWithANewParentNowOrLater) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* a = SpawnOne();
    pool->Despawn(a, holder->transform());
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), holder->transform());

    GameObject* b = SpawnOne();
    ASSERT_EQ(b, a);
    pool->Despawn(b, 0.3f, holder->transform());
    Engine::Get().RunFrames(4, kFrame);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->transform()->parent(), holder->transform());
}

TEST_F(PoolTest, BadRequestsAreLoggedAndChangeNothing) {
    GameObject* stranger = GameObject::Create("Stranger");
    GameObject* a = SpawnOne();
    pool->Despawn(a);

    LogCapture log;
    pool->Despawn(a);        // a repeat return is normal: quiet
    pool->Despawn(a, 1.0f);  // so is a delayed one for an instance already back
    EXPECT_TRUE(log.Lines().empty());

    pool->Despawn(nullptr);
    pool->Despawn(stranger);
    EXPECT_EQ(pool->Spawn(Template(), Vector3(0.0f), Quat::Identity()), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 3);
    EXPECT_TRUE(
        log.Contains("Pool \"Projectiles\": \"Stranger\" was not spawned by this pool; "
                     "destroy it instead, or return it to the pool that spawned it",
                     LogLevel::Error));
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(pool->AvailableCount(shot), 1);
    EXPECT_EQ(pool->PendingReturnCount(), 0);
}

TEST_F(PoolTest, InstancesDestroyedElsewhereAreForgotten) {
    GameObject* out = SpawnOne();
    GameObject* waiting = SpawnOne();
    pool->Despawn(waiting);
    pool->Despawn(out, 0.5f);
    Ref<GameObject> outRef = out, waitingRef = waiting;
    Destroy(out);
    Destroy(waiting);

    LogCapture log;
    Engine::Get().RunFrames(10, kFrame);
    EXPECT_FALSE(outRef);
    EXPECT_FALSE(waitingRef);
    EXPECT_EQ(pool->PendingReturnCount(), 0);
    EXPECT_EQ(pool->SpawnedCount(), 0);

    GameObject* fresh = SpawnOne();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(RootProbe(fresh)->Created, 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(PoolTest, SceneUnloadTakesThePoolsInstancesUnlessItsHolderSurvives) {
    GameObject* out = SpawnOne();
    pool->Despawn(SpawnOne());
    pool->Despawn(out, 1.0f);
    Ref<GameObject> outRef = out;
    Engine::Get().DestroySceneObjects();
    EXPECT_FALSE(outRef);
    EXPECT_EQ(pool->AvailableCount(shot), 0);
    EXPECT_EQ(pool->PendingReturnCount(), 0);
    Engine::Get().RunFrames(15, kFrame);  // the dropped delayed return finds nothing to do
    GameObject* fresh = SpawnOne();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->transform()->parent(), pool->group());

    DontDestroyOnLoad(pool->group()->gameObject());
    pool->Despawn(fresh);
    Engine::Get().DestroySceneObjects();
    EXPECT_EQ(pool->AvailableCount(shot), 1);
    EXPECT_EQ(SpawnOne(), fresh);
}

TEST_F(PoolTest, ExceptionInOneSpawnHookIsLoggedAndOthersStillHear) {
    Template faulty = Templates::Register("PoolTest.Faulty", [](GameObject& root) {
        root.AddComponent<ThrowsOnSpawn>();
        root.AddComponent<PoolProbe>();
    });
    LogCapture log;
    GameObject* a = pool->Spawn(faulty, Vector3(0.0f), Quat::Identity());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetComponent<PoolProbe>()->Spawned, 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(pool->IsSpawned(a));
}

TEST_F(PoolTest, PreloadBuildsFreeInstancesThatSpawnsReuse) {
    pool->Preload(shot, 3);
    EXPECT_EQ(pool->AvailableCount(shot), 3);
    GameObject* a = SpawnOne();
    EXPECT_EQ(RootProbe(a)->Spawned, 1);
    EXPECT_EQ(RootProbe(a)->Despawned, 0);  // preloading is not a return
    EXPECT_EQ(pool->AvailableCount(shot), 2);
}

// Many instances, returns of many delays (more distinct delays than the pool keeps lanes for),
// asked for over many frames, and instances destroyed by others in between (their slots then
// serve new instances, which a return still pending for the old one must not hit): every frame
// returns exactly the returns due by then, earliest first, then in request order.
TEST_F(PoolTest, ReturnsOfManyDelaysOverManyFramesKeepTimeThenRequestOrder) {
    static std::vector<GameObject*> order;
    order.clear();
    struct Recorder : Behaviour {
        void OnDespawned() override { order.push_back(gameObject()); }
    };
    Template tracked = Templates::Register("PoolTest.Tracked",
                                           [](GameObject& root) { root.AddComponent<Recorder>(); });
    struct Pending {
        float at;
        uint64_t request;
        Ref<GameObject> object;
    };
    std::vector<Pending> pending;
    uint64_t requests = 0;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int frame = 0; frame < 120; ++frame) {
        for (int k = 0, n = static_cast<int>(next(6)); k < n; ++k) {
            GameObject* go = pool->Spawn(tracked, Vector3(0.0f), Quat::Identity());
            ASSERT_NE(go, nullptr);
            // 24 distinct delays from 0.05 s to 1.2 s; a few instances get two requests.
            for (int r = 0, m = 1 + static_cast<int>(next(4) == 0); r < m; ++r) {
                const float delay = 0.05f * static_cast<float>(1 + next(24));
                pool->Despawn(go, delay);
                pending.push_back({Time::time + delay, requests++, go});
            }
            if (next(10) == 0) {  // someone else destroys it: its returns are dropped
                Destroy(go);
                std::erase_if(pending, [go](const Pending& p) { return p.object.Get() == go; });
            }
        }
        order.clear();
        Engine::Get().RunFrames(1, 1.0f / 30.0f);
        // The reference: what is due now, by (time, request), first request of each use only.
        std::vector<Pending> due;
        for (const Pending& p : pending)
            if (p.at <= Time::time + 1e-4f) due.push_back(p);
        std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
            return std::tie(a.at, a.request) < std::tie(b.at, b.request);
        });
        std::vector<GameObject*> expected;
        for (const Pending& p : due)
            if (std::find(expected.begin(), expected.end(), p.object.Get()) == expected.end())
                expected.push_back(p.object.Get());
        ASSERT_EQ(order, expected) << "frame " << frame;
        std::erase_if(pending, [&](const Pending& p) {
            return std::find(expected.begin(), expected.end(), p.object.Get()) != expected.end();
        });
    }
    // Everything left is still out and still counted; what was returned is free again.
    std::vector<GameObject*> out;
    for (const Pending& p : pending)
        if (std::find(out.begin(), out.end(), p.object.Get()) == out.end())
            out.push_back(p.object.Get());
    EXPECT_EQ(pool->SpawnedCount(), static_cast<int>(out.size()));
    for (GameObject* go : out) EXPECT_TRUE(pool->IsSpawned(go));
    EXPECT_EQ(pool->PendingReturnCount(), static_cast<int>(pending.size()));
}

}  // namespace
