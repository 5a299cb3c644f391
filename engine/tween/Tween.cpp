#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Time.h"

namespace engine::detail {

// The service that owns every tween record and advances them in LateUpdate.
class TweenRuntime final : public EngineService {
public:
    static constexpr uint32_t kNoParent = std::numeric_limits<uint32_t>::max();

    enum class Kind : uint8_t { Move, MoveLocal, MoveAxis, Scale, Alpha, Value, Sequence };

    struct Record;
    // A top-level tween in order_. The generation tells a record from a later one in the same
    // slot. A skipping entry also carries what its record would count until the tween is due.
    struct Entry {
        uint32_t slot, generation;
        uint8_t skip = 0;  // kSkipScaled / kSkipUnscaled: the time below is the tween's own
        float elapsed = 0.0f, lastClock = 0.0f, delay = 0.0f, length = 0.0f;
    };
    struct Step {
        enum class Type : uint8_t { Tween, Interval, Callback } type = Type::Interval;
        bool done = false;
        float start = 0.0f;   // s from the sequence's start
        float length = 0.0f;  // s
        Tween child;
        // The child's record: records never move, and `child`'s generation tells whether the
        // slot still holds it, so driving a step costs no handle lookup.
        Record* record = nullptr;
        std::function<void()> fn;
    };

    // What a frame reads comes first; driving a tween reads only that part (thousands run at
    // once in a big battle: one damage number per hit).
    struct Record {
        uint32_t generation = 0;  // 0 = free slot
        Kind kind = Kind::Value;
        Ease ease = kDefaultEase;
        bool ignoreTimeScale = false;
        bool started = false;  // `from` captured
        bool finished = false;
        bool cancelled = false;
        bool hasTarget = false;
        bool hasOwner = false;
        bool cosmetic = false;
        // Headless and cosmetic: its entry in order_ counts its time until it is due, and
        // `elapsed` and `lastClock` here are stale until the entry hands them back (Unskip).
        bool skipping = false;
        uint8_t axis = 0;
        uint32_t parent = kNoParent;  // owning sequence's slot
        float delay = 0.0f, duration = 0.0f;
        float elapsed = 0.0f;    // s since creation, by this tween's clock
        float lastClock = 0.0f;  // clock reading at the previous step
        // A target is a component, which goes with its object: while it resolves, the owner
        // (its object) is alive too, so only owner-only tweens test the owner.
        Ref<Object> target;
        Ref<GameObject> owner;
        AlphaTarget* alpha = nullptr;  // valid while `target` resolves
        Vector3 from{0.0f}, to{0.0f};
        std::function<void(float)> onUpdate;
        std::function<void(float)> setValue;
        std::function<void()> onComplete;
        // Sequences only.
        std::vector<Step> steps;
        float appendEnd = 0.0f;
        float lastStart = 0.0f;
        float length = 0.0f;  // s, the latest end of any step
        uint32_t stepsDone = 0;
    };

    static constexpr size_t kStepsPerSlot = 4;

    static TweenRuntime& Get() { return Engine::Get().Service<TweenRuntime>(); }

    Record* Resolve(const Tween& h) {
        if (h.generation_ == 0 || h.slot_ >= slots_.size()) return nullptr;
        Record& r = slots_[h.slot_];
        return r.generation == h.generation_ ? &r : nullptr;
    }
    Record* ResolveActive(const Tween& h) {
        Record* r = Resolve(h);
        return r && !r->finished && !r->cancelled ? r : nullptr;
    }

    Tween Create(Kind kind, float duration) {
        uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<uint32_t>(slots_.size());
            // Any slot may later hold a sequence: give it room for a few steps now, so reusing
            // a slot never allocates (Free keeps this storage).
            slots_.emplace_back().steps.reserve(kStepsPerSlot);
        }
        Record& r = slots_[slot];
        r.generation = NextGeneration();
        r.kind = kind;
        r.duration = duration;
        r.lastClock = Clock(r);
        order_.push_back(Entry{slot, r.generation});
        Tween h;
        h.slot_ = slot;
        h.generation_ = r.generation;
        return h;
    }

    static float Clock(const Record& r) {
        return r.ignoreTimeScale ? Time::unscaledTime : Time::time;
    }

    bool stepCosmetic = false;  // Tweens::StepCosmeticHeadless

