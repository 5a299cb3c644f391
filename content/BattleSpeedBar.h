// The player's speed for a running battle: pause, 1/2x, 1x, 2x and 4x, as a row of buttons on the
// battle's HUD and as keys (Space pauses and resumes, 1 to 4 pick 1/2x, 1x, 2x and 4x). The speed
// is the frame clock's (engine/core/FrameClock.h): a faster speed runs more game frames per
// presented frame and never changes what a frame does, so a battle ends the same at every speed.
//
// A paused game runs held frames only (input and the interface), so the keys are read by an
// engine service, which sees every frame, held or not, rather than by a behaviour. The speed
// applies while a battle runs: once it is decided, the battle manager and the level controller
// put the clock back to 1x, so the last-kill replay and the result panel keep their real-time
// lengths, and the bar hides.
#pragma once

#include <string>

#include "engine/core/Engine.h"

namespace engine {
class Transform;
}

namespace game {

// The speeds the bar offers after pause, in the order of the keys 1 to 4.
inline constexpr float kBattleSpeeds[] = {0.5f, 1.0f, 2.0f, 4.0f};

// Names of the bar's widgets (scripts click them): SpeedPause, SpeedHalf, Speed1, Speed2, Speed4,
// and the label BattleSpeed ("1x", "2x", "PAUSED", ...).
inline constexpr const char* kBattleSpeedLabel = "BattleSpeed";

// True while a battle runs and is not decided yet: the only time the speed can be changed.
bool BattleRunning();
// Sets the speed (0 pauses) when a battle runs, and shows it on the bar. False otherwise.
bool SetBattleSpeed(float speed);
// "PAUSED", "1/2x", "1x", "2x", "4x".
std::string BattleSpeedText(float speed);

// Builds the bar at the bottom centre of `parent` (the battle HUD); it shows itself while a battle
// runs.
void BuildBattleSpeedBar(engine::Transform* parent);

// Reads the speed keys every frame, held frames included. Create it before the first frame (the
// application does); a scene built without it still has the buttons.
class BattleSpeedKeys final : public engine::EngineService {
public:
    int Order() const override { return 0; }  // after the input and the interface (< 0)
    void BeginFrame() override;
};

}  // namespace game
