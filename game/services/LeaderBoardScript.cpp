/*
 * Computes a score from the saved progress and passes it to the game services, telling the player
 * on a panel how a button press ended. Showing and sending pass the same two gates, reachability
 * and then sign-in, and stop at the first that fails with its own message. Sign-in results go only
 * to the log.
 */
#include "game/services/LeaderBoardScript.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "game/state/SaveData.h"

namespace game {

bool LeaderBoardScript::InternetReachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void LeaderBoardScript::OnStart() {
    StartRoutine(LogInLater());
}

// The network is checked after the wait, so a connection that comes up during the delay still
// counts. There is no second attempt: if the check fails, signing in is left to LogIn being called
// again.
engine::Routine LeaderBoardScript::LogInLater() {
    co_await engine::WaitForSeconds(kLogInDelay);
    if (InternetReachable()) LogIn();
}

void LeaderBoardScript::LogIn() {
    engine::Services::Games().Authenticate([](bool success) {
        if (success)
            engine::Debug::Log("Login Sucess");
        else
            engine::Debug::Log("Login failed");
    });
}

// Level counts as the level reached, so one less is paid for. Level 3, upgrades 2 and 0 and one
// unlocked epic give 2000 + 200 + 500 = 2700. Negative values are clamped to 0, and widening
// before each multiplication keeps a large saved number from overflowing int.
int64_t LeaderBoardScript::PlayerScore() {
    const SaveData* save = SaveData::Instance.get();
    if (!save) return 0;
    int64_t score = static_cast<int64_t>(std::max(0, save->Level - 1)) * kPointsPerLevel;
    for (const CharacterIdentification& c : save->CharacterIDs)
        score += static_cast<int64_t>(std::max(0, c.UpgradeID)) * kPointsPerUpgrade;
    for (const EpicCharacterInfo& e : save->EpicCharacters)
        if (e.Unlock) score += kPointsPerEpic;
    return score;
}

// Text and panel are optional independently; the text is set first, so the panel never opens on
// the previous message.
void LeaderBoardScript::Tell(const std::string& message) {
    if (engine::Text* text = BoardText.Get()) text->text = message;
    if (engine::GameObject* board = Board.Get()) board->SetActive(true);
}

void LeaderBoardScript::OnShowLeaderBoard() {
    if (!InternetReachable()) {
        Tell("No internet: the leaderboard cannot be shown.");
        return;
    }
    engine::GameServices& games = engine::Services::Games();
    if (!games.IsAuthenticated()) {
        Tell("Not signed in yet: press Sign in first.");
        return;
    }
    const std::optional<engine::LeaderboardEntry> best = games.Best(leaderboard);
    Tell(best ? "Your best score: " + std::to_string(best->Best) + "\nset " + best->Time +
                    "\nYour score now: " + std::to_string(PlayerScore())
              : "No score sent yet. Your score now: " + std::to_string(PlayerScore()));
}

void LeaderBoardScript::OnAddScoreToLeaderBorad() {
    if (!InternetReachable()) {
        Tell("No internet: the score cannot be sent.");
        return;
    }
    if (!engine::Services::Games().IsAuthenticated()) {
        Tell("Not signed in yet: press Sign in first.");
        return;
    }
    const int64_t score = PlayerScore();
    engine::Ref<engine::GameObject> board = Board;
    engine::Ref<engine::Text> text = BoardText;
    // The score is captured by value, so the message names the number that was sent even if
    // progress changes before the answer arrives.
    engine::Services::Games().ReportScore(score, leaderboard, [score, board, text](bool success) {
        engine::Debug::Log(success ? "Update Score Success" : "Update Score Fail");
        if (engine::Text* t = text.Get())
            t->text = success ? "Score " + std::to_string(score) + " sent."
                              : "The score could not be sent.";
        if (engine::GameObject* b = board.Get()) b->SetActive(true);
    });
}

void LeaderBoardScript::OnNextScene() {
    engine::SceneManager::LoadScene(1);
}

void LeaderBoardScript::OnNotificationScene() {
    engine::SceneManager::LoadScene(3);
}

}  // namespace game
