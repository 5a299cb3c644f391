// Scenes: named, numbered recipes that build a level or a screen from code. content/ registers
// them at start-up; the game opens them by name or build index.
//
// A load never happens in the middle of a frame: LoadScene asks for it, and at the end of the
// frame (after destroy requests) every root object not marked dontDestroyOnLoad is destroyed, the
// services hear OnSceneUnloaded, and the new scene's builder runs. Its objects start in the next
// frame. LoadSceneAsync does the same behind a progress value for loading bars: progress rises
// from 0 to 0.9 over BackgroundLoadSeconds() of unscaled time (it keeps moving while the game is
// paused at time scale 0), holds at 0.9 while activation is held back, and the scene opens at the
// end of the frame in which both are true; progress is then 1 and isDone true. Our scenes are
// built from code in one step, so the background phase has no work to spread: it paces the load
// the way a device would and always takes at least one frame.
//
// One load is pending at a time; a newer request replaces an older one for another scene (logged
// as a warning), and asking again for the scene already being loaded in the background returns
// that same load. An unknown scene name or index is logged as an error and changes nothing.
//
// Refuses: loading several scenes side by side (additive loading); unloading without a new scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Builds the scene's objects (called at the end of a frame, after the old scene is gone).
using SceneBuilder = std::function<void()>;

// The identity of a scene: empty name and index -1 when no scene is open.
struct Scene {
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return buildIndex >= 0; }
};

namespace detail {
struct SceneLoadState;
}

// A background load, shared between the caller and the scene service. Empty when the load was
// refused (unknown scene): progress 0, never done.
class AsyncOperation {
public:
    AsyncOperation() = default;
    bool IsValid() const { return state_ != nullptr; }
    explicit operator bool() const { return IsValid(); }

    float progress() const;  // 0..1; holds at 0.9 until activation is allowed
    bool isDone() const;     // the scene has opened
    bool allowSceneActivation() const;
    void SetAllowSceneActivation(bool allow);
    // The scene being loaded ("" when empty).
    const std::string& sceneName() const;
    // True once a later request replaced this load before it opened; it will never open.
    bool isAbandoned() const;

private:
    friend class SceneManager;
    explicit AsyncOperation(std::shared_ptr<detail::SceneLoadState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::SceneLoadState> state_;
};

class SceneManager {
public:
    // Registers (or replaces) a scene. Names and build indices are unique; a clash, an empty name,
    // a negative index or an empty builder is logged and refused. Registrations outlive
    // Engine::Reset.
    static bool Register(std::string name, int buildIndex, SceneBuilder build);
    static bool Exists(std::string_view name);
    // Registered scene names in build-index order.
    static std::vector<std::string> Names();
    static int sceneCountInBuildSettings();

    // Opens the scene at the end of the current frame. False (and an error logged) when unknown.
    static bool LoadScene(std::string_view name);
    static bool LoadScene(int buildIndex);
    // Starts a background load (see the top of this file).
    static AsyncOperation LoadSceneAsync(std::string_view name);
    static AsyncOperation LoadSceneAsync(int buildIndex);
    // Loads the active scene again at the end of the frame.
    static bool ReloadActiveScene();

    static Scene GetActiveScene();
    // A load has been asked for and has not opened yet.
    static bool IsLoading();

    // Unscaled seconds a background load takes to reach 0.9 [>= 0; 0 = the next frame].
    // Default 0.5 s; reset with the engine.
    static void SetBackgroundLoadSeconds(float seconds);
    static float BackgroundLoadSeconds();
};

}  // namespace engine
