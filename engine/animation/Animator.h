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
// Cost: a handful of string compares per trigger per frame, plus the pose (ProceduralPose.h).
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

class Animator : public Behaviour {
public:
    // Speed factor of playback [>= 0]; 1 is the states' own speed.
    float speed = 1.0f;
    // Drive the rig found below this object (bound on first activation).
    bool ApplyPose = true;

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

    // One step of playback (AnimationService calls it; tests may call it directly).
    void Advance(float deltaTime);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Enter(int stateIndex);
    void ConsumeTriggers();
    // Advance without marking the moved positions: the service marks them once for all.
    void Step(float deltaTime);

    std::shared_ptr<const AnimatorController> controller_;
    int state_ = -1;
    float stateTime_ = 0.0f;
    std::vector<std::string> triggers_;  // set and not yet consumed, in the order they were set
    PoseRig rig_;
    int serviceSlot_ = -1;
    friend class AnimationService;
};

// Advances every enabled animator once per frame, after the frame's OnUpdate calls, split across
// the engine's workers (engine/core/Parallel.h): an advance touches only its own animator and rig.
class AnimationService : public EngineService {
public:
    // A task costs about as much to hand out as posing a few hundred rigs, so small battles stay
    // on one thread.
    static constexpr size_t kAnimatorsPerTask = 1024;
    int Order() const override { return 100; }
    void Update() override;
    void OnSceneUnloaded() override {}

    int ActiveCount() const { return static_cast<int>(animators_.size()); }

private:
    friend class Animator;
    void Add(Animator* a);
    void Remove(Animator* a);
    std::vector<Animator*> animators_;
};

}  // namespace engine
