/*
 * Checks when the engine calls the hooks of behaviours and in what order, and how objects,
 * templates, layers and services behave around those calls. Probes write "label:hook" entries to a
 * journal reached through one global pointer; a test typically clears it, runs a frame and
 * compares the entries with the expected list. The fixture resets the engine around each of its
 * tests, so object counts start from zero. The service test at the end has no fixture and does its
 * own resets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Points at the journal of the running fixture and is null outside of it, which is why the writers
// check it first.
std::vector<std::string>* gJournal = nullptr;

// Records every hook it receives, prefixed with its label.
class Probe : public Behaviour {
public:
    std::string Label = "p";
    int Field = 0;
    // Starts at -1 so that a start hook that never ran differs from one that saw Field at its
    // default of 0.
    int FieldSeenAtStart = -1;
    int Updates = 0, FixedUpdates = 0;
    void Note(const std::string& what) {
        if (gJournal) gJournal->push_back(Label + ":" + what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override {
        FieldSeenAtStart = Field;
        Note("start");
    }
    void OnUpdate() override {
        ++Updates;
        Note("update");
    }
    // Counted but not journaled: a frame of 0.01 s holds a fixed step only now and then, and such
    // entries would upset the exact comparisons.
    void OnFixedUpdate() override { ++FixedUpdates; }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

class Thrower : public Behaviour {
public:
    void OnUpdate() override { throw std::runtime_error("boom"); }
};

// Owns the journal. In TearDown the engine is reset while the pointer is still set, so hooks run
// by the reset write to a live vector; the pointer is cleared before the vector goes.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        gJournal = &journal;
    }
    void TearDown() override {
        Engine::Reset();
        gJournal = nullptr;
    }
    std::vector<std::string> journal;
};

TEST_F(LifecycleTest, TemplateCreatesAtOnceAndStartsBeforeFirstUpdate) {
    // The labels are set after AddComponent returns, yet the create entries carry them: the hooks
    // wait until the builder has finished the whole hierarchy.
    Template t = Templates::Register("probe_test", [](GameObject& root) {
        root.AddComponent<Probe>()->Label = "root";
        GameObject* child = GameObject::Create("child", root.transform());
        child->AddComponent<Probe>()->Label = "child";
    });
    GameObject* go = Instantiate(t, Vector3(1, 2, 3), Quat::Identity());
    ASSERT_NE(go, nullptr);
    // Creation ran for the whole hierarchy, after it was placed.
    EXPECT_EQ(journal, (std::vector<std::string>{"root:create", "root:enable", "child:create",
                                                 "child:enable"}));
    EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
    // The creator writes a field before start.
    go->GetComponent<Probe>()->Field = 42;
    journal.clear();
    Engine::Get().Frame(0.01f);
    // The hooks go phase by phase, not object by object: both starts come before the first update,
    // and both updates before the first late update.
    EXPECT_EQ(journal, (std::vector<std::string>{"root:start", "child:start", "root:update",
                                                 "child:update", "root:late", "child:late"}));
    EXPECT_EQ(go->GetComponent<Probe>()->FieldSeenAtStart, 42);
}

TEST_F(LifecycleTest, FixedStepsFollowAccumulatedScaledTime) {
    auto* p = GameObject::Create("a")->AddComponent<Probe>();
    Engine& e = Engine::Get();
    e.RunFrames(30, 1.0f / 300.0f);  // 0.1 s -> 5 steps of 0.02
    EXPECT_EQ(p->FixedUpdates, 5);
    // 60 frames of 1/300 s are 0.2 s of real time, which half speed turns into 0.1 s of game time.
    Time::timeScale = 0.5f;
    e.RunFrames(60, 1.0f / 300.0f);  // 0.1 s of game time -> 5 more
    EXPECT_EQ(p->FixedUpdates, 10);
    // At scale 0 no game time builds up, so the fixed count stays at 10, while the update count
    // goes on to 30 + 60 + 60 = 150.
    Time::timeScale = 0.0f;
    e.RunFrames(60, 1.0f / 300.0f);
    EXPECT_EQ(p->FixedUpdates, 10);
    EXPECT_EQ(p->Updates, 150);  // updates still run at time scale 0
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndTakesChildren) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    auto* probe = child->AddComponent<Probe>();
    // The references turn empty when their object is destroyed. The raw pointers do not, so after
    // the destroying frame only the references are used.
    Ref<GameObject> parentRef = parent, childRef = child;
    Ref<Probe> probeRef = probe;
    Engine::Get().Frame(0.01f);
    journal.clear();
    Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    Engine::Get().Frame(0.01f);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(journal.back(), "p:destroy");
    // Only the parent was passed to Destroy; a count of zero shows that the child went with it.
    EXPECT_EQ(Engine::Get().ObjectCount(), 0u);
    // New objects reuse the freed slots; the old references must stay empty.
    for (int i = 0; i < 4; ++i) GameObject::Create("reuse");
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    Destroy(parentRef);  // destroying through an empty reference is harmless
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
    Ref<GameObject> go = GameObject::Create("x");
    Destroy(go.Get(), 1.0f);
    // The scale changes after the request and still counts: the delay runs on game time as it
    // passes and is not turned into real time when Destroy is called.
    Time::timeScale = 0.5f;
    Engine::Get().RunSeconds(1.9f, 0.01f);  // 0.95 s of game time
    EXPECT_TRUE(go);
    // Now 2.1 s of real time have passed, 1.05 s of game time, which is beyond the delay of 1 s.
    Engine::Get().RunSeconds(0.2f, 0.01f);
    EXPECT_FALSE(go);
}

TEST_F(LifecycleTest, DeactivationDisablesAndReactivationDoesNotStartAgain) {
    GameObject* go = GameObject::Create("x");
    auto* p = go->AddComponent<Probe>();
    Engine::Get().Frame(0.01f);
    go->SetActive(false);
    Engine::Get().Frame(0.01f);
    // The count is still 1 because the frame run while inactive gave no update.
    EXPECT_EQ(p->Updates, 1);
    go->SetActive(true);
    Engine::Get().Frame(0.01f);
    EXPECT_EQ(p->Updates, 2);
    // The journal was not cleared, so these counts cover the whole test: one start, one disable,
    // and two enables, from creation and from reactivation.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:start"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:disable"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:enable"), 2);
}

// The thrower is created first and so updates first; the good probe must still get its turn. Two
// log entries in two frames show that throwing does not switch a behaviour off.
TEST_F(LifecycleTest, ExceptionInOneUpdateIsLoggedAndOthersStillRun) {
    LogCapture log;
    GameObject::Create("bad")->AddComponent<Thrower>();
    auto* p = GameObject::Create("good")->AddComponent<Probe>();
    Engine::Get().RunFrames(2, 0.01f);
    EXPECT_EQ(p->Updates, 2);
    EXPECT_EQ(log.Count("OnUpdate: boom"), 2);
}

TEST_F(LifecycleTest, QueriesWalkHierarchyInOrder) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    GameObject* a1 = GameObject::Create("a1", a->transform());
    a1->AddComponent<Probe>()->Label = "a1";
    b->AddComponent<Probe>()->Label = "b";
    a->SetActive(false);
    // Depth first, a1 would be met before b, but its parent is inactive and the default search
    // skips that branch.
    EXPECT_EQ(root->GetComponentInChildren<Probe>()->Label, "b");
    // Passing true takes in inactive objects, and a1 then comes first.
    auto all = root->GetComponentsInChildren<Probe>(true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Label, "a1");
    // The search upwards begins at the object itself, so it finds a1's own transform rather than
    // that of a.
    EXPECT_EQ(a1->GetComponentInParent<Transform>(), a1->transform());
    b->tag = "TeamB";
    EXPECT_EQ(GameObject::FindWithTag("TeamB"), b);
    EXPECT_EQ(GameObject::Find("a1"), nullptr);  // inactive
    EXPECT_EQ(GameObject::Find("b"), b);
    // A path lookup from a transform reaches inactive objects, unlike GameObject::Find.
    EXPECT_EQ(root->transform()->Find("a/a1"), a1->transform());
}

TEST_F(LifecycleTest, BadTemplatesAndLayersAreReported) {
    LogCapture log;
    EXPECT_EQ(Instantiate(Templates::Find("no_such_template"), Vec3::zero, Quat::Identity()),
              nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // The builder throws after adding a probe. Instantiate must return null and drop the
    // half-built object, with no hook having run on it.
    Template broken = Templates::Register("broken_test", [](GameObject& root) {
        root.AddComponent<Probe>();
        throw std::runtime_error("missing part");
    });
    EXPECT_EQ(Instantiate(broken), nullptr);
    EXPECT_EQ(Engine::Get().ObjectCount(), 0u);
    EXPECT_TRUE(journal.empty());  // nothing ran on the half-built object

    struct Case {
        const char* name;
        int layer;
    } cases[] = {{"UI", 5},      {"Ground", 8},        {"TeamA", 10}, {"TeamB", 11},
                 {"NoTeam", 12}, {"StripSurface", 31}, {"Nope", -1},  {"", -1}};
    // A name that has no layer gives -1.
    for (const Case& c : cases) EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    // A mask has one bit per layer: TeamB is layer 11, and 1 << 11 is 2048. An unknown name adds
    // no bit, so the next mask is TeamA alone, 1 << 10 = 1024.
    EXPECT_EQ(LayerMask::GetMask({"TeamB"}), 2048u);
    EXPECT_EQ(LayerMask::GetMask({"TeamA", "Nope"}), 1024u);
}

}  // namespace

namespace {
// Runs `Action` from its update (once, when set), for changes made by one behaviour to others
// in the middle of a hook walk.
class Actor : public Behaviour {
public:
    std::function<void()> Action;
    void OnUpdate() override {
        if (gJournal) gJournal->push_back("actor:update");
        // Action is emptied before the call, so it runs in one frame only, and the function being
        // run stays alive in the local variable.
        if (auto a = std::exchange(Action, nullptr)) a();
    }
};

// Keeps the update entries, in order, and cuts the 7 characters of ":update": "early:update"
// becomes "early".
std::vector<std::string> Updates(const std::vector<std::string>& journal) {
    std::vector<std::string> out;
    for (const std::string& e : journal)
        if (e.ends_with(":update")) out.push_back(e.substr(0, e.size() - 7));
    return out;
}

// The actor makes each change from its own update, between the turns of early and later, as
// updates follow creation order. A change to a later behaviour therefore shows in the same frame,
// a change to an earlier one in the next.
TEST_F(LifecycleTest, ChangesMadeDuringAnUpdateWalkReachLaterBehavioursInTheSameFrame) {
    GameObject* holder = GameObject::Create("holder");
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    auto* early = GameObject::Create("early")->AddComponent<Probe>();
    early->Label = "early";
    auto* actor = GameObject::Create("actor")->AddComponent<Actor>();
    auto* later = GameObject::Create("later", holder->transform())->AddComponent<Probe>();
    later->Label = "later";
    Engine::Get().Frame(0.01f);

    // A change and the labels expected to update in the frame it is made and in the one after.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> thisFrame, nextFrame;
    };
    // The cases share their objects, and each starts from the state the one before it left, so
    // their order matters. Once later is destroyed, no following case may touch it.
    const std::vector<Case> cases = {
        {"disable a later one",
         [&] { later->SetEnabled(false); },
         {"early", "actor"},
         {"early", "actor"}},
        {"enable a later one",
         [&] { later->SetEnabled(true); },
         {"early", "actor", "later"},
         {"early", "actor", "later"}},
        {"deactivate a later one's parent",
         [&] { holder->SetActive(false); },
         {"early", "actor"},
         {"early", "actor"}},
        {"activate it again",
         [&] { holder->SetActive(true); },
         {"early", "actor", "later"},
         {"early", "actor", "later"}},
        {"move a later one under an inactive object",
         [&] { later->transform()->SetParent(off->transform()); },
         {"early", "actor"},
         {"early", "actor"}},
        {"move it back",
         [&] { later->transform()->SetParent(holder->transform()); },
         {"early", "actor", "later"},
         {"early", "actor", "later"}},
        {"disable an earlier one",
         [&] { early->SetEnabled(false); },
         {"early", "actor", "later"},
         {"actor", "later"}},
        // Enabled again after its turn: it waits for the next frame and keeps its place.
        {"enable an earlier one",
         [&] { early->SetEnabled(true); },
         {"actor", "later"},
         {"early", "actor", "later"}},
        // A destroy request takes effect at the end of the frame.
        {"destroy a later one",
         [&] { Destroy(later); },
         {"early", "actor", "later"},
         {"early", "actor"}},
        {"create one",
         [&] { GameObject::Create("new")->AddComponent<Probe>()->Label = "new"; },
         {"early", "actor"},
         {"early", "actor", "new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actor->Action = c.change;
        journal.clear();
        Engine::Get().Frame(0.01f);
        EXPECT_EQ(Updates(journal), c.thisFrame);
        journal.clear();
        // The second frame runs without a change, as the action was used up in the first.
        Engine::Get().Frame(0.01f);
        EXPECT_EQ(Updates(journal), c.nextFrame);
    }
}

TEST_F(LifecycleTest, HooksKeepCreationOrderWhileObjectsComeAndGoInLargeNumbers) {
    // Every third object goes each frame and two new ones come, for long enough that the lists
    // are compacted many times; each frame one more is switched off and on again.
    std::vector<Ref<Probe>> alive;
    // Labels are numbers in creation order, and alive is kept in that order too, so it serves
    // directly as the expected update order.
    int next = 0;
    auto add = [&] {
        auto* p = GameObject::Create("p")->AddComponent<Probe>();
        p->Label = std::to_string(next++);
        alive.push_back(p);
    };
    for (int i = 0; i < 300; ++i) add();
    Engine::Get().Frame(0.01f);
    for (int frame = 0; frame < 40; ++frame) {
        // All update this frame in creation order, the destroyed ones too (they go at its end)
        // and the new ones (made between frames, they start in this one); the one switched off
        // does not.
        Ref<Probe> toggled = alive[(frame * 7) % alive.size()];
        // The starting index moves with the frame number, so the gaps fall in different places. In
        // frame 0, 100 of the 300 objects are marked, 2 are added, and 202 remain afterwards.
        for (size_t i = frame % 3; i < alive.size(); i += 3) Destroy(alive[i]->gameObject());
        add();
        add();
        toggled->gameObject()->SetActive(false);
        // The labels are collected before the frame runs, because the references to destroyed
        // probes are empty after it.
        std::vector<std::string> expected;
        for (const Ref<Probe>& p : alive)
            if (p != toggled) expected.push_back(p->Label);
        journal.clear();
        Engine::Get().Frame(0.01f);
        // The object switched off may also be one of those destroyed, as in frame 0, where both
        // picks fall on index 0; its reference is then empty. Otherwise it must be back at its old
        // place in the next frame's order.
        if (toggled) toggled->gameObject()->SetActive(true);
        std::erase_if(alive, [](const Ref<Probe>& p) { return !p; });
        ASSERT_EQ(Updates(journal), expected) << "frame " << frame;
    }
    EXPECT_EQ(Engine::Get().BehaviourCount(), alive.size());
}

struct LateService : engine::EngineService {
    int updates = 0;
    void Update() override { ++updates; }
};
// Asks for the other service from inside the update phase; the first request creates it, later
// ones return the same instance.
struct SpawningService : engine::EngineService {
    void Update() override { engine::Engine::Get().Service<LateService>(); }
};

// The first frame creates the late service in the middle of the phase and must not update it yet,
// so its count is 0; the second frame brings it to 1.
TEST(EngineServices, ServiceCreatedInsideAPhaseJoinsLater) {
    engine::Engine::Reset();
    engine::Engine::Get().Service<SpawningService>();
    engine::Engine::Get().Frame(0.01f);
    EXPECT_EQ(engine::Engine::Get().Service<LateService>().updates, 0);
    engine::Engine::Get().Frame(0.01f);
    EXPECT_EQ(engine::Engine::Get().Service<LateService>().updates, 1);
    engine::Engine::Reset();
}

}  // namespace
