// The demo battlefield shown until the game's own scenes open: a lit ground, the two placement
// grids as a checkerboard of cells, a few blue (team A) and red (team B) primitive soldiers that
// walk their grid on the navigation mesh (stand when it cannot be baked) and fire the odd muzzle
// flash, a 3-D name over each army, and a canvas with a label and a
// button that counts its clicks. Registered as the scene "Demo".
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace game {

inline constexpr const char* kDemoSceneName = "Demo";

// Lives on the demo's root object; counts what happened so a headless run can say it.
class DemoDirector : public engine::Behaviour {
public:
    int Clicks = 0;
    int Soldiers = 0;
    int Cells = 0;
    int Bursts = 0;        // muzzle flashes fired
    bool Walking = false;  // the navigation mesh baked: soldiers walk
    float Walked = 0.0f;   // world units walked by all soldiers
    engine::Ref<engine::Text> Label;

    void OnClick();
    // One line saying what the scene holds and did.
    std::string Summary() const;
};

// Builds the demo into the current scene and returns its director.
DemoDirector* BuildDemoScene();
// Registers "Demo" with the scene manager (build index 100, after the game's scenes).
void RegisterDemoScene();
// The scene is built during a scene load, inside a frame: the services it uses (navigation) must
// exist before, since a service created while the engine walks its services is unsafe. Call after
// each Engine::Reset (Application::Start does one).
void CreateDemoServices();
// Where the demo's button sits on a 1280 x 720 window (bottom-left pixels): scripted clicks.
engine::Vector2 DemoButtonScreenPoint();

}  // namespace game
