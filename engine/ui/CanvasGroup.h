// CanvasGroup: one switch for a whole panel. alpha fades everything below it; interactable false
// makes every widget below inert (they still catch touches, so nothing behind them gets one);
// blocksRaycasts false lets touches pass through the panel to what lies behind. Groups nest:
// alphas multiply and the flags must hold on every enabled group up the tree, unless a group
// says ignoreParentGroups. A disabled group component has no effect.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Behaviour {
public:
    float alpha = 1.0f;  // [0..1]
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Shown: alpha 1, interactable, blocking input. Hidden: alpha 0, neither.
    void Show(bool shown) {
        alpha = shown ? 1.0f : 0.0f;
        interactable = blocksRaycasts = shown;
    }

    struct State {
        float Alpha = 1.0f;
        bool Interactable = true;
        bool BlocksRaycasts = true;
    };
    // The combined state that applies to `go` (its own groups and those of its ancestors).
    static State Combined(const GameObject* go);
    // `parent` combined with the groups on `go` itself (the layout pass walks down with this).
    static State Apply(State parent, const GameObject& go);
};

}  // namespace engine
