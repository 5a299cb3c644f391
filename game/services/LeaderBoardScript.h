// LeaderBoardScript: the leaderboard buttons of a screen. Two seconds after its first activation
// it signs the local user in to the game services when the internet is reachable; its score
// button reports the player's score (PlayerScore: what the saved progress has achieved) to the
// leaderboard `leaderboard` when the internet is reachable and the user is signed in. Without the
// internet the log-in is not attempted and the score not sent. Answers are logged ("Login Sucess"
// / "Login failed", "Update Score Success" / "Update Score Fail") and, when the screen gave one,
// told on the `Board` panel; they may arrive after this component is gone, so they reach the
// panel only through references that read empty by then. The leaderboard button shows the
// board's best score with the time it was set, as far as the game services can tell.
#pragma once

#include <string>

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class LeaderBoardScript : public engine::Behaviour {
public:
    std::string leaderboard;                // identifier of the leaderboard on the game services
    engine::Ref<engine::GameObject> Board;  // the panel the answers and the best score show on
    engine::Ref<engine::Text> BoardText;

    static constexpr float kLogInDelay = 2.0f;  // s of game time after the first activation
    // Points of the score: every level won, every upgrade level bought, every epic unlocked.
    static constexpr int kPointsPerLevel = 1000;
    static constexpr int kPointsPerUpgrade = 100;
    static constexpr int kPointsPerEpic = 500;

    // The saved progress as a score (0 without a live record); it never falls when gems are spent.
    static int64_t PlayerScore();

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
    void Tell(const std::string& message);
};

}  // namespace game
