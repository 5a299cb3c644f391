// Animator controllers as data: the states an animator can be in, the triggers it knows and the
// trigger transitions between states. A controller is built once (content registers the game's
// controllers by name) and shared, read-only, by every animator that uses it.
//
// Why our own and no library: the game needs states by name, triggers, a current-state test, a
// speed factor and procedural poses of primitive models; no skeletal-animation library fits that
// without bringing a mesh and clip pipeline we do not have. The whole model is one layer, no
// blend trees, no cross-fades: a state switch is instant and starts the new state from its start.
//
// Refuses: transitions to unknown states and duplicate state names (Validate() reports them).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Procedural motion a state drives on a posed rig (see ProceduralPose.h).
enum class PoseKind {
    Rest,    // the model's own pose
    Idle,    // slow breathing bob
    Run,     // fast limb swing with a forward lean
    Walk,    // slow limb swing
    Strike,  // right arm swings down across the body
    Thrust,  // both arms push forward
    Flinch,  // body jerks backward, arms up
    Fall,    // body falls onto its back and stays there
    Aim,     // both arms hold a gun forward at shoulder height, breathing
    Recoil,  // aimed gun kicks up and back, then settles
    Throw,   // right arm winds back overhead and hurls forward
    Ride,    // seated, legs forward and apart, body bobbing with the gait
};

struct AnimatorState {
    std::string Name;
    PoseKind Pose = PoseKind::Rest;
    float Length = 1.0f;  // s of playback at speed 1 [> 0]
    bool Loop = true;     // a looping state repeats; a one-shot state ends at Length
    // State entered when a one-shot state ends; "" holds the last pose (a death stays down).
    std::string Next;
};

struct AnimatorTransition {
    std::string From;  // source state; "" = from any state
    std::string To;
    std::string Trigger;
    std::vector<std::string> ExceptFrom;  // an any-state transition does not leave these
    bool CanTransitionToSelf = false;     // an any-state transition may restart its target
};

struct AnimatorController {
    std::string Name;
    std::vector<AnimatorState> States;  // the first is the default state
    std::vector<std::string> Triggers;
    std::vector<AnimatorTransition> Transitions;  // tried in order; the first match wins

    // Index of the state with this name, or -1.
    int FindState(std::string_view name) const;
    bool HasTrigger(std::string_view name) const;
    // Problems that make the controller unusable, one line each; empty when it is sound.
    std::vector<std::string> Validate() const;
};

// Named controllers shared by templates (content registers them at start-up).
class AnimatorControllers {
public:
    // Registers or replaces a controller; invalid controllers are logged and not registered.
    static std::shared_ptr<const AnimatorController> Register(AnimatorController controller);
    static std::shared_ptr<const AnimatorController> Find(std::string_view name);

    // The controller of every unit: states "Idle", "Chase", "Walk", "Attack", "Attack2",
    // "Damage", "Death"; triggers "Damage" (from any state but "Death" to "Damage", which returns
    // to "Idle") and "Death" (from any state to "Death", which holds).
    static std::shared_ptr<const AnimatorController> Soldier();
};

}  // namespace engine
