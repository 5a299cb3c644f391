/*
 * Shows or hides the cards by their place in the window once per frame, and times the locked-card
 * message, which ShowLocked puts up and OnLateUpdate takes down once messageUntil_ has passed.
 */
#include "content/LevelCardWindow.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

// Level 3 gives "win level 2 to open it"; level 1 and below have no earlier level to name, so they
// get the general line.
std::string LevelCardWindow::LockedText(int level) {
    if (level <= 1) return "This level is not open yet.";
    return "Level " + std::to_string(level) + " is locked: win level " + std::to_string(level - 1) +
           " to open it.";
}

void LevelCardWindow::ShowLocked(int level) {
    engine::Text* message = Message.Get();
    if (!message) return;
    message->text = LockedText(level);
    message->gameObject()->SetActive(true);
    // Another press moves the deadline, so the new text gets its full time.
    messageUntil_ = engine::Time::realtimeSinceStartup + MessageSeconds;
}

void LevelCardWindow::OnLateUpdate() {
    if (engine::Text* message = Message.Get())
        if (message->gameObject()->activeSelf() &&
            engine::Time::realtimeSinceStartup >= messageUntil_)
            message->gameObject()->SetActive(false);
    engine::GameObject* row = Row.Get();
    if (!row) return;
    const float rowX = row->transform()->localPosition().x;
    size_t i = 0;
    for (engine::Transform* card : row->transform()->children()) {
        // With the row at -300, a card at 400 is at 100 and shows; one at 800 is at 500, beyond
        // 300, and hides.
        const float x = rowX + card->localPosition().x;
        const bool inside = std::fabs(x) <= HalfWidth;
        if (auto* group = card->gameObject()->GetComponent<engine::CanvasGroup>())
            group->Show(inside);
        auto* button = card->gameObject()->GetComponent<engine::Button>();
        if (i < Notes.size())
            if (engine::GameObject* note = Notes[i].Get()) {
                note->SetActive(inside && button && !button->interactable);
                engine::Vector3 at = note->transform()->localPosition();
                at.x = x;
                note->transform()->SetLocalPosition(at);
            }
        ++i;
    }
}

}  // namespace game
