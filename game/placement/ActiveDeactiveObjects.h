// ActiveDeactiveObjects: a show/hide pair for panels. The component's own object and the panel
// given to the call swap visibility.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class ActiveDeactiveObjects : public engine::Behaviour {
public:
    // Hides this object and shows NextPanel.
    void ShowPanel(engine::GameObject* NextPanel);
    // Shows this object and hides NextPanel.
    void HidePanel(engine::GameObject* NextPanel);
};

}  // namespace game