    void LateUpdate() override {
        skipCosmetic_ = Engine::Get().Settings().Headless && !stepCosmetic;
        // Advance top-level tweens in creation order. Callbacks may create tweens (appended to
        // order_, picked up by this loop with no time elapsed) or cancel them (flagged only), so
        // the loop re-reads the size and frees nothing until it is over. A tween that ended, or
        // was adopted by a sequence, leaves a hole; holes are squeezed out once they reach a
        // quarter of the list.
        //
        // A cosmetic tween that is not stepped (headless) does nothing until it is due, so its
        // entry counts its time itself, exactly as the record would (the same float sums), and
        // the record is not touched until then: a frame walks the entries, not thousands of
        // records and their targets' handles. Whether its target is still there is asked when it
        // is due: a tween that lost it ends quietly then instead of earlier, which nobody sees
        // (the queries below test the target themselves).
        // The clocks cannot move during the walk: read once for the skipping entries.
        const float scaledNow = Time::time, unscaledNow = Time::unscaledTime;
        const bool skipping = skipCosmetic_;
        for (size_t i = 0; i < order_.size(); ++i) {
            bool advanced = false;  // `dt` already counted, by the entry
            if (Entry& q = order_[i]; q.skip) {
                if (skipping) {
                    const float now = q.skip == kSkipUnscaled ? unscaledNow : scaledNow;
                    const float dt = now - q.lastClock;
                    q.lastClock = now;
                    if (!(dt > 0.0f)) continue;
                    q.elapsed += dt;
                    // Drive's own tests, in its order: still in its delay, or not at its end.
                    if (q.elapsed < q.delay || q.elapsed - q.delay < q.length) continue;
                    advanced = true;
                }
                Unskip(slots_[q.slot], q);
            }
            // The records lie wherever their slots were made: ask for one a few turns ahead,
            // so that a frame of thousands of tweens does not wait on memory at every turn.
            if (i + kAhead < order_.size()) {
                const Entry& ahead = order_[i + kAhead];
                if (ahead.slot != kHole && !ahead.skip) __builtin_prefetch(&slots_[ahead.slot]);
            }
            const Entry e = order_[i];
            if (e.slot == kHole) continue;
            Record& r = slots_[e.slot];
            if (r.generation != e.generation || r.parent != kNoParent) {
                LeaveOrder(i);  // adopted (its sequence drives it), or freed with one
                continue;
            }
            if (!r.finished && !r.cancelled) {
                if (!advanced) {
                    const float now = Clock(r);
                    const float dt = now - r.lastClock;
                    r.lastClock = now;
                    if (!(dt > 0.0f)) continue;  // frozen, or created during this frame
                    r.elapsed += dt;
                }
                Drive(r, r.elapsed);
                if (!r.finished && !r.cancelled) {
                    if (r.cosmetic && skipCosmetic_ && r.elapsed > 0.0f) Skip(r, order_[i]);
                    continue;
                }
            }
            ended_.push_back(e.slot);
            LeaveOrder(i);
        }
        for (uint32_t slot : ended_) Free(slot);
        ended_.clear();
        if (holes_ > 0 && holes_ * 4 >= order_.size()) {
            std::erase_if(order_, [](const Entry& e) { return e.slot == kHole; });
            holes_ = 0;
        }
    }

    // Hands a skipping record its time back from its entry in order_ before anything reads or
    // changes what the entry decides by (clock, delay, length, cosmetic).
    void Unskip(Record& r, uint32_t slot) {
        if (!r.skipping) return;
        for (size_t i = order_.size(); i-- > 0;) {
            Entry& e = order_[i];
            if (e.slot == slot && e.generation == r.generation && e.skip) {
                Unskip(r, e);
                return;
            }
        }
        r.skipping = false;  // not reached: a skipping record always has its entry
    }

    void MarkCancelled(Record& r) {
        if (r.finished || r.cancelled) return;
        r.cancelled = true;
        for (Step& s : r.steps)
            if (Record* c = Resolve(s.child)) MarkCancelled(*c);
    }

    // Every live record matching `match`, sequence children included.
    template <class F>
    int CancelWhere(F&& match) {
        int n = 0;
        for (Record& r : slots_) {
            if (r.generation == 0 || r.finished || r.cancelled) continue;
            if (match(r)) {
                MarkCancelled(r);
                ++n;
            }
        }
        return n;
    }

    template <class F>
    bool AnyWhere(F&& match) const {
        for (const Record& r : slots_)
            if (r.generation != 0 && !r.finished && !r.cancelled && match(r)) return true;
        return false;
    }

