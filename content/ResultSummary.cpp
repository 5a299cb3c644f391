/*
 * Reduces the manager's history to its latest time and the largest single-team count, then writes
 * these and the gem gain into whichever labels are set. Without a manager or samples both figures
 * are 0.
 */
#include "content/ResultSummary.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/battle/NPCManager.h"
#include "game/state/SaveData.h"

namespace game {

std::string ResultSummary::FormatBattleTime(float seconds) {
    // Rounding comes before the split into minutes, so 59.6 becomes 60 and reads "1:00"; negative
    // times read "0:00".
    const int s = std::max(0, static_cast<int>(std::lround(seconds)));
    const std::string ss = std::to_string(s % 60);
    return std::to_string(s / 60) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}

void ResultSummary::OnEnable() {
    const NPCManager* manager = Manager.Get();
    float seconds = 0.0f;
    int most = 0;
    if (manager)
        for (const BattleSample& s : manager->History) {
            seconds = std::max(seconds, s.Seconds);
            most = std::max({most, s.TeamA, s.TeamB});
        }
    if (engine::Text* t = Time.Get()) t->text = "Battle time " + FormatBattleTime(seconds);
    if (engine::Text* t = TimeAxisEnd.Get()) t->text = FormatBattleTime(seconds);
    if (engine::Text* t = UnitsAxisTop.Get()) t->text = std::to_string(most);
    if (engine::Text* t = Reward.Get()) {
        // With no stored count, or -1, `earned` stays 0; a missing save makes `now` equal
        // `before`.
        const int before = GemsAtFight ? *GemsAtFight : -1;
        const int now = SaveData::Instance ? SaveData::Instance->Gems : before;
        const int earned = before >= 0 ? now - before : 0;
        t->text = earned > 0 ? "Reward +" + std::to_string(earned) + " gems" : "No reward";
    }
}

}  // namespace game
