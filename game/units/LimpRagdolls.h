// LimpRagdolls: how many dead bodies lie limp in the physics world at once.
//
// A limp ragdoll is seven rigid bodies, six joints and their ground contacts for the 13 s from
// the death until it is put away under the ground. A handful cost nothing; where hundreds fall
// within seconds (the clash of two mass-battle armies) they cost the physics step more than every
// living unit does. So at most Cap ragdolls are limp at once: when one more goes limp, the one
// that went limp first is frozen into a still corpse (its bodies and joints leave the world, its
// pose stays as it lay) that sinks out of sight on its own schedule; one already under the
// ground is put away at once. A body is frozen only once it has lain limp kSettleSeconds (it has
// fallen by then, and never hangs in the air): where more than Cap fall within that time, all of
// them fall, and the first are frozen as later ones go limp. Below the cap nothing changes: a
// level's few dozen dead fall and lie as they always did.
//
// The cap is the same on every quality level: ragdolls are in the physics world, and a battle must
// end the same whatever the screen. The order is the order of the deaths, so a seed gives the same
// battle every time.
#pragma once

#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace game {

class DestroyRagdoll;

class LimpRagdolls : public engine::EngineService {
public:
    // About the dead of a few seconds of a 2,000 v 2,000 clash; a level's whole field never
    // reaches it.
    static constexpr int kMaxLimpRagdolls = 96;
    static constexpr float kSettleSeconds = 1.5f;  // s limp before a body may be frozen

    int Cap = kMaxLimpRagdolls;  // ragdolls limp at once [>= 1; 0 = no cap, for measurements]

    // `ragdoll` has just gone limp: it joins the list, and while the list is over the cap the
    // first to go limp is frozen, if it has lain limp kSettleSeconds.
    void Admit(DestroyRagdoll& ragdoll);
    // Ragdolls limp now (the list, once those frozen or put away are dropped).
    int Count();

    void OnSceneUnloaded() override { limp_.clear(); }

private:
    void Prune();

    std::deque<engine::Ref<DestroyRagdoll>> limp_;  // in the order they went limp
};

}  // namespace game
