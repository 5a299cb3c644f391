// Drop-in widgets for the screens that carry the services: the offer-wall panel and the
// leaderboard buttons, each wired to its component. The leaderboard identifier and the offer
// wall's advertising sequence number come from assets/services.json ("Leaderboard",
// "OfferWallSequenceID"); a missing or bad file is logged and leaves the identifier empty, so the
// score button then reports "Update Score Fail" with an error that names the fix.
//
// Object names follow the fields and operations they stand for, for scripts and tests:
//   OfferWall (panel): "ShowRewardedVideo" button, "RewardedVideoCompleted" button (pays the
//   reward: no advertising provider plays a video, so this is how a player collects), "Close";
//   RewardCollected (notice): "Close".
//   Leaderboard: "LogIn", "OnShowLeaderBoard", "OnAddScoreToLeaderBorad" buttons.
#pragma once

#include <string>

namespace engine {
class Transform;
}

namespace game {

class LeaderBoardScript;
class Tarn_OfferWall;

struct ServiceSettings {
    std::string Leaderboard;  // identifier on the game services
    int OfferWallSequenceID = 0;
    std::string MoreGamesAddress;  // the maker's page of other games (main menu)
};
// Reads assets/services.json (logged on failure; the defaults stay).
ServiceSettings LoadServiceSettings();

// Under a canvas (or any rect): the offer-wall component with its panel and reward notice.
Tarn_OfferWall* BuildOfferWall(engine::Transform* canvas, const ServiceSettings& settings);
// Under a canvas: a row of the three leaderboard buttons at the bottom right.
LeaderBoardScript* BuildLeaderboardButtons(engine::Transform* canvas,
                                           const ServiceSettings& settings);

}  // namespace game
