// Tweens: move, scale and fade scene objects over a duration along a named easing curve (Ease.h),
// with a start delay, an update callback that receives the elapsed fraction, a completion callback,
// and sequences that play tweens one after another.
//
//   Tweens::Scale(popUp, Vec3::one, 1.0f).SetEase(Ease::OutBounce);
//   auto seq = Tweens::Sequence(gameObject());
//   seq.Append(Tweens::MoveLocalY(transform(), 7.0f, 1.5f));
//   seq.OnUpdate([this](float f) { ... }).OnComplete([this] { ... });
//
// Timing: tweens advance once per frame after every OnLateUpdate, by game time (frozen at time
// scale 0) unless SetIgnoreTimeScale; a tween created during a frame first moves in the next one.
// A tween starts from wherever its target is when its delay has run out, and its last step puts
// the target exactly on the end value. Several tweens may drive the same target; the one created
// last writes last. A tween whose target (or owner) is destroyed ends quietly: no callback, no log.
// Cancelling skips the completion callback.
//
// Cosmetic tweens (SetCosmetic: a floating label's rise and fade) change only how something
// looks. While nothing is drawn (a headless engine) they do not move in between: each keeps its
// time and, in the frame it would have ended, puts its target on the end value, reports the
// fraction 1 and completes, exactly then. A sequence passes this on to its steps. Whatever the
// game does at completion therefore happens at the same game time headless and in a window;
// Tweens::StepCosmeticHeadless(true) steps them anyway (tests and tools that look at them).
//
// Cost: one pooled record per tween (no allocation once warm, except what callbacks capture);
// a few float operations per tween per frame. Handles are generational: a handle to a finished or
// cancelled tween reads inactive and ignores setters.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/Ease.h"

namespace engine {

namespace detail {
class TweenRuntime;
}

class Tween {
public:
    Tween() = default;

    // Running, or waiting on its delay.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);  // s [>= 0], before the tween starts moving
    // Advance by unscaled time (menus shown while the game is paused).
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // Called every frame the tween moves, with the elapsed fraction 0..1 (not eased); last with 1.
    Tween& OnUpdate(std::function<void(float fraction)> fn);
    Tween& OnComplete(std::function<void()> fn);
    // Only changes how something looks: see the rule at the top.
    Tween& SetCosmetic(bool cosmetic = true);
    void Cancel();

    bool operator==(const Tween&) const = default;

protected:
    friend class detail::TweenRuntime;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 = empty
};

// Steps played in order. Configure a tween (duration, delay, ease) before appending it: its length
// is taken when it is appended. A tween that has already started cannot be appended.
class TweenSequence : public Tween {
public:
    TweenSequence() = default;
    // Plays `tween` after everything appended so far.
    TweenSequence& Append(Tween tween);
    // Plays `tween` together with the previously appended step.
    TweenSequence& Join(Tween tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> fn);
    // Total length in seconds, without the sequence's own delay.
    float Duration() const;

private:
    friend class detail::TweenRuntime;
};

class Tweens {
public:
    // World position.
    static Tween Move(Transform* target, const Vector3& to, float duration);
    static Tween MoveLocal(Transform* target, const Vector3& to, float duration);
    // One axis of the local position; the other two are left to whoever else moves them.
    static Tween MoveLocalX(Transform* target, float to, float duration);
    static Tween MoveLocalY(Transform* target, float to, float duration);
    static Tween MoveLocalZ(Transform* target, float to, float duration);
    // Local scale.
    static Tween Scale(Transform* target, const Vector3& to, float duration);
    // Opacity of a component implementing AlphaTarget; the GameObject form fades the first such
    // component on the object.
    static Tween Alpha(Component* target, float to, float duration);
    static Tween Alpha(GameObject* target, float to, float duration);
    // A bare value from `from` to `to`, handed to `set` every step. With an owner it ends with it
    // and is cancelled with it.
    static Tween Value(float from, float to, float duration, std::function<void(float)> set,
                       GameObject* owner = nullptr);
    // An empty sequence; with an owner it ends quietly once the owner is destroyed.
    static TweenSequence Sequence(GameObject* owner = nullptr);

    // Cancels every tween on the object or on one of its components (and sequences it owns).
    // Returns how many were cancelled.
    static int Cancel(GameObject* target);
    // Cancels the tweens that drive this component (a Transform, an AlphaTarget).
    static int Cancel(Component* target);
    static bool IsTweening(const GameObject* target);
    // Running tweens, not counting those inside sequences.
    static int ActiveCount();
    // Step cosmetic tweens every frame even headless (off after Engine::Reset).
    static void StepCosmeticHeadless(bool step);
};

}  // namespace engine
