#include "engine/animation/Animator.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Parallel.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
const std::string kNoState;
}

Animator::~Animator() {
    if (watch_) *watch_ = AnimatorStateWatch{};
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    triggers_.clear();
    state_ = -1;
    if (controller_ && !controller_->States.empty()) Enter(0);
    Report();
}

bool Animator::SetStateWatch(AnimatorStateWatch* watch) {
    if (watch && watch_ && watch_ != watch) return false;
    watch_ = watch;
    Report();
    return true;
}

void Animator::Play(std::string_view stateName) {
    if (!controller_) {
        Debug::LogWarning("Animator.Play(\"" + std::string(stateName) +
                          "\") on an animator without a controller; give it one first.");
        return;
    }
    const int index = controller_->FindState(stateName);
    if (index < 0) {
        Debug::LogWarning("Animator controller \"" + controller_->Name + "\" has no state \"" +
                          std::string(stateName) + "\".");
        return;
    }
    Enter(index);
}

void Animator::SetTrigger(std::string_view trigger) {
    if (!controller_ || !controller_->HasTrigger(trigger)) {
        Debug::LogWarning("Animator trigger \"" + std::string(trigger) +
                          "\" is not declared by the controller.");
        return;
    }
    if (!IsTriggerSet(trigger)) triggers_.emplace_back(trigger);
}

void Animator::ResetTrigger(std::string_view trigger) {
    std::erase_if(triggers_, [&](const std::string& t) { return t == trigger; });
}

bool Animator::IsTriggerSet(std::string_view trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

bool Animator::IsInState(std::string_view stateName) const {
    return controller_ && state_ >= 0 &&
           detail::SameStateName(controller_->States[state_].Name, stateName);
}

const std::string& Animator::CurrentStateName() const {
    return controller_ && state_ >= 0 ? controller_->States[state_].Name : kNoState;
}

float Animator::NormalizedTime() const {
    if (!controller_ || state_ < 0) return 0.0f;
    return stateTime_ / controller_->States[state_].Length;
}

void Animator::Enter(int stateIndex) {
    state_ = stateIndex;
    stateTime_ = 0.0f;
    Report();
}

void Animator::ConsumeTriggers() {
    const AnimatorController& c = *controller_;
    const std::string& current = c.States[state_].Name;
    for (auto trig = triggers_.begin(); trig != triggers_.end(); ++trig) {
        for (const AnimatorTransition& t : c.Transitions) {
            if (t.Trigger != *trig) continue;
            if (t.From.empty()) {
                if (std::find(t.ExceptFrom.begin(), t.ExceptFrom.end(), current) !=
                    t.ExceptFrom.end())
                    continue;
                if (t.To == current && !t.CanTransitionToSelf) continue;
            } else if (t.From != current) {
                continue;
            }
            // One transition per advance, as a frame shows one state change.
            triggers_.erase(trig);
            Enter(c.FindState(t.To));
            return;
        }
    }
}

void Animator::Advance(float deltaTime) {
    Step(deltaTime);
    SyncPose();
}

bool Animator::Step(float deltaTime) {
    if (!controller_ || state_ < 0) return false;
    if (!triggers_.empty()) ConsumeTriggers();
    stateTime_ += deltaTime * speed;
    const AnimatorState& s = controller_->States[state_];
    if (!s.Loop && stateTime_ >= s.Length && !s.Next.empty()) {
        Enter(controller_->FindState(s.Next));
    }
    if (!ApplyPose || !rigBound_) return false;
    const AnimatorState& shown = controller_->States[state_];
    pose_ = {shown.Pose, shown.Loop ? stateTime_ : std::min(stateTime_, shown.Length),
             shown.Length};
    // A one-shot held at its end (a corpse's fall) or a stopped animator gives the same pose
    // frame after frame: nothing to write.
    posePending_ = !(writtenValid_ && pose_ == written_);
    return posePending_;
}

void Animator::WritePose() {
    rig_.Apply(pose_.Kind, pose_.Time, pose_.Length);
    written_ = pose_;
    writtenValid_ = true;
    posePending_ = false;
}

void Animator::SyncPose() {
    if (!posePending_) return;
    WritePose();
    Transform::MarkPositionsMoved();
}

void Animator::SyncPoseAbove(const Transform& t) {
    for (const Transform* at = &t; at; at = at->parent()) {
        // Usually none, or the one on the model: the rig's parts hang below their animator.
        if (Animator* a = at->gameObject()->GetComponent<Animator>()) a->SyncPose();
    }
}

void Animator::OnStart() {
    if (ApplyPose && gameObject()) rig_.Bind(*gameObject());
    rigBound_ = rig_.IsBound();
    writtenValid_ = false;
}

void Animator::OnEnable() {
    Engine::Get().Service<AnimationService>().Add(this);
    // Something else may have moved the bones while this was off: write the next pose whatever
    // it is.
    writtenValid_ = false;
}

void Animator::OnDisable() {
    // The bones keep the last pose shown: a stopped animator leaves its rig where it was.
    SyncPose();
    if (auto* service = Engine::Get().FindService<AnimationService>()) service->Remove(this);
}

void AnimationService::Add(Animator* a) {
    if (a->serviceSlot_ >= 0) return;
    a->serviceSlot_ = static_cast<int>(animators_.size());
    animators_.push_back(a);
}

void AnimationService::Remove(Animator* a) {
    const int slot = a->serviceSlot_;
    if (slot < 0 || slot >= static_cast<int>(animators_.size()) || animators_[slot] != a) {
        a->serviceSlot_ = -1;
        return;
    }
    // Swap-remove: animators do not depend on each other, so their order does not matter.
    animators_[slot] = animators_.back();
    animators_[slot]->serviceSlot_ = slot;
    animators_.pop_back();
    a->serviceSlot_ = -1;
}

bool AnimationService::PosesSeen() const {
    return PoseEveryFrame || Engine::Get().DrawsThisFrame();
}

namespace {
constexpr size_t kAdvanceAhead = 10;
}  // namespace

void AnimationService::Update() {
    const float dt = Time::deltaTime;
    if (animators_.empty()) return;
    // Each animator changes only its own state and rig, so they advance in parallel; the one
    // shared effect, the moved positions, is marked once afterwards (and only when some bone
    // moved: headless, the frame's advances write nothing).
    // One reference captured: std::function keeps it in place, where a larger capture would cost
    // a heap block every frame.
    struct Pass {
        std::vector<Animator*>& animators;
        float dt;
        bool write;
        bool everyFrame;
        std::atomic<bool> wrote{false};
    } pass{animators_, dt, PosesSeen(), PoseEveryFrame};
    Parallel::For(
        animators_.size(), pass.write ? kAnimatorsPerTask : kStepsPerTask,
        [&pass](size_t begin, size_t end) {
            bool any = false;
            for (size_t i = begin; i < end; ++i) {
                // A hint at the packed fields of the animator a few advances ahead
                // (computing a member's address reads nothing).
                if (i + kAdvanceAhead < end) {
                    const char* hot =
                        reinterpret_cast<const char*>(&pass.animators[i + kAdvanceAhead]->speed);
                    __builtin_prefetch(hot);
                    __builtin_prefetch(hot + 64);
                }
                Animator& a = *pass.animators[i];
                if (a.Step(pass.dt) && pass.write && (!a.PoseWhenDrawn || pass.everyFrame)) {
                    a.WritePose();
                    any = true;
                }
            }
            if (any) pass.wrote.store(true, std::memory_order_relaxed);
        });
    if (pass.wrote.load(std::memory_order_relaxed)) Transform::MarkPositionsMoved();
}

}  // namespace engine
