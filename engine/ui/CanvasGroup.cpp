#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Folds the enabled groups of one object into `s`. Returns true when one of them stops the walk
// up the tree (ignoreParentGroups).
bool Fold(CanvasGroup::State& s, const GameObject& go) {
    bool stop = false;
    for (const auto& c : go.components()) {
        const auto* g = GameObject::As<CanvasGroup>(c.get());
        if (!g || !g->enabled()) continue;
        s.Alpha *= Mathf::Clamp01(g->alpha);
        s.Interactable = s.Interactable && g->interactable;
        s.BlocksRaycasts = s.BlocksRaycasts && g->blocksRaycasts;
        stop = stop || g->ignoreParentGroups;
    }
    return stop;
}

}  // namespace

CanvasGroup::State CanvasGroup::Combined(const GameObject* go) {
    State s;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (Fold(s, *t->gameObject())) break;
    return s;
}

CanvasGroup::State CanvasGroup::Apply(State parent, const GameObject& go) {
    State own;
    if (Fold(own, go)) return own;
    return {parent.Alpha * own.Alpha, parent.Interactable && own.Interactable,
            parent.BlocksRaycasts && own.BlocksRaycasts};
}

}  // namespace engine
