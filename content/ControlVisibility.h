// ControlVisibility: keeps on-screen controls out of the way when they have nothing to do. A
// control is hidden while any of the `HideWhile` objects is shown (a dialog or result panel that
// covers the screen), and, when `TouchOnly` is set, while the player plays with mouse and keys
// (Input::touchInput is false): sticks and +/- buttons only duplicate what the keys and the wheel
// already do there, and would stand over the widgets below them.
//
// It only takes back what it hid itself: a control that some other part of the game hides (the
// battle start, the placement camera) stays hidden, and one this component hid comes back as soon
// as its reasons are gone. Put it on an object that stays active. Cost: one pass over two short
// lists per frame, after every update.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class ControlVisibility : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Controls;
    std::vector<engine::Ref<engine::GameObject>> HideWhile;
    bool TouchOnly = false;

    // Whether the controls should be out of the way this frame.
    bool ShouldHide() const;
    void OnLateUpdate() override { Refresh(); }
    void Refresh();
    // Every live one, for frames in which behaviours do not run (a paused game's held frames).
    static void RefreshAll();
    void OnCreate() override { live_.emplace_back(this); }

private:
    std::vector<engine::Ref<engine::GameObject>> hidden_;  // hidden by this component
    static inline std::vector<engine::Ref<ControlVisibility>> live_;
};

}  // namespace game
