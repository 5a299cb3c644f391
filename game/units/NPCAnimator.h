// NPCAnimator: switches a unit's animation states by name. Asking for the state that is already
// playing does nothing, so behaviours may ask every tick without restarting the animation; the
// names "Damage" and "Death" fire the animator's triggers instead (they are the triggers' own
// names, whatever the state names below are set to). A unit without an animator ignores every
// request.
//
// Cost: the per-tick "already playing" answer comes from the animator's state watch kept inside
// this component (engine::AnimatorStateWatch), so asking for the playing state touches neither the
// animator nor its handle; only a switch, a trigger or a changed `Anim` reaches the animator.
#pragma once

#include <string>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"

namespace game {

class NPCAnimator : public engine::Behaviour {
public:
    ~NPCAnimator() override;

    // First, beside the watch and the chase state (the most asked for): the per-tick test reads
    // them together.
    engine::Ref<engine::Animator> Anim;  // found at init on the unit or below it; may be empty

private:
    engine::Ref<engine::Animator> watched_;  // empty: the watch speaks for no animator
    engine::AnimatorStateWatch watch_;

public:
    std::string ChaseState = "Chase";
    std::string IdleState = "Idle";
    std::string StrafeState = "Walk";
    std::string AttackState = "Attack";
    std::string AttackState1 = "Attack2";
    std::string DamageState = "Damage";
    std::string DeathState = "Death";

    void Init();
    void UpdateAnimator(std::string_view CurrentState);
    void ChangeSpeed(float speed);
    // True when the animator is present and its current state has this name.
    bool IsPlaying(std::string_view stateName) const;

private:
    // True while the watch (declared beside `Anim`) speaks for `Anim`: registered with the animator
    // that `watched_` names and `Anim` still names that same handle. (A destroyed animator empties
    // the watch as it goes, so the watch then reads "in no state", as the empty `Anim` would.)
    bool Watching() const;
    // Makes the watch speak for `anim` (= Anim.Get()) when it does not yet; stays off when
    // another watcher holds that animator.
    void Watch(engine::Animator* anim);
    void Unwatch();
};

}  // namespace game
