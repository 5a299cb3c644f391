/*
 * Starts coroutine routines on a component, advances the engine in fixed steps and checks when
 * they resume, end or are dropped. Runner holds the routines and records their progress in its
 * fields, which the tests read between runs. The engine is reset around each test, so a Runner
 * pointer is good only within its own test, and only until the next reset.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Runner : public Behaviour {
public:
    int Steps = 0;
    // The -1 start values stand for "not ended": a routine that never gets past its wait leaves
    // them, and the checks on times and frames then fail.
    float EndedAtReal = -1, EndedAtGame = -1;
    int EndedAtFrame = -1;

    Routine OneFrame() {
        ++Steps;
        co_await NextFrame();
        ++Steps;
        EndedAtFrame = Time::frameCount;
    }
    Routine GameSeconds(float s) {
        co_await WaitForSeconds(s);
        EndedAtReal = Time::realtimeSinceStartup;
        EndedAtGame = Time::time;
    }
    Routine RealSeconds(float s) {
        co_await WaitForSecondsRealtime(s);
        EndedAtReal = Time::realtimeSinceStartup;
    }
    Routine Forever() {
        // The same object is awaited on each pass, so every co_await has to begin a full new wait;
        // one that kept its elapsed time would let the loop run on without pausing.
        WaitForSeconds wait(0.1f);  // one wait object, reused
        for (;;) {
            ++Steps;
            co_await wait;
        }
    }
    Routine Child() {
        co_await WaitForSeconds(0.05f);
        ++Steps;
    }
    // Steps tells the order: the child adds 1 and the parent then adds 10, so 11 means both ended
    // and 0 means neither has.
    Routine Parent() {
        co_await Child();
        Steps += 10;
    }
    // The wait comes first so that the throw happens when a frame resumes the routine, not inside
    // StartRoutine.
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("bad step");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
    Runner* Make() { return GameObject::Create("r")->AddComponent<Runner>(); }
};

TEST_F(RoutineTest, NextFrameResumesInTheFollowingFrame) {
    Runner* r = Make();
    r->StartRoutine(r->OneFrame());
    EXPECT_EQ(r->Steps, 1);  // ran up to its first wait at once
    int startFrame = Time::frameCount;
    Engine::Get().RunFrames(3, 0.01f);
    EXPECT_EQ(r->Steps, 2);
    EXPECT_EQ(r->EndedAtFrame, startFrame + 1);
}

TEST_F(RoutineTest, GameTimeWaitStretchesWithTimeScaleRealTimeWaitDoesNot) {
    Runner* slow = Make();
    Runner* real = Make();
    Time::timeScale = 0.2f;
    slow->StartRoutine(slow->GameSeconds(0.8f));
    real->StartRoutine(real->RealSeconds(1.0f));
    Engine::Get().RunSeconds(6.0f, 1.0f / 60.0f);
    // 0.8 game seconds at a scale of 0.2 take 0.8 / 0.2 = 4 real seconds. A wait ends on a frame,
    // so the tolerance is one frame: 1/60 in real time, 0.2/60 in game time.
    EXPECT_NEAR(slow->EndedAtReal, 4.0f, 1.0f / 60.0f + 1e-4f);
    EXPECT_NEAR(slow->EndedAtGame, 0.8f, 0.2f / 60.0f + 1e-4f);
    EXPECT_NEAR(real->EndedAtReal, 1.0f, 1.0f / 60.0f + 1e-4f);
}

TEST_F(RoutineTest, RoutinesStopOnDestroyStopAllAndDeactivation) {
    struct Case {
        const char* how;
        void (*stop)(Runner*);
    } cases[] = {
        {"destroy", [](Runner* r) { Destroy(r->gameObject()); }},
        {"destroy component", [](Runner* r) { Destroy(r); }},
        {"StopAllRoutines", [](Runner* r) { r->StopAllRoutines(); }},
        {"deactivate", [](Runner* r) { r->gameObject()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        Engine::Reset();
        Runner* r = Make();
        Ref<Runner> ref = r;
        r->StartRoutine(r->Forever());
        Engine::Get().RunSeconds(0.35f, 0.01f);
        int before = r->Steps;
        // Steps at 0, 0.1, 0.2 and 0.3 seconds make 4; stopping at 0.35 falls between two steps,
        // clear of rounding.
        EXPECT_EQ(before, 4) << c.how;
        c.stop(r);
        Engine::Get().RunSeconds(0.5f, 0.01f);
        // In the destroy cases the reference goes empty and there is no component left to read.
        // The other two keep the component, whose count must stand still.
        if (ref) {
            EXPECT_EQ(ref->Steps, before) << c.how;
            EXPECT_EQ(ref->RunningRoutineCount(), 0) << c.how;
        }
    }
}

TEST_F(RoutineTest, AwaitingAChildResumesWhenItEnds) {
    Runner* r = Make();
    r->StartRoutine(r->Parent());
    Engine::Get().RunSeconds(0.04f, 0.01f);
    EXPECT_EQ(r->Steps, 0);
    Engine::Get().RunSeconds(0.03f, 0.01f);
    EXPECT_EQ(r->Steps, 11);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    LogCapture log;
    Runner* bad = Make();
    Runner* good = Make();
    bad->StartRoutine(bad->Throws());
    good->StartRoutine(good->Forever());
    Engine::Get().RunSeconds(0.25f, 0.01f);
    // The error is logged once, while the other routine still steps at 0, 0.1 and 0.2 seconds.
    EXPECT_EQ(log.Count("Routine: bad step"), 1);
    EXPECT_EQ(bad->RunningRoutineCount(), 0);
    EXPECT_EQ(good->Steps, 3);
}

TEST_F(RoutineTest, InvokeRunsAfterDelayAndIsDroppedWithItsComponent) {
    Runner* r = Make();
    Runner* gone = Make();
    int calls = 0, goneCalls = 0;
    r->Invoke([&] { ++calls; }, 0.5f);
    gone->Invoke([&] { ++goneCalls; }, 0.5f);
    // Destroyed before any frame has run, so the pending call must go with its component and not
    // fire at 0.5 seconds.
    Destroy(gone->gameObject());
    Engine::Get().RunSeconds(0.45f, 0.01f);
    EXPECT_EQ(calls, 0);
    Engine::Get().RunSeconds(0.1f, 0.01f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(goneCalls, 0);
}

}  // namespace
