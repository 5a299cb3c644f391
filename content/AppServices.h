// The object that carries the application's own analytics for the whole process: made once after
// the engine starts, kept across scene loads, so "GameStart" is reported once per process and
// every pause, resume and the quit are reported whichever scene is open.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

inline constexpr const char* kAppServicesName = "AppServices";

// Creates the object (once per engine; a second call returns the first).
engine::GameObject* CreateAppServices();

}  // namespace game