    int TopLevelActive() const {
        int n = 0;
        for (const Entry& e : order_) {
            if (e.slot == kHole || slots_[e.slot].generation != e.generation) continue;
            const Record& r = slots_[e.slot];
            if (r.generation != 0 && r.parent == kNoParent && !r.finished && !r.cancelled &&
                Alive(r))
                ++n;
        }
        return n;
    }

    bool Adopt(Record& seq, uint32_t seqSlot, const Tween& child, bool join) {
        Record* c = ResolveActive(child);
        if (!c) {
            Debug::LogError("TweenSequence: the tween to add has already ended or was never made");
            return false;
        }
        if (c == &seq || c->parent != kNoParent) {
            Debug::LogError(
                "TweenSequence: the tween already belongs to a sequence; make a new one");
            return false;
        }
        if (c->started || c->elapsed > 0.0f) {
            Debug::LogError(
                "TweenSequence: the tween has already started; add tweens to a sequence "
                "right after creating them");
            return false;
        }
        c->parent = seqSlot;
        Step s;
        s.type = Step::Type::Tween;
        s.start = join ? seq.lastStart : seq.appendEnd;
        s.length = c->delay + (c->kind == Kind::Sequence ? c->length : c->duration);
        s.child = child;
        s.record = c;
        seq.lastStart = s.start;
        seq.appendEnd = std::max(seq.appendEnd, s.start + s.length);
        AddStep(seq, std::move(s));
        return true;
    }

    static void AddStep(Record& seq, Step s) {
        seq.length = std::max(seq.length, s.start + s.length);
        seq.steps.push_back(std::move(s));
    }

    static float SequenceLength(const Record& seq) { return seq.length; }

    static bool Alive(const Record& r) {
        if (r.hasTarget) return static_cast<bool>(r.target);
        return !r.hasOwner || r.owner;
    }

private:
    static constexpr uint32_t kHole = std::numeric_limits<uint32_t>::max();
    static constexpr size_t kAhead = 8;  // records fetched ahead of the walk

    static constexpr uint8_t kSkipScaled = 1, kSkipUnscaled = 2;

    void Skip(Record& r, Entry& e) {
        e.skip = r.ignoreTimeScale ? kSkipUnscaled : kSkipScaled;
        e.elapsed = r.elapsed;
        e.lastClock = r.lastClock;
        e.delay = r.delay;
        e.length = r.kind == Kind::Sequence ? r.length : r.duration;
        r.skipping = true;
    }

    static void Unskip(Record& r, Entry& e) {
        r.elapsed = e.elapsed;
        r.lastClock = e.lastClock;
        r.skipping = false;
        e.skip = 0;
    }

    void LeaveOrder(size_t i) {
        order_[i].slot = kHole;
        order_[i].skip = 0;
        ++holes_;
    }

    static uint32_t NextGeneration() {
        // Process-wide, so a handle kept across Engine::Reset never matches a new tween.
        static uint32_t counter = 0;
        if (++counter == 0) ++counter;
        return counter;
    }

    void Free(uint32_t slot) {
        Record& r = slots_[slot];
        for (Step& s : r.steps) {
            Record* c = Resolve(s.child);
            if (c && c->parent == slot) Free(s.child.slot_);
        }
        // Keep the step list's storage so a reused slot does not allocate again.
        std::vector<Step> steps = std::move(r.steps);
        steps.clear();
        r = Record{};
        r.steps = std::move(steps);
        free_.push_back(slot);
    }

    Transform* TargetTransform(const Record& r) { return static_cast<Transform*>(r.target.Get()); }

    void Capture(Record& r) {
        switch (r.kind) {
            case Kind::Move:
                r.from = TargetTransform(r)->position();
                break;
            case Kind::MoveLocal:
                r.from = TargetTransform(r)->localPosition();
                break;
            case Kind::MoveAxis:
                r.from.x = TargetTransform(r)->localPosition()[r.axis];
                break;
            case Kind::Scale:
                r.from = TargetTransform(r)->localScale();
                break;
            case Kind::Alpha:
                r.from.x = r.alpha->GetAlpha();
                break;
            case Kind::Value:
            case Kind::Sequence:
                break;
        }
    }

