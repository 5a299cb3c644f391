// PopUpInfo: one pop-up or sliding panel of the battle screen, as a plain record that the battle
// manager and the roster hold several of (the information pop-up, the specification panel, the
// "Locked" pop-up). A pop-up grows in with a bounce and shrinks away after a delay; a panel slides
// between its hidden and shown markers.
//
// Every operation starts tweens and returns at once. No tween is cancelled by a later one: a
// MoveOut() immediately followed by MoveIn() runs both on the same panel, and the one created last
// writes last, so the panel ends at `In`. A slide asked for again while the same slide is still
// running does not start a second one: placement clears the screen on every cell of a drag, and
// a fresh back-eased tween every frame would keep the panel in its backward swing, drifting it
// across the screen. Missing references are skipped.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace game {

struct PopUpInfo {
    engine::Ref<engine::GameObject> PopUp;  // its first child carries the text label
    std::string Text;                       // message written into the pop-up
    engine::Ref<engine::GameObject> Out;    // marker of the panel's hidden position
    engine::Ref<engine::GameObject> In;     // marker of the panel's shown position
    engine::Ref<engine::GameObject> MovingPanel;
    engine::Ref<engine::GameObject> InButton;
    engine::Ref<engine::GameObject> OutButton;

    static constexpr float kScaleSeconds = 1.0f;  // growing and shrinking each take this long
    static constexpr float kMoveSeconds = 0.25f;  // one slide

    // Shows the pop-up, grows it to full size over 1 s with a bounce, writes Text into its label,
    // then DeScale(time): it starts shrinking `time` seconds after this call.
    void ScaleUp(float time);
    // Shrinks the pop-up to zero over 1 s after a delay of `time` s; it stays active at scale 0.
    void DeScale(float time);
    // Slides MovingPanel to the world position of Out / In over 0.25 s (ease in-out back).
    void MoveOut();
    void MoveIn();

private:
    void Slide(const engine::Ref<engine::GameObject>& marker);
    engine::Tween slide_;                      // the last slide started
    engine::Ref<engine::GameObject> slideTo_;  // its marker
};

}  // namespace game
