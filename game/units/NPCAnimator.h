// NPCAnimator: switches a unit's animation states by name. Asking for the state that is already
// playing does nothing, so behaviours may ask every tick without restarting the animation; the
// names "Damage" and "Death" fire the animator's triggers instead (they are the triggers' own
// names, whatever the state names below are set to). A unit without an animator ignores every
// request.
#pragma once

#include <string>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"

namespace game {

class NPCAnimator : public engine::Behaviour {
public:
    std::string IdleState = "Idle";
    std::string ChaseState = "Chase";
    std::string StrafeState = "Walk";
    std::string AttackState = "Attack";
    std::string AttackState1 = "Attack2";
    std::string DamageState = "Damage";
    std::string DeathState = "Death";

    engine::Ref<engine::Animator> Anim;  // found at init on the unit or below it; may be empty

    void Init();
    void UpdateAnimator(std::string_view CurrentState);
    void ChangeSpeed(float speed);
    // True when the animator is present and its current state has this name.
    bool IsPlaying(std::string_view stateName) const;
};

}  // namespace game