    void Apply(Record& r, float eased, bool end) {
        Vector3 v = end ? r.to : r.from + (r.to - r.from) * eased;
        switch (r.kind) {
            case Kind::Move:
                TargetTransform(r)->SetPosition(v);
                break;
            case Kind::MoveLocal:
                TargetTransform(r)->SetLocalPosition(v);
                break;
            case Kind::MoveAxis: {
                Transform* t = TargetTransform(r);
                Vector3 p = t->localPosition();
                p[r.axis] = v.x;
                t->SetLocalPosition(p);
                break;
            }
            case Kind::Scale:
                TargetTransform(r)->SetLocalScale(v);
                break;
            case Kind::Alpha:
                r.alpha->SetAlpha(v.x);
                break;
            case Kind::Value:
                if (r.setValue) GuardCall("tween value", [&r, &v] { r.setValue(v.x); });
                break;
            case Kind::Sequence:
                break;
        }
    }

    // Brings `r` to `elapsed` seconds after its creation (its own delay included).
    void Drive(Record& r, float elapsed) {
        if (!Alive(r)) {
            r.finished = true;  // quietly: the target is gone
            return;
        }
        if (elapsed < r.delay) return;
        float local = elapsed - r.delay;
        // Unseen: only the end is stepped (see Tween.h). The steps of a cosmetic sequence are
        // driven only from that end, so they end too.
        if (r.cosmetic && skipCosmetic_ &&
            local < (r.kind == Kind::Sequence ? r.length : r.duration))
            return;
        if (r.kind == Kind::Sequence) {
            DriveSequence(r, local);
            return;
        }
        if (!r.started) {
            Capture(r);
            r.started = true;
        }
        float t = r.duration > 0.0f ? std::min(local / r.duration, 1.0f) : 1.0f;
        bool end = t >= 1.0f;
        Apply(r, Easing::Evaluate(r.ease, t), end);
        if (r.onUpdate) GuardCall("tween update callback", [&r, t] { r.onUpdate(t); });
        if (!end || r.cancelled) return;
        r.finished = true;
        if (r.onComplete) GuardCall("tween completion callback", [&r] { r.onComplete(); });
    }

    static bool Running(const Record& r, uint32_t generation) {
        return r.generation == generation && !r.finished && !r.cancelled;
    }

    void DriveSequence(Record& seq, float local) {
        // Steps may be appended by callbacks, so index afresh after each one.
        for (size_t k = 0; k < seq.steps.size(); ++k) {
            if (seq.steps[k].done || local < seq.steps[k].start) continue;
            Step& s = seq.steps[k];
            bool done = false;
            switch (s.type) {
                case Step::Type::Tween: {
                    Record* c = s.record;
                    const uint32_t generation = s.child.generation_;
                    const float childElapsed = local - s.start;
                    if (Running(*c, generation)) Drive(*c, childElapsed);
                    done = !Running(*c, generation);
                    break;
                }
                case Step::Type::Callback: {
                    s.done = true;
                    ++seq.stepsDone;
                    std::function<void()> fn = s.fn;
                    if (fn) GuardCall("tween sequence callback", fn);
                    break;
                }
                case Step::Type::Interval:
                    done = local >= s.start + s.length;
                    break;
            }
            if (done && !seq.steps[k].done) {
                seq.steps[k].done = true;
                ++seq.stepsDone;
            }
            if (seq.cancelled) return;
        }
        const float total = seq.length;
        const bool end = seq.stepsDone == seq.steps.size() && local >= total;
        const float f = end || total <= 0.0f ? 1.0f : std::min(local / total, 1.0f);
        if (seq.onUpdate) GuardCall("tween update callback", [&seq, f] { seq.onUpdate(f); });
        if (!end || seq.cancelled) return;
        seq.finished = true;
        if (seq.onComplete) GuardCall("tween completion callback", [&seq] { seq.onComplete(); });
    }

    std::deque<Record> slots_;  // a deque keeps records in place while callbacks add more
    std::vector<uint32_t> free_;
    // Top-level tweens in creation order; kHole where one left.
    std::vector<Entry> order_;
    size_t holes_ = 0;
    std::vector<uint32_t> ended_;  // scratch of LateUpdate
    bool skipCosmetic_ = false;    // this frame: cosmetic tweens move only at their end
};

}  // namespace engine::detail

