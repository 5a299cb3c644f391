// Application: the program around the game. It opens the window (SDL2 + OpenGL, 1280 x 720,
// resizable, high-DPI aware), runs the frame loop, pumps window and input events, paces presented
// frames (vertical sync when Time::vSyncCount > 0, else a cap of Time::targetFrameRate), and tells
// behaviours about pause, resume and quit.
//
// The loop separates the game's frames from the display's: every game frame is 1/300 s of game
// time, and each presented frame runs as many of them as the wall clock asks (FrameClock), then
// draws the newest. Input read at a presented frame reaches the first game frame after it. Without
// a display it runs headless instead, with one warning. It also answers the platform questions the
// game asks: which platform, is the internet reachable, open an address in the browser.
//
// Refuses: opening anything but http(s) addresses (or mailto:), and ever going through a shell:
// the browser is started as `xdg-open <address>` with the address as one argument. In the browser
// build (ApplicationWeb.h) the address opens in a new tab and the page's online flag is the
// reachability.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/render/GlWindow.h"

namespace engine {

enum class RuntimePlatform {
    LinuxPlayer,
    WindowsPlayer,
    OSXPlayer,
    Android,
    IPhonePlayer,
    WebGLPlayer,  // the browser build
};
enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// What the window system told us; see Application::NotifyWindowChange.
enum class WindowChange {
    FocusLost,
    FocusGained,
    Minimised,
    Restored,
    EnteredBackground,  // mobile: the app left the screen
    EnteredForeground,
};

struct StartOptions {
    bool headless = false;  // true: never try to open a window
    WindowDesc window;
};

// The loop presents frames; for each it runs as many game frames of FrameClock::kFrameSeconds
// as the time since the last presented frame asks for (FrameClock), then draws the last one.
struct RunOptions {
    int frames = -1;  // presented frames to run (-1 = until quit)
    // Seconds a presented frame stands for: 0 = the wall clock windowed, 1/60 headless. A fixed
    // value makes a windowed run repeat exactly as a headless one.
    float presentSeconds = 0;
    std::string screenshot;  // PNG of the last presented frame ("" = none)
    // Called before each engine frame, game frame or held frame (scripted players, demos), with
    // the number of engine frames run before it.
    std::function<void(int frameIndex)> beforeFrame;
    // Called after each game frame; returning false ends the run there (a battle that is over).
    std::function<bool()> afterFrame;
};

// What the presented frames of the current run did (benchmarks, tests). Seconds are wall time on
// the main thread, summed over the run.
struct PresentStats {
    long long presentedFrames = 0;
    long long gameFrames = 0;         // in all
    int gameFramesLastPresented = 0;  // run for the last presented frame
    double wallSeconds = 0;           // from the start of the run to the end of the last frame
    double gameSeconds = 0;           // the game frames, their render phases left out
    double drawSeconds = 0;           // render phases: our culling, posing, batching, GL calls
    double swapSeconds = 0;           // buffer swaps: the driver finishing the picture
};

class Application {
public:
    // Opens the window (unless headless or there is no display) and resets the engine for it.
    // Returns true with a window, false when running headless.
    static bool Start(const StartOptions& options);
    // Runs presented frames until Quit(), the window closes, `frames` have been presented or
    // afterFrame says stop. Sends OnApplicationQuit to behaviours at the end. Returns the process
    // exit code. In the browser the page runs the loop (one PresentFrame per animation frame):
    // there Run hands it over and does not return to its caller, so whatever the options'
    // callbacks capture must outlive the caller's frame.
    static int Run(const RunOptions& options);
    // One presented frame of a run begun with BeginRun: events, the game frames due (or a held
    // frame while the game is stopped), the draw and the swap. False once the run is over (then
    // EndRun). A browser's main loop calls this once per animation frame; Run loops over it.
    static void BeginRun(const RunOptions& options);
    static bool PresentFrame();
    static int EndRun();
    static const PresentStats& presentStats();
    // Closes the window (after Run).
    static void Shutdown();

    // Ends the loop after the current frame.
    static void Quit();
    static bool isQuitting();
    static bool isHeadless();
    static bool isFocused();
    // Paused while the window is minimised, without focus or (mobile) in the background.
    // Behaviours hear OnApplicationPause(true) when the first of these begins and
    // OnApplicationPause(false) when the last one ends, never twice in a row.
    static bool isPaused();
    // The frame loop reports the window's events here; tests call it to play them.
    static void NotifyWindowChange(WindowChange change);

    // Opens `url` in the system browser. Only http://, https:// and mailto: addresses without
    // spaces or control characters are opened; others are logged and refused (false). Headless
    // runs log the address instead of starting a browser.
    static bool OpenURL(const std::string& url);
    // Offline (`--offline`): the internet counts as unreachable, so every no-network path of the
    // services runs. Outlives Start; off by default.
    static void SetOffline(bool offline);
    static bool isOffline();
    static NetworkReachability internetReachability();
    static RuntimePlatform platform();
    static std::string platformName();  // "Linux", ...
    static bool isMobilePlatform();
    static std::string operatingSystem();  // e.g. "Linux 6.1.0 x86_64"

    // Tests: catch OpenURL calls instead of starting a browser, and fix the reachability.
    static void SetUrlOpenerForTests(std::function<bool(const std::string&)> opener);
    static void SetReachabilityForTests(std::optional<NetworkReachability> value);
    // Accepted by OpenURL (exposed for tests).
    static bool IsOpenableUrl(const std::string& url);
};

}  // namespace engine
