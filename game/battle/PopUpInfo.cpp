/*
 * Drives pop-ups and sliding panels by starting tweens. ScaleUp starts the growth, writes the
 * label and queues the shrink through DeScale, while MoveOut and MoveIn share Slide, which
 * remembers the last tween and its marker.
 */
#include "game/battle/PopUpInfo.h"

#include "engine/core/Debug.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace game {

void PopUpInfo::ScaleUp(float time) {
    if (!PopUp) return;
    PopUp->SetActive(true);
    engine::Tweens::Scale(PopUp->transform(), engine::Vector3(1.0f), kScaleSeconds)
        .SetEase(engine::Ease::OutBounce);
    engine::Transform* first = PopUp->transform()->GetChild(0);
    engine::Text* label = first ? first->gameObject()->GetComponent<engine::Text>() : nullptr;
    if (label)
        label->text = Text;
    else
        engine::Debug::LogWarning("Pop-up \"" + PopUp->name +
                                  "\" has no text label on its first child; its message is not "
                                  "shown.");
    // The delay counts from now, not from the end of the growth. With `time` 3 the pop-up grows
    // until 1 s, holds until 3 s and is gone at 4 s; below 1 the two tweens overlap.
    DeScale(time);
}

void PopUpInfo::DeScale(float time) {
    if (!PopUp) return;
    engine::Tweens::Scale(PopUp->transform(), engine::Vector3(0.0f), kScaleSeconds)
        .SetDelay(time > 0.0f ? time : 0.0f);
}

void PopUpInfo::Slide(const engine::Ref<engine::GameObject>& marker) {
    if (!MovingPanel || !marker) return;
    // Both conditions matter: a slide to the other marker must start even while this one runs, and
    // a finished slide may be requested again.
    if (slide_.IsActive() && slideTo_ == marker) return;
    slide_ = engine::Tweens::Move(MovingPanel->transform(), marker->transform()->position(),
                                  kMoveSeconds);
    slide_.SetEase(engine::Ease::InOutBack);
    slideTo_ = marker;
}

void PopUpInfo::MoveOut() {
    Slide(Out);
}

void PopUpInfo::MoveIn() {
    Slide(In);
}

}  // namespace game
