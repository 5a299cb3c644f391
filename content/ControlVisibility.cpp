/*
 * Each refresh either switches off the listed controls that are active and notes them in hidden_,
 * or, once no reason to hide is left, switches exactly those back on and empties the list.
 */
#include "content/ControlVisibility.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace game {

bool ControlVisibility::ShouldHide() const {
    if (TouchOnly && !engine::Input::touchInput()) return true;
    return std::any_of(HideWhile.begin(), HideWhile.end(),
                       [](const auto& cover) { return cover && cover->activeInHierarchy(); });
}

void ControlVisibility::RefreshAll() {
    // Gone ones read empty and are dropped here.
    std::erase_if(live_, [](const engine::Ref<ControlVisibility>& c) { return !c; });
    for (const auto& c : live_)
        if (c && c->isActiveAndEnabled()) c->Refresh();
}

void ControlVisibility::Refresh() {
    const bool hide = ShouldHide();
    if (hide) {
        for (const auto& control : Controls) {
            engine::GameObject* go = control.Get();
            // One that is already off is not noted, so the other branch leaves alone what another
            // part of the game hid.
            if (!go || !go->activeSelf()) continue;
            go->SetActive(false);
            hidden_.push_back(control);
        }
        return;
    }
    for (const auto& control : hidden_)
        if (engine::GameObject* go = control.Get()) go->SetActive(true);
    hidden_.clear();
}

}  // namespace game
