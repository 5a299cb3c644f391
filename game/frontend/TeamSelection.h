// TeamSelection: the one-time faction choice, a panel of the main menu. It is shown until the
// player has chosen once; the choice is saved at once and never asked again.
#pragma once

#include "engine/core/Component.h"
#include "game/state/SaveData.h"

namespace game {

class TeamSelection : public engine::Behaviour {
public:
    TeamType TeamA = TeamType::USPolice;  // read by nothing; the buttons say which is which
    TeamType TeamB = TeamType::Mob;

    // true: the US Police button; false: the Mob button.
    void SetTeam(bool USPolice);

    void OnCreate() override;
    // The scene builds the panel before the saved progress may have been read: ask again when
    // the screen starts.
    void OnStart() override;

private:
    void ShowIfUnchosen();
};

}  // namespace game
