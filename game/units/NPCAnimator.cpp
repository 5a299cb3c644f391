#include "game/units/NPCAnimator.h"

#include "engine/core/GameObject.h"

namespace game {

void NPCAnimator::Init() {
    Anim = gameObject() ? gameObject()->GetComponentInChildren<engine::Animator>() : nullptr;
}

void NPCAnimator::UpdateAnimator(std::string_view CurrentState) {
    engine::Animator* anim = Anim.Get();
    if (!anim) return;
    if (CurrentState == "Damage") {
        anim->SetTrigger("Damage");
        return;
    }
    if (CurrentState == "Death") {
        anim->SetTrigger("Death");
        return;
    }
    if (!anim->IsInState(CurrentState)) anim->Play(CurrentState);
}

void NPCAnimator::ChangeSpeed(float speed) {
    if (engine::Animator* anim = Anim.Get()) anim->speed = speed;
}

bool NPCAnimator::IsPlaying(std::string_view stateName) const {
    const engine::Animator* anim = Anim.Get();
    return anim && anim->IsInState(stateName);
}

}  // namespace game