namespace engine {

using detail::TweenRuntime;
using Kind = TweenRuntime::Kind;

namespace {

float CheckDuration(const char* what, float duration) {
    if (duration >= 0.0f) return duration;
    Debug::LogWarning(std::string(what) +
                      ": a negative or invalid duration was given; the tween "
                      "jumps to its end value instead");
    return 0.0f;
}

Tween MakeTransformTween(const char* what, Kind kind, Transform* target, const Vector3& to,
                         float duration, int axis = 0) {
    if (!target) {
        Debug::LogError(std::string(what) +
                        ": no target transform; test the reference before tweening it");
        return {};
    }
    TweenRuntime& rt = TweenRuntime::Get();
    Tween h = rt.Create(kind, CheckDuration(what, duration));
    TweenRuntime::Record& r = *rt.Resolve(h);
    r.target = target;
    r.hasTarget = true;
    r.owner = target->gameObject();
    r.hasOwner = r.owner.Get() != nullptr;
    r.to = to;
    r.axis = axis;
    return h;
}

}  // namespace

// --- Tween handle ---

bool Tween::IsActive() const {
    // A tween whose target is gone has ended, even before a frame has noticed.
    const TweenRuntime::Record* r = TweenRuntime::Get().ResolveActive(*this);
    return r && TweenRuntime::Alive(*r);
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = TweenRuntime::Get().ResolveActive(*this)) r->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    TweenRuntime& rt = TweenRuntime::Get();
    if (auto* r = rt.ResolveActive(*this)) {
        if (r->started) {
            Debug::LogWarning(
                "Tween::SetDelay: the tween has already started; set the delay "
                "right after creating it");
        } else {
            rt.Unskip(*r, slot_);
            r->delay = std::max(0.0f, seconds);
        }
    }
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    TweenRuntime& rt = TweenRuntime::Get();
    if (auto* r = rt.ResolveActive(*this)) {
        rt.Unskip(*r, slot_);
        r->ignoreTimeScale = ignore;
        r->lastClock = TweenRuntime::Clock(*r);
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void(float)> fn) {
    if (auto* r = TweenRuntime::Get().ResolveActive(*this)) r->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::SetCosmetic(bool cosmetic) {
    TweenRuntime& rt = TweenRuntime::Get();
    if (auto* r = rt.ResolveActive(*this)) {
        rt.Unskip(*r, slot_);
        r->cosmetic = cosmetic;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* r = TweenRuntime::Get().ResolveActive(*this)) r->onComplete = std::move(fn);
    return *this;
}

void Tween::Cancel() {
    TweenRuntime& rt = TweenRuntime::Get();
    if (auto* r = rt.ResolveActive(*this)) rt.MarkCancelled(*r);
}

// --- sequences ---

TweenSequence& TweenSequence::Append(Tween tween) {
    TweenRuntime& rt = TweenRuntime::Get();
    if (auto* seq = rt.ResolveActive(*this)) {
        rt.Unskip(*seq, slot_);
        rt.Adopt(*seq, slot_, tween, false);
    }
    return *this;
}

TweenSequence& TweenSequence::Join(Tween tween) {
    TweenRuntime& rt = TweenRuntime::Get();
    if (auto* seq = rt.ResolveActive(*this)) {
        rt.Unskip(*seq, slot_);
        rt.Adopt(*seq, slot_, tween, true);
    }
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    TweenRuntime& rt = TweenRuntime::Get();
    if (auto* seq = rt.ResolveActive(*this)) {
        rt.Unskip(*seq, slot_);
        TweenRuntime::Step s;
        s.type = TweenRuntime::Step::Type::Interval;
        s.start = seq->appendEnd;
        s.length = std::max(0.0f, seconds);
        seq->lastStart = s.start;
        seq->appendEnd += s.length;
        TweenRuntime::AddStep(*seq, std::move(s));
    }
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> fn) {
    TweenRuntime& rt = TweenRuntime::Get();
    if (auto* seq = rt.ResolveActive(*this)) {
        rt.Unskip(*seq, slot_);
        TweenRuntime::Step s;
        s.type = TweenRuntime::Step::Type::Callback;
        s.start = seq->appendEnd;
        s.fn = std::move(fn);
        seq->lastStart = s.start;
        TweenRuntime::AddStep(*seq, std::move(s));
    }
    return *this;
}

float TweenSequence::Duration() const {
    auto* seq = TweenRuntime::Get().Resolve(*this);
    return seq ? TweenRuntime::SequenceLength(*seq) : 0.0f;
}

// --- factories ---

Tween Tweens::Move(Transform* target, const Vector3& to, float duration) {
    return MakeTransformTween("Tweens::Move", Kind::Move, target, to, duration);
}

Tween Tweens::MoveLocal(Transform* target, const Vector3& to, float duration) {
    return MakeTransformTween("Tweens::MoveLocal", Kind::MoveLocal, target, to, duration);
}

Tween Tweens::MoveLocalX(Transform* target, float to, float duration) {
    return MakeTransformTween("Tweens::MoveLocalX", Kind::MoveAxis, target, Vector3(to, 0, 0),
                              duration, 0);
}

Tween Tweens::MoveLocalY(Transform* target, float to, float duration) {
    return MakeTransformTween("Tweens::MoveLocalY", Kind::MoveAxis, target, Vector3(to, 0, 0),
                              duration, 1);
}

Tween Tweens::MoveLocalZ(Transform* target, float to, float duration) {
    return MakeTransformTween("Tweens::MoveLocalZ", Kind::MoveAxis, target, Vector3(to, 0, 0),
                              duration, 2);
}

Tween Tweens::Scale(Transform* target, const Vector3& to, float duration) {
    return MakeTransformTween("Tweens::Scale", Kind::Scale, target, to, duration);
}

Tween Tweens::Alpha(Component* target, float to, float duration) {
    if (!target) {
        Debug::LogError("Tweens::Alpha: no target; test the reference before fading it");
        return {};
    }
    auto* alpha = dynamic_cast<AlphaTarget*>(target);
    if (!alpha) {
        std::string name = target->gameObject() ? target->gameObject()->name : std::string("?");
        Debug::LogError("Tweens::Alpha: the component on \"" + name +
                        "\" has no alpha to fade; fade a panel group, sprite, text or renderer");
        return {};
    }
    TweenRuntime& rt = TweenRuntime::Get();
    Tween h = rt.Create(Kind::Alpha, CheckDuration("Tweens::Alpha", duration));
    TweenRuntime::Record& r = *rt.Resolve(h);
    r.target = target;
    r.hasTarget = true;
    r.alpha = alpha;
    r.owner = target->gameObject();
    r.hasOwner = r.owner.Get() != nullptr;
    r.to.x = to;
    return h;
}

Tween Tweens::Alpha(GameObject* target, float to, float duration) {
    if (!target) {
        Debug::LogError("Tweens::Alpha: no target object; test the reference before fading it");
        return {};
    }
    for (const auto& c : target->components())
        if (dynamic_cast<AlphaTarget*>(c.get())) return Alpha(c.get(), to, duration);
    Debug::LogError(
        "Tweens::Alpha: \"" + target->name +
        "\" has no component with an alpha to fade (panel group, sprite, text, renderer)");
    return {};
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> set,
                    GameObject* owner) {
    TweenRuntime& rt = TweenRuntime::Get();
    Tween h = rt.Create(Kind::Value, CheckDuration("Tweens::Value", duration));
    TweenRuntime::Record& r = *rt.Resolve(h);
    r.from.x = from;
    r.to.x = to;
    r.setValue = std::move(set);
    r.owner = owner;
    r.hasOwner = owner != nullptr;
    return h;
}

TweenSequence Tweens::Sequence(GameObject* owner) {
    TweenRuntime& rt = TweenRuntime::Get();
    Tween h = rt.Create(Kind::Sequence, 0.0f);
    TweenRuntime::Record& r = *rt.Resolve(h);
    r.owner = owner;
    r.hasOwner = owner != nullptr;
    TweenSequence seq;
    static_cast<Tween&>(seq) = h;
    return seq;
}

int Tweens::Cancel(GameObject* target) {
    if (!target) return 0;
    return TweenRuntime::Get().CancelWhere(
        [target](const TweenRuntime::Record& r) { return r.hasOwner && r.owner.Get() == target; });
}

int Tweens::Cancel(Component* target) {
    if (!target) return 0;
    return TweenRuntime::Get().CancelWhere([target](const TweenRuntime::Record& r) {
        return r.hasTarget && r.target.Get() == target;
    });
}

bool Tweens::IsTweening(const GameObject* target) {
    if (!target) return false;
    return TweenRuntime::Get().AnyWhere(
        [target](const TweenRuntime::Record& r) { return r.hasOwner && r.owner.Get() == target; });
}

int Tweens::ActiveCount() {
    return TweenRuntime::Get().TopLevelActive();
}

void Tweens::StepCosmeticHeadless(bool step) {
    TweenRuntime::Get().stepCosmetic = step;
}

}  // namespace engine
