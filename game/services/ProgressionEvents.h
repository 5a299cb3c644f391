// The game's analytics progression events: every event name and its status, in one place, so a
// screen reports "Main Menu" by calling MainMenu() and can neither misspell the name nor give it
// the wrong status. The events go to the process's analytics service (engine::Services).
//
//   status    name                         reported by
//   start     "GameStart"                  ReportAnalytics, first activation
//   complete  "GamePaused"                 ReportAnalytics, application paused
//   start     "GameResume"                 ReportAnalytics, resumed after a reported pause
//   complete  "GameQuit"                   ReportAnalytics, application quitting
//   start     "Main Menu"                  main menu, first activation
//   start     "Sandbox"                    main menu, sandbox button
//   start     "Level Selection"            level selection, first activation
//   start     "Epic Selection"             character selection, first activation
//   start     "GamePlay : Sandbox"         level controller, start in sandbox mode
//   start     "GamePlay : Level <n>"       level controller, start of level n
//   start     "GamePlay : Level Complete"  level controller, level won
//   start     "GamePlay : Level Fail"      level controller, level lost
//
// Level complete and fail are reported with status start, as the analytics dashboards of this
// game have always counted them; `skirmish stats` reads them by name.
#pragma once

#include <string>
#include <string_view>

#include "engine/services/Analytics.h"

namespace game {

class ProgressionEvents {
public:
    static constexpr std::string_view kGameStart = "GameStart";
    static constexpr std::string_view kGamePaused = "GamePaused";
    static constexpr std::string_view kGameResume = "GameResume";
    static constexpr std::string_view kGameQuit = "GameQuit";
    static constexpr std::string_view kMainMenu = "Main Menu";
    static constexpr std::string_view kSandbox = "Sandbox";
    static constexpr std::string_view kLevelSelection = "Level Selection";
    static constexpr std::string_view kEpicSelection = "Epic Selection";
    static constexpr std::string_view kGamePlaySandbox = "GamePlay : Sandbox";
    static constexpr std::string_view kGamePlayLevelPrefix = "GamePlay : Level ";
    static constexpr std::string_view kLevelComplete = "GamePlay : Level Complete";
    static constexpr std::string_view kLevelFail = "GamePlay : Level Fail";

    static void Report(engine::ProgressionStatus status, std::string_view name);

    static void GameStart() { Report(engine::ProgressionStatus::Start, kGameStart); }
    static void GamePaused() { Report(engine::ProgressionStatus::Complete, kGamePaused); }
    static void GameResume() { Report(engine::ProgressionStatus::Start, kGameResume); }
    static void GameQuit() { Report(engine::ProgressionStatus::Complete, kGameQuit); }
    static void MainMenu() { Report(engine::ProgressionStatus::Start, kMainMenu); }
    static void Sandbox() { Report(engine::ProgressionStatus::Start, kSandbox); }
    static void LevelSelection() { Report(engine::ProgressionStatus::Start, kLevelSelection); }
    static void EpicSelection() { Report(engine::ProgressionStatus::Start, kEpicSelection); }
    static void GamePlaySandbox() { Report(engine::ProgressionStatus::Start, kGamePlaySandbox); }
    static void GamePlayLevel(int level) {
        Report(engine::ProgressionStatus::Start, LevelStartName(level));
    }
    static void LevelComplete() { Report(engine::ProgressionStatus::Start, kLevelComplete); }
    static void LevelFail() { Report(engine::ProgressionStatus::Start, kLevelFail); }

    // "GamePlay : Level 3".
    static std::string LevelStartName(int level);
};

}  // namespace game
