/*
 * Writes both fixed names on every enable, skipping a missing label.
 */
#include "game/frontend/StatsTeamNameUpdate.h"

namespace game {

void StatsTeamNameUpdate::OnEnable() {
    if (engine::Text* a = TeamA.Get()) a->text = "Mob";
    if (engine::Text* b = TeamB.Get()) b->text = "US Police";
}

}  // namespace game
