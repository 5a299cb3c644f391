#include "game/units/NPCAnimator.h"

#include <cstring>
#include <type_traits>

#include "engine/core/GameObject.h"

namespace game {

namespace {
// A Ref is its handle (slot and generation): equal bytes name the same object, or the same
// destroyed one, without a lookup in the handle table.
static_assert(std::is_trivially_copyable_v<engine::Ref<engine::Animator>>);
bool SameHandle(const engine::Ref<engine::Animator>& a, const engine::Ref<engine::Animator>& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}
}  // namespace

NPCAnimator::~NPCAnimator() {
    Unwatch();
}

void NPCAnimator::Init() {
    Anim = gameObject() ? gameObject()->GetComponentInChildren<engine::Animator>() : nullptr;
    if (engine::Animator* anim = Anim.Get()) Watch(anim);
}

bool NPCAnimator::Watching() const {
    static const engine::Ref<engine::Animator> kNone;
    return SameHandle(watched_, Anim) && !SameHandle(watched_, kNone);
}

void NPCAnimator::Watch(engine::Animator* anim) {
    if (Watching()) return;
    Unwatch();
    if (!anim->SetStateWatch(&watch_)) return;
    watched_ = Anim;
}

void NPCAnimator::Unwatch() {
    // Still there and still reporting here: stop it before this component goes or looks elsewhere.
    if (engine::Animator* old = watched_.Get(); old && old->stateWatch() == &watch_)
        old->SetStateWatch(nullptr);
    watched_.Reset();
    watch_ = engine::AnimatorStateWatch{};
}

void NPCAnimator::UpdateAnimator(std::string_view CurrentState) {
    // The per-tick case: the state already plays, so there is nothing to do.
    if (CurrentState != "Damage" && CurrentState != "Death" && Watching() &&
        watch_.IsInState(CurrentState))
        return;
    engine::Animator* anim = Anim.Get();
    if (!anim) return;
    Watch(anim);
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
    if (Watching()) return watch_.IsInState(stateName);
    const engine::Animator* anim = Anim.Get();
    return anim && anim->IsInState(stateName);
}

}  // namespace game
