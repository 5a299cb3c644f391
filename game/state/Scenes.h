// The game's scenes. A scene is loaded by the name of its member, so the application's scenes
// carry exactly these names.
#pragma once

#include <cstdint>

namespace game {

enum class Scenes : int32_t {
    SplashScreen = 0,
    MainMenu = 1,
    LevelSelection = 2,
    PlayerSelection = 3,
    GamePlay = 4,
};

// The member's name ("SplashScreen", ...); "" for a value outside the enumeration.
const char* SceneName(Scenes scene);

}  // namespace game
