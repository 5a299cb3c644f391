// ClassContainer: a row of class buttons that each show the specification panel of one regular
// character, the one saved at the same position.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace game {

class ShowSpecificationOfArmyMan;

class ClassContainer : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Button>> ClassButtons;
    engine::Ref<ShowSpecificationOfArmyMan> specification;

    // Button k shows saved character k at the level it is saved with now; the pair is taken at
    // this call, so a later upgrade shows once the listeners are set again.
    void SetListener();
};

}  // namespace game
