// Animator: plays the states of an AnimatorController on one object. States are switched by name
// (Play, at once and from the start), by triggers (SetTrigger; the controller's transitions consume
// them) and by the end of a one-shot state (its Next state). The current state can be tested by
// name, and a speed factor scales playback. A bound PoseRig (the primitive soldier model's parts)
// follows the current state.
//
// Timing: animators advance after every OnUpdate of the frame (AnimationService::Update), by the
// scaled frame time × speed. A trigger set during a frame takes effect at that frame's advance, so
// the current state reads unchanged until then; a trigger that no transition of the current state
// consumes stays set until one does. Play() changes the current state at once.
//
// Poses: the bones show the pose of the last advance (the state it ended in, at its playback time,
// a one-shot held at its end). That pose is a pure function of what the advance left, so it need
// not be written when nobody looks: in a window every advance writes it (every frame is drawn);
// headless the advance only records it, and whatever reads a bone, or anything that hangs below
// one, asks for it first (SyncPose, SyncPoseAbove) and sees exactly what writing it every frame
// would have left there. A pose equal to the one already on the bones (a corpse lying still, a
// stopped animator) is not written again.
//
// Cost: a handful of string compares per trigger per frame; the pose (ProceduralPose.h) only where
// it is seen or asked for.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/ProceduralPose.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace engine {

// What an animator is playing, mirrored into memory its one watcher owns. A caller that asks
// "already in this state?" every tick of every unit (the unit's animation switch) reads this beside
// its own fields instead of reaching for the animator. Exact: every change of the controller or of
// the current state writes it at once (also the advance's trigger transitions and one-shot ends),
// and an animator that goes leaves it empty, which reads "in no state", as a missing animator
// would. Written only by its animator's advance, read in the frame's serial phases.
namespace detail {
// State names are a few characters long and tested for every unit every frame: compared in place,
// without the library call a general string compare makes once the lengths agree.
inline bool SameStateName(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace detail

struct AnimatorStateWatch {
    const AnimatorController* controller = nullptr;
    int state = -1;
    bool IsInState(std::string_view name) const {
        return controller && state >= 0 &&
               detail::SameStateName(controller->States[state].Name, name);
    }
};

class Animator final : public Behaviour {
public:
    ~Animator() override;

    // Speed factor of playback [>= 0]; 1 is the states' own speed.
    float speed = 1.0f;
    // Drive the rig found below this object (bound on first activation).
    bool ApplyPose = true;
    // Set by the one who draws this rig (a DrawGroup): drawn frames leave the pose pending as
    // the others do, and the drawer writes it (SyncPose) only where the rig is seen up close.
    bool PoseWhenDrawn = false;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Switches to the state at once, from its start. An unknown name is logged and ignored.
    void Play(std::string_view stateName);
    // Sets a trigger of the controller; an unknown trigger is logged and ignored.
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const;

    // True when the current state of the (only) layer has this name.
    bool IsInState(std::string_view stateName) const;
    // Name of the current state; "" without a controller.
    const std::string& CurrentStateName() const;
    // Playback time of the current state in seconds, and as a fraction of its length (a looping
    // state counts up past 1 like a loop counter).
    float StateTime() const { return stateTime_; }
    float NormalizedTime() const;

    // One step of playback and its pose on the bones (tests and tools stepping an animator by
    // hand; the service steps them all and writes poses only where they are seen).
    void Advance(float deltaTime);

    // Writes the pose of the last advance onto the rig's bones if they do not show it yet. Call
    // before reading the pose of a bone or of anything below one; cheap when nothing is pending.
    // It writes transforms and marks the moved positions (Transform::MarkPositionsMoved), so it
    // belongs where such writes are allowed: the frame's serial phases, not inside a parallel loop.
    void SyncPose();
    // SyncPose of every animator on `t` or above it: what a reader of `t`'s world pose calls when
    // `t` may hang below a rig's part (a gunship's muzzle on its body, a satchel on a chest, the
    // bones a ragdoll takes over). A few component lookups per ancestor.
    static void SyncPoseAbove(const Transform& t);
    // True while the bones lag behind the last advance (headless, nobody asked yet).
    bool PosePending() const { return posePending_; }

    // Registers the one watcher of this animator (nullptr: none) and writes the current state into
    // it. False, and nothing changed, while another watcher is registered: that one unregisters
    // (SetStateWatch(nullptr)) before it goes.
    bool SetStateWatch(AnimatorStateWatch* watch);
    const AnimatorStateWatch* stateWatch() const { return watch_; }

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Enter(int stateIndex);
    void Report() {
        if (watch_) watch_->controller = controller_.get(), watch_->state = state_;
    }
    void ConsumeTriggers();
    // Playback only: advances the state machine and records the pose it shows. True when that
    // pose differs from the one on the bones (it is then pending until written).
    bool Step(float deltaTime);
    // Writes the recorded pose; the caller marks the moved positions.
    void WritePose();

    // What the bones should show: the state's pose at its clamped playback time.
    struct PoseInput {
        PoseKind Kind = PoseKind::Rest;
        float Time = 0.0f;
        float Length = 0.0f;
        bool operator==(const PoseInput&) const = default;
    };

    // What every frame's advance touches comes first, packed together right after `speed` and
    // `ApplyPose` (a battle's advances are one cache miss or two per animator, not three); the
    // rig (read only when a pose is written) after it.
    bool rigBound_ = false;  // rig_.IsBound(), kept here beside the rest
    bool writtenValid_ = false;
    bool posePending_ = false;
    std::shared_ptr<const AnimatorController> controller_;
    int state_ = -1;
    float stateTime_ = 0.0f;
    PoseInput pose_;                     // recorded by the last advance
    PoseInput written_;                  // on the bones now (valid while writtenValid_)
    std::vector<std::string> triggers_;  // set and not yet consumed, in the order they were set
    int serviceSlot_ = -1;
    PoseRig rig_;
    AnimatorStateWatch* watch_ = nullptr;
    friend class AnimationService;
};

// Advances every enabled animator once per frame, after the frame's OnUpdate calls, split across
// the engine's workers (engine/core/Parallel.h): an advance touches only its own animator and rig.
// Poses are written in the same pass only in a frame that will be drawn (a window runs several
// game frames per presented frame and draws the last) or when PoseEveryFrame asks for it;
// otherwise they wait for a reader (Animator::SyncPose) or the next drawn frame.
class AnimationService : public EngineService {
public:
    // A task costs about as much to hand out as posing a few hundred rigs, so small battles stay
    // on one thread. Advancing without posing is some twenty times cheaper (a few adds and
    // compares per animator), so frames that pose nothing split only the largest battles.
    static constexpr size_t kAnimatorsPerTask = 1024;
    static constexpr size_t kStepsPerTask = 8192;
    int Order() const override { return 100; }
    void Update() override;
    void OnSceneUnloaded() override {}

    int ActiveCount() const { return static_cast<int>(animators_.size()); }
    // Write every pose every frame even headless (a tool that inspects every bone, a comparison of
    // both ways). Off: poses are written only in frames that are drawn.
    bool PoseEveryFrame = false;
    // Whether this frame's advances write their poses.
    bool PosesSeen() const;

private:
    friend class Animator;
    void Add(Animator* a);
    void Remove(Animator* a);
    std::vector<Animator*> animators_;
};

}  // namespace engine
