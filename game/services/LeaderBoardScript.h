// LeaderBoardScript: the leaderboard buttons of a screen. Two seconds after its first activation
// it signs the local user in to the game services when the internet is reachable; its score
// button reports 100 to the leaderboard `leaderboard` when the internet is reachable and the user
// is signed in. Without the internet nothing is tried and nothing is shown: the log-in is simply
// not attempted, the score not sent. Answers are only logged ("Login Sucess" / "Login failed",
// "Update Score Success" / "Update Score Fail"); they may arrive after this component is gone, so
// they touch nothing of it.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

class LeaderBoardScript : public engine::Behaviour {
public:
    std::string leaderboard;  // identifier of the leaderboard on the game services

    static constexpr float kLogInDelay = 2.0f;  // s of game time after the first activation
    static constexpr int kScore = 100;

    void OnStart() override;

    // Buttons.
    void LogIn();
    void OnShowLeaderBoard();
    void OnAddScoreToLeaderBorad();
    void OnLogOut() {}
    void OnNextScene();          // the main menu (build index 1)
    void OnNotificationScene();  // build index 3

    // Any reachability other than none.
    static bool InternetReachable();

private:
    engine::Routine LogInLater();
};

}  // namespace game
