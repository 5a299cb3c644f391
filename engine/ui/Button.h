// Button: runs its onClick actions when a finger is lifted over it after pressing it, while it is
// interactable. Its label is the first Text among its children (the builder makes one).
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button final : public Selectable {
public:
    UiEvent<> onClick;

    // The first Text on this object or below it, or nullptr.
    Text* label() const;

    void OnPointerClick(const PointerEventData&) override;
};

}  // namespace engine
