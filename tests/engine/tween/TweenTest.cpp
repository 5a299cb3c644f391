/*
 * Checks easing curves, single tweens and sequences by stepping the engine in 0.1 s frames and
 * comparing positions, callbacks and active counts with values worked out by hand. A tween moves
 * as frames run, so a test builds it, steps, then reads the target. The fixture resets the engine
 * around each test, supplies a fresh target object and puts the time scale back to 1, since
 * several tests freeze it. The last two tests run the same sequence in different modes on newly
 * reset engines and compare the outcomes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.1f;

// A component with a plain alpha value, so a fade can be aimed at it directly or at the object
// that carries it.
class FadeProbe : public Behaviour, public AlphaTarget {
public:
    float Alpha = 1.0f;
    float GetAlpha() const override { return Alpha; }
    void SetAlpha(float a) override { Alpha = a; }
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        go = GameObject::Create("Panel");
    }
    void TearDown() override {
        Time::timeScale = 1.0f;
        Engine::Reset();
    }
    void Frames(int n) { Engine::Get().RunFrames(n, kFrame); }
    Transform* tr() { return go->transform(); }

    // Belongs to the engine. After Destroy(go) and a frame it no longer points at a live object,
    // so tests that destroy it don't call tr() again.
    GameObject* go = nullptr;
};

// --- curves ---

struct CurveCase {
    Ease ease;
    const char* name;
    float atHalf;  // value at t = 0.5
};

TEST(EaseTest, NamedCurvesHitTheirEndpointsAndKnownMidpoints) {
    // The midpoints follow from the usual formulas: outQuad is 1 - (1 - 0.5)^2 = 0.75, and
    // outBounce is in its second arc, 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625. The in-out
    // curves are symmetric, so they cross 0.5 half way.
    const CurveCase cases[] = {
        {Ease::Linear, "linear", 0.5f},
        {Ease::OutQuad, "outQuad", 0.75f},
        {Ease::OutBounce, "outBounce", 0.765625f},
        {Ease::InOutBack, "inOutBack", 0.5f},
        {Ease::InOutBounce, "inOutBounce", 0.5f},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ends are compared exactly, so a tween that reaches its end lands on the target
        // value with no rounding left over.
        EXPECT_EQ(Easing::Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_EQ(Easing::Name(c.ease), c.name);
        EXPECT_EQ(Easing::FromName(c.name), c.ease);
    }
    // In-out back dips below 0 early on and overshoots 1 late.
    EXPECT_LT(Easing::Evaluate(Ease::InOutBack, 0.15f), 0.0f);
    EXPECT_GT(Easing::Evaluate(Ease::InOutBack, 0.85f), 1.0f);
}

TEST(EaseTest, EveryCurveIsContinuousAtItsEndpoints) {
    // Walks the enum by number, so its values must run from 0 to kCount - 1 without gaps; a curve
    // added within that range is covered here without further work.
    for (int i = 0; i < Easing::kCount; ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(Easing::Name(e)));
        // Samples a millionth inside each end, where a jump would show even if the end itself is a
        // special case. The tolerance leaves room for steep curves: 2^-10, a common exponential
        // start, is about 0.00098.
        EXPECT_NEAR(Easing::Evaluate(e, 1e-6f), 0.0f, 2e-3f);
        EXPECT_NEAR(Easing::Evaluate(e, 1.0f - 1e-6f), 1.0f, 2e-3f);
        EXPECT_EQ(Easing::FromName(Easing::Name(e)), e);
    }
}

TEST(EaseTest, NamesAcceptCommonSpellings) {
    // Case, dashes, underscores and a leading "ease" make no difference. An unknown or empty name
    // gives no value instead of falling back to some default curve.
    EXPECT_EQ(Easing::FromName("easeOutBounce"), Ease::OutBounce);
    EXPECT_EQ(Easing::FromName("out-bounce"), Ease::OutBounce);
    EXPECT_EQ(Easing::FromName("IN_OUT_BACK"), Ease::InOutBack);
    EXPECT_EQ(Easing::FromName("Linear"), Ease::Linear);
    EXPECT_EQ(Easing::FromName("wobble"), std::nullopt);
    EXPECT_EQ(Easing::FromName(""), std::nullopt);
}

// --- tweens ---

TEST_F(TweenTest, MoveRunsItsDurationInGameTimeAndLandsExactly) {
    std::vector<float> fractions;
    int completed = 0;
    Tweens::Move(tr(), Vector3(10, 0, 0), 1.0f)
        .SetEase(Ease::Linear)
        .OnUpdate([&](float f) { fractions.push_back(f); })
        .OnComplete([&] { ++completed; });
    Frames(5);
    EXPECT_NEAR(tr()->position().x, 5.0f, 1e-4f);
    Frames(4);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    // Exact equality: the final position is the requested one, not a sum of ten float steps. The
    // ten fractions likewise end on exactly 1, one for each frame.
    EXPECT_EQ(tr()->position(), Vector3(10, 0, 0));
    ASSERT_EQ(fractions.size(), 10u);
    EXPECT_EQ(fractions.back(), 1.0f);
    for (size_t i = 1; i < fractions.size(); ++i) EXPECT_GT(fractions[i], fractions[i - 1]);
    // Extra frames after the end show that completion is reported once and that the tween has left
    // the active list.
    Frames(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheTweenStartsFromWhereTheTargetThenIs) {
    Tween t = Tweens::MoveLocalX(tr(), 4.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(3);
    EXPECT_EQ(tr()->localPosition().x, 0.0f);
    tr()->SetLocalPosition(Vector3(2, 7, 0));  // moved by someone else during the delay
    Frames(2);                                 // 0.5 s: delay over, nothing elapsed yet
    Frames(5);                                 // half way
    // The start is read when the delay ends, so the path goes from 2 to 4 and its middle is 3. Had
    // it been read at creation, the path from 0 to 4 would give 2 here.
    EXPECT_NEAR(tr()->localPosition().x, 3.0f, 1e-4f);
    EXPECT_EQ(tr()->localPosition().y, 7.0f);  // a one-axis tween leaves the others alone
    Frames(5);
    EXPECT_EQ(tr()->localPosition().x, 4.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweensUnlessTheyIgnoreIt) {
    GameObject* menu = GameObject::Create("PauseMenu");
    Tweens::Scale(tr(), Vector3(3.0f), 1.0f).SetEase(Ease::Linear);
    Tweens::Scale(menu->transform(), Vector3(3.0f), 1.0f)
        .SetEase(Ease::Linear)
        .SetIgnoreTimeScale();
    Frames(2);
    Time::timeScale = 0.0f;
    // 20 frames are 2 s of unscaled time, enough to finish the menu's 1 s tween. The other keeps
    // its 0.2 s of progress, 1 + 2 * 0.2 = 1.4, and needs the 8 frames below to finish.
    Frames(20);
    EXPECT_NEAR(tr()->localScale().x, 1.4f, 1e-4f);
    EXPECT_EQ(menu->transform()->localScale(), Vector3(3.0f));
    Time::timeScale = 1.0f;
    Frames(8);
    EXPECT_EQ(tr()->localScale(), Vector3(3.0f));
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenQuietly) {
    int completed = 0;
    Tween t = Tweens::Move(tr(), Vector3(5, 0, 0), 1.0f).OnComplete([&] { ++completed; });
    Frames(3);
    LogCapture log;
    // The tween outlives its target by a moment and must end without a completion call or a log
    // entry, so code that destroys an object needn't cancel its tweens first.
    Destroy(go);
    Frames(20);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TweenTest, CancelByTargetStopsWithoutCompletion) {
    int completed = 0;
    auto* fade = go->AddComponent<FadeProbe>();
    Tweens::Move(tr(), Vector3(5, 0, 0), 1.0f).OnComplete([&] { ++completed; });
    Tweens::Alpha(go, 0.0f, 1.0f).OnComplete([&] { ++completed; });
    GameObject* other = GameObject::Create("Other");
    Tween untouched = Tweens::MoveLocalY(other->transform(), 1.0f, 1.0f);
    Frames(2);
    EXPECT_TRUE(Tweens::IsTweening(go));
    // Both count although one moves the transform and the other fades a component: tweens are
    // matched by the object they belong to. Cancelling leaves values where they are, neither
    // restored nor moved to the end.
    EXPECT_EQ(Tweens::Cancel(go), 2);
    float alphaAtCancel = fade->Alpha;
    Frames(15);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(Tweens::IsTweening(go));
    EXPECT_EQ(fade->Alpha, alphaAtCancel);
    EXPECT_EQ(other->transform()->localPosition().y, 1.0f);
    EXPECT_FALSE(untouched.IsActive());  // it finished normally
}

TEST_F(TweenTest, AlphaFadesAnyAlphaTargetAndRefusesObjectsWithout) {
    auto* fade = go->AddComponent<FadeProbe>();
    fade->Alpha = 0.8f;
    Tweens::Alpha(fade, 0.0f, 0.4f).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(fade->Alpha, 0.4f, 1e-4f);
    Frames(2);
    EXPECT_EQ(fade->Alpha, 0.0f);

    LogCapture log;
    GameObject* bare = GameObject::Create("Bare");
    // A refused request still returns a handle that can be queried; it just reports inactive. The
    // missing alpha target and the null transform each log one error.
    EXPECT_FALSE(Tweens::Alpha(bare, 0.0f, 1.0f).IsActive());
    EXPECT_FALSE(Tweens::Move(nullptr, Vector3(1.0f), 1.0f).IsActive());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

TEST_F(TweenTest, SequenceRunsStepsInOrderWithFractionAndCompletion) {
    // The damage number: rise over 1.5 s, start a fade at 60 %, go back to the pool at the end.
    auto* fade = go->AddComponent<FadeProbe>();
    std::vector<std::string> events;
    bool faderStarted = false;
    float fadeStartedAt = -1.0f;
    TweenSequence seq = Tweens::Sequence(go);
    seq.Append(Tweens::MoveLocalY(tr(), 7.0f, 1.5f));
    seq.OnUpdate([&](float f) {
        // 0.6 of 1.5 s is 0.9 s, the ninth frame. The flag is needed because the fraction stays
        // above 0.6 in the frames after it, and each would start another fade.
        if (f >= 0.6f && !faderStarted) {
            faderStarted = true;
            fadeStartedAt = Time::time;
            // Starts a tween from inside an update callback, so the runtime has to accept new
            // entries while it is working through its list.
            Tweens::Alpha(fade, 0.0f, 1.0f);
        }
    });
    // Reads the position inside the callback, which shows that the last value is written before
    // completion is reported.
    seq.OnComplete([&] { events.push_back("done@" + std::to_string(tr()->localPosition().y)); });
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
    Frames(15);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "done@" + std::to_string(7.0f));
    EXPECT_NEAR(fadeStartedAt, 0.9f, 1e-4f);
    EXPECT_GT(fade->Alpha, 0.0f);  // gone before the fade has reached 0

    // Intervals, callbacks and joined steps.
    events.clear();
    GameObject* b = GameObject::Create("B");
    TweenSequence s2 = Tweens::Sequence();
    s2.Append(Tweens::MoveLocalX(b->transform(), 1.0f, 0.2f))
        .Join(Tweens::Scale(b->transform(), Vector3(2.0f), 0.4f))
        .AppendInterval(0.3f)
        .AppendCallback([&] { events.push_back("cb@" + std::to_string(Time::time)); });
    // Joined steps run side by side and count as their longest, so max(0.2, 0.4) + 0.3 = 0.7 s;
    // the callback adds no time. It therefore fires in the seventh frame and not in the sixth.
    EXPECT_FLOAT_EQ(s2.Duration(), 0.7f);
    float start = Time::time;
    Frames(2);
    EXPECT_EQ(b->transform()->localPosition().x, 1.0f);
    EXPECT_NE(b->transform()->localScale(), Vector3(2.0f));
    Frames(4);
    EXPECT_TRUE(events.empty());
    Frames(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "cb@" + std::to_string(start + 0.7f));
    EXPECT_FALSE(s2.IsActive());
}

TEST_F(TweenTest, SequenceRefusesStartedTweensAndEndsWithItsOwner) {
    Tween running = Tweens::MoveLocalX(tr(), 1.0f, 1.0f);
    // One frame gets the tween under way, which is what makes the sequence refuse it.
    Frames(1);
    TweenSequence seq = Tweens::Sequence(go);
    int completed = 0;
    seq.OnComplete([&] { ++completed; });
    LogCapture log;
    seq.Append(running);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(running.IsActive());  // still runs on its own

    // The refusal leaves the sequence usable. An interval has no target of its own, so what ends
    // this sequence early is the loss of its owner.
    seq.AppendInterval(1.0f);
    Destroy(go);
    Frames(15);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, ExceptionInACallbackIsLoggedAndOtherTweensGoOn) {
    GameObject* b = GameObject::Create("B");
    // The failing tween is created first, so the second is reached only if the walk goes on past
    // the exception. The first still shows its end value, as that is written before the callback
    // runs.
    Tweens::MoveLocalX(tr(), 1.0f, 0.2f).OnComplete([] {
        throw std::runtime_error("bad callback");
    });
    Tweens::MoveLocalX(b->transform(), 1.0f, 0.2f);
    LogCapture log;
    Frames(2);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(tr()->localPosition().x, 1.0f);
    EXPECT_EQ(b->transform()->localPosition().x, 1.0f);
}

TEST_F(TweenTest, LaterTweenOnTheSameTargetWinsButNeitherIsCancelled) {
    // A panel sent out and straight back in: both run, the newer one writes last.
    int completed = 0;
    Tweens::Move(tr(), Vector3(-10, 0, 0), 0.25f).SetEase(Ease::InOutBack).OnComplete([&] {
        ++completed;
    });
    Tweens::Move(tr(), Vector3(10, 0, 0), 0.25f).SetEase(Ease::InOutBack).OnComplete([&] {
        ++completed;
    });
    // 0.25 s ends within the third frame, so both finish in the same one. A count of 2 shows that
    // the older tween was overwritten and not cancelled.
    Frames(3);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(tr()->position(), Vector3(10, 0, 0));
}

TEST_F(TweenTest, ManyTweensComingAndGoingEachEndOnTheirOwnTime) {
    // Pooled damage numbers: every frame a few more start on reused targets, each a sequence
    // of one rise, some cancelled on the way; the runtime's lists are squeezed many times.
    std::vector<GameObject*> targets;
    for (int i = 0; i < 12; ++i) targets.push_back(GameObject::Create("n" + std::to_string(i)));
    struct Use {
        int frame = 0, steps = 0;
        bool cancelled = false;
        int completedAtFrame = -1, completions = 0;
    };
    std::vector<Use> uses;
    uses.reserve(400);
    std::vector<TweenSequence> running;
    int frame = 0;
    for (; frame < 120; ++frame) {
        for (int k = 0; k < 3; ++k) {
            const int n = static_cast<int>(uses.size());
            Use& use = uses.emplace_back();
            use.frame = frame;
            // Lengths cycle through 1 to 5 frames while targets cycle through 12, so tweens
            // sharing a target overlap and end in mixed order.
            use.steps = 1 + n % 5;
            Transform* t = targets[n % targets.size()]->transform();
            TweenSequence seq = Tweens::Sequence(t->gameObject());
            // Ending 0.01 s short of a frame boundary keeps float rounding from moving the end
            // into the next frame: 3 steps give 0.29 s, which is passed in the third frame.
            seq.Append(Tweens::MoveLocalY(t, 7.0f, use.steps * kFrame - 0.01f));
            // Holds the index and not a reference to the entry, so the callback stays valid even
            // if the vector grows. It reads the frame counter by reference to get its value at
            // completion.
            seq.OnComplete([&uses, n, &frame] {
                uses[n].completedAtFrame = frame;
                ++uses[n].completions;
            });
            if (n % 7 == 3) {
                seq.Cancel();
                use.cancelled = true;
            }
        }
        Frames(1);
    }
    // The longest tween takes 5 frames, so 10 more let every one still running finish.
    for (int k = 0; k < 10; ++k, ++frame) Frames(1);
    for (size_t n = 0; n < uses.size(); ++n) {
        SCOPED_TRACE(n);
        if (uses[n].cancelled) {
            EXPECT_EQ(uses[n].completions, 0);
        } else {
            EXPECT_EQ(uses[n].completions, 1);
            // The frame run right after creation is already the first step: 3 steps started in
            // frame 20 complete in frame 22.
            EXPECT_EQ(uses[n].completedAtFrame, uses[n].frame + uses[n].steps - 1);
        }
    }
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenFreedWithASequenceThatAdoptedItLateIsNotCountedTwice) {
    // Time frozen: `t` is passed over without moving, then, later in the same walk, a callback
    // hands it to a sequence that is cancelled at once; both go, and the new tweens that take
    // their places count once each.
    Time::timeScale = 0.0f;
    Tween t = Tweens::MoveLocalX(tr(), 1.0f, 1.0f);
    Frames(1);
    bool once = false;
    // Ignoring the time scale lets this one run while time is frozen, and being created after `t`
    // it is reached later in the same walk.
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float) {
        // The update callback fires each frame, but the hand-over must happen once; exchange sets
        // the flag and returns its old value in one step.
        if (std::exchange(once, true)) return;
        TweenSequence seq = Tweens::Sequence();
        seq.Append(t);
        seq.Cancel();
    }).SetIgnoreTimeScale();
    Frames(2);
    EXPECT_FALSE(t.IsActive());
    Time::timeScale = 1.0f;
    Tweens::MoveLocalY(tr(), 1.0f, 1.0f);
    Tweens::MoveLocalZ(tr(), 1.0f, 1.0f);
    Frames(1);
    // The value tween has used 0.3 s of its 1 s by now, so it is still active. A slot freed twice
    // would show up as a wrong count.
    EXPECT_EQ(Tweens::ActiveCount(), 3);  // the value tween and the two new ones
}

TEST_F(TweenTest, HeadlessACosmeticTweenMovesOnlyAtItsEndWhichComesAtTheSameTime) {
    // A cosmetic rise in a sequence beside a plain twin: unseen, the cosmetic one stays put,
    // reports no fraction but the last, and both complete in the same frame. Stepped (asked
    // for, or with the engine drawing), it moves like any other.
    struct Run {
        float midway = 0.0f;
        std::vector<float> fractions;
        int completedAt = -1;
    };
    // Each run on a fresh engine, so that all start at the same time.
    auto run = [&](bool cosmetic, bool headless = true, bool step = false) {
        Engine::Reset(EngineSettings{.Headless = headless});
        if (step) Tweens::StepCosmeticHeadless(true);
        Run out;
        Transform* t = GameObject::Create("label")->transform();
        TweenSequence seq = Tweens::Sequence(t->gameObject());
        seq.SetCosmetic(cosmetic);
        // Delay and rise add up to 0.65 s, which falls inside the seventh of the ten frames and
        // not on a boundary. The callbacks refer to locals of this call, so the sequence has to
        // end before it returns.
        seq.Append(Tweens::MoveLocalY(t, 7.0f, 0.55f).SetDelay(0.1f));
        seq.OnUpdate([&out](float f) { out.fractions.push_back(f); });
        int frame = 0;
        seq.OnComplete([&] { out.completedAt = frame; });
        for (; frame < 10; ++frame) {
            Frames(1);
            if (frame == 3) out.midway = t->localPosition().y;
        }
        EXPECT_EQ(t->localPosition().y, 7.0f);
        return out;
    };
    const Run plain = run(false);
    const Run unseen = run(true);
    EXPECT_GT(plain.midway, 0.0f);
    EXPECT_EQ(unseen.midway, 0.0f);
    EXPECT_EQ(unseen.completedAt, plain.completedAt);
    EXPECT_EQ(unseen.fractions, std::vector<float>{1.0f});
    EXPECT_GT(plain.fractions.size(), 3u);

    for (const Run& stepped : {run(true, true, true), run(true, false)}) {
        // Compared without tolerance: the runs take the same steps from the same start time, so
        // their floats should be identical.
        EXPECT_EQ(stepped.midway, plain.midway);
        EXPECT_EQ(stepped.fractions, plain.fractions);
        EXPECT_EQ(stepped.completedAt, plain.completedAt);
    }
}

TEST_F(TweenTest, HeadlessACosmeticTweenChangedWhileUnseenEndsWhereItsPlainTwinDoes) {
    // Unseen cosmetic tweens are counted apart from their records until they are due; whatever
    // is changed in between (the clock, the cosmetic flag, the steps, the time scale) still
    // gives the completion frame and the end value of the same tween made plain.
    enum class Twist { None, MadePlain, LongerSequence, IgnoresTimeScale, OwnerDestroyed };
    // The defaults for the destroyed case, true and -1, both fail the checks below, so a run that
    // never fills them in can't pass by accident.
    struct Run {
        int completedAt = -1;
        float midY = 0.0f, endY = 0.0f;
        bool activeAfterDestroy = true;
        int activeCountAfterDestroy = -1;
    };
    auto run = [&](bool cosmetic, Twist twist) {
        Engine::Reset(EngineSettings{.Headless = true});
        Time::timeScale = 1.0f;
        Run out;
        Transform* t = GameObject::Create("label")->transform();
        TweenSequence seq = Tweens::Sequence(t->gameObject());
        seq.SetCosmetic(cosmetic);
        seq.Append(Tweens::MoveLocalY(t, 7.0f, 0.55f));
        int frame = 0;
        seq.OnComplete([&] { out.completedAt = frame; });
        for (; frame < 30; ++frame) {
            // Two frames, 0.2 s of the 0.55 s, have run by now, so each change meets a sequence
            // that is already under way.
            if (frame == 2) {
                switch (twist) {
                    case Twist::None:
                        break;
                    case Twist::MadePlain:
                        seq.SetCosmetic(false);
                        break;
                    case Twist::LongerSequence:
                        seq.AppendInterval(0.6f);
                        break;
                    case Twist::IgnoresTimeScale:
                        // Set before the clock is frozen, and both are in force for the next
                        // frame, so the sequence goes on in unscaled time and can still finish.
                        seq.SetIgnoreTimeScale();
                        Time::timeScale = 0.0f;
                        break;
                    case Twist::OwnerDestroyed:
                        Destroy(t->gameObject());
                        break;
                }
            }
            Frames(1);
            // Taken 0.5 s in: three frames after the change, yet before the rise ends at 0.55 s,
            // so an unseen tween should not have moved.
            if (frame == 4 && t) out.midY = t->localPosition().y;
            if (twist == Twist::OwnerDestroyed && frame == 2) {
                out.activeAfterDestroy = seq.IsActive();
                out.activeCountAfterDestroy = Tweens::ActiveCount();
                // The object is gone after this frame; the null keeps the later reads of its
                // position from touching it.
                t = nullptr;
            }
        }
        if (t) out.endY = t->localPosition().y;
        Time::timeScale = 1.0f;
        return out;
    };
    for (Twist twist : {Twist::None, Twist::MadePlain, Twist::LongerSequence,
                        Twist::IgnoresTimeScale, Twist::OwnerDestroyed}) {
        SCOPED_TRACE(static_cast<int>(twist));
        const Run plain = run(false, twist), unseen = run(true, twist);
        EXPECT_EQ(unseen.completedAt, plain.completedAt);
        EXPECT_EQ(unseen.endY, plain.endY);
        // Made plain, it moves from then on like its twin; otherwise it stays put until its end.
        if (twist == Twist::MadePlain) {
            EXPECT_EQ(unseen.midY, plain.midY);
        } else if (twist != Twist::OwnerDestroyed) {
            EXPECT_EQ(unseen.midY, 0.0f);
        }
        if (twist == Twist::OwnerDestroyed) {
            // Losing the owner means no completion call, so the frame stays at -1 in both runs.
            // The unseen one must also leave the active count at once and not when it would have
            // been due.
            EXPECT_EQ(plain.completedAt, -1);
            EXPECT_FALSE(unseen.activeAfterDestroy);
            EXPECT_EQ(unseen.activeCountAfterDestroy, 0);
        } else {
            EXPECT_GT(plain.completedAt, 0);
            EXPECT_EQ(plain.endY, 7.0f);
        }
        if (twist == Twist::LongerSequence) {
            // The added 0.6 s stretches the sequence from 0.55 s to 1.15 s, so it ends in frame 11
            // instead of 5, past the margin of 4. An unseen tween that kept its old due time would
            // have ended too early.
            EXPECT_GT(plain.completedAt, run(false, Twist::None).completedAt + 4);
        }
    }
}

}  // namespace
