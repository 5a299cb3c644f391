/*
 * Signs the user in after a delay and sends a fixed score on request, both through the game
 * services, whose answers come back in callbacks that only log. Two further buttons load scenes by
 * build index.
 */
#include "game/services/LeaderBoardScript.h"

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"

namespace game {

bool LeaderBoardScript::InternetReachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void LeaderBoardScript::OnStart() {
    StartRoutine(LogInLater());
}

engine::Routine LeaderBoardScript::LogInLater() {
    // Reachability is tested after the wait, so a connection that comes up during the delay still
    // counts. LogIn makes no such test itself.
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

void LeaderBoardScript::OnShowLeaderBoard() {
    // The platform's leaderboard screen would open here; the local services have none to show.
    (void)InternetReachable();
}

void LeaderBoardScript::OnAddScoreToLeaderBorad() {
    // Being reachable is not enough: until an authentication has succeeded the score is dropped,
    // not queued for later.
    if (!InternetReachable() || !engine::Services::Games().IsAuthenticated()) return;
    engine::Services::Games().ReportScore(kScore, leaderboard, [](bool success) {
        if (success)
            engine::Debug::Log("Update Score Success");
        else
            engine::Debug::Log("Update Score Fail");
    });
}

void LeaderBoardScript::OnNextScene() {
    engine::SceneManager::LoadScene(1);
}

void LeaderBoardScript::OnNotificationScene() {
    engine::SceneManager::LoadScene(3);
}

}  // namespace game
