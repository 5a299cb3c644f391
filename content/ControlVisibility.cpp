#include "content/ControlVisibility.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace game {

bool ControlVisibility::ShouldHide() const {
    if (TouchOnly && !engine::Input::touchInput()) return true;
    return std::any_of(HideWhile.begin(), HideWhile.end(),
                       [](const auto& cover) { return cover && cover->activeInHierarchy(); });
}

void ControlVisibility::OnLateUpdate() {
    const bool hide = ShouldHide();
    if (hide) {
        for (const auto& control : Controls) {
            engine::GameObject* go = control.Get();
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
