// ButtonsInstantiateManager: fills every roster tab on the battle screen's first activation. Each
// tab makes its buttons; the filler then tells every button which character and upgrade level it
// stands for and which icon it shows. Regular buttons address the saved list by catalogue index,
// epic buttons by their position in the tab; both rely on the catalogue's order (regular
// characters first, then the epic ones) and on saved lists kept in step with it.
//
// A saved list shorter than a tab's buttons is a data fault: the fill stops there with an error,
// and the buttons already filled keep working.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class InstantiateButtons;
class ShowSpecificationOfArmyMan;
class ClassContainer;

class ButtonsInstantiateManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<InstantiateButtons>> AllPanels;  // the tabs, in fill order
    engine::Ref<ShowSpecificationOfArmyMan> specification;
    engine::Ref<engine::GameObject> Locked;  // lock marker handed to epic buttons
    std::vector<engine::GameObject*> Objs;   // buttons of the tab being filled (this call only)
    std::vector<int> indices;
    engine::Ref<ClassContainer> Container;
    int b = 0, c = 0;  // character id and upgrade id of the button being filled

    void OnStart() override;

private:
    // False when a data fault stopped the fill.
    bool FillTab(InstantiateButtons& tab);
};

}  // namespace game
