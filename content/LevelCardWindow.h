// LevelCardWindow: the window of level selection that the row of level cards slides behind. Only
// the cards near its middle (the highlighted one and its neighbours) are shown, so no card stands
// under a paging arrow or is cut by the screen's edge, and a press on a card's centre always
// reaches the card. A locked card answers a press with a line saying what opens it, instead of
// staying silent.
//
// Each card is a child of `Row` with a CanvasGroup of its own; `Notes[i]` is a button beside the
// row (level selection counts every button of the row as a level) that this window keeps over
// card i while that card is shown and not interactable. Cost: one pass over the cards per frame,
// after every update (the paging tween moves the row during updates).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class LevelCardWindow : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Row;                 // the paged row of cards
    std::vector<engine::Ref<engine::GameObject>> Notes;  // one per card, in child order
    engine::Ref<engine::Text> Message;  // the answer of a locked card, hidden until then
    float HalfWidth = 300.0f;           // canvas units; a card is shown while its centre is inside
    float MessageSeconds = 2.5f;        // s of real time the answer stays

    // The answer to a press on locked level `level`.
    static std::string LockedText(int level);
    void ShowLocked(int level);
    void OnLateUpdate() override;

private:
    float messageUntil_ = -1.0f;
};

}  // namespace game
