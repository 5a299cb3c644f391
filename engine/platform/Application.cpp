#include "engine/platform/Application.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include "engine/platform/ApplicationWeb.h"
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

#include "engine/ui/DebugOverlay.h"
#include "engine/ui/UiSystem.h"

#if __has_include("engine/input/InputSdl.h")
#include "engine/input/Input.h"
#include "engine/input/InputSdl.h"
#include "engine/input/InputSystem.h"
#define SKIRMISH_HAS_INPUT 1
#endif

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace engine {

namespace {

struct AppState {
    std::unique_ptr<GlWindow> window;
    bool headless = true;
    bool quitting = false;
    bool focused = true;
    bool paused = false;
    // Pause is the union of three causes, so that e.g. focus coming back to a minimised window
    // does not resume the game.
    bool minimised = false;
    bool background = false;
    bool offline = false;  // --offline: reachability none, whatever the interfaces say
    std::function<bool(const std::string&)> urlOpener;
    std::optional<NetworkReachability> reachability;
    std::vector<pid_t> children;  // browsers started, reaped without blocking
};

AppState& App() {
    static AppState s;
    return s;
}

void ReapChildren() {
#ifndef __EMSCRIPTEN__
    auto& kids = App().children;
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  return waitpid(pid, &status, WNOHANG) != 0;
                              }),
               kids.end());
#endif
}

// The game counts as paused while it is in the background, minimised or without focus; behaviours
// hear one pause when the first cause begins and one resume when the last one ends.
void RefreshPaused() {
    AppState& app = App();
    const bool paused = app.background || app.minimised || !app.focused;
    if (app.paused == paused) return;
    app.paused = paused;
    Engine::Get().SendApplicationPause(paused);
}

void HandleEvent(const SDL_Event& e) {
#ifdef SKIRMISH_HAS_INPUT
    InputSdl::HandleSdlEvent(&e);
#endif
    switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Application::NotifyWindowChange(WindowChange::EnteredBackground);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Application::NotifyWindowChange(WindowChange::EnteredForeground);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    if (App().window) App().window->RefreshScreenSize();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    Application::NotifyWindowChange(WindowChange::Minimised);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (App().window) App().window->RefreshScreenSize();
                    Application::NotifyWindowChange(WindowChange::Restored);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Application::NotifyWindowChange(WindowChange::FocusLost);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Application::NotifyWindowChange(WindowChange::FocusGained);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace

bool Application::Start(const StartOptions& options) {
    AppState& app = App();
    app.quitting = false;
    app.paused = false;
    app.focused = true;
    app.minimised = false;
    app.background = false;
    app.window.reset();
    if (!options.headless) {
        std::string whyNot;
        app.window = GlWindow::Open(options.window, &whyNot);
        if (!app.window)
            Debug::LogWarning(whyNot + ": running headless instead (no window, nothing drawn).");
    }
    app.headless = app.window == nullptr;
    if (app.headless) Screen::Reset();
    EngineSettings settings;
    settings.Headless = app.headless;
    Engine::Reset(settings);
    if (app.window) app.window->RefreshScreenSize();
        // Services the frame relies on exist before the first phase runs: one created inside a
        // phase
        // (a scene built during a load) would change the service list while the engine walks it.
#ifdef SKIRMISH_HAS_INPUT
    Engine::Get().Service<InputSystem>();
#endif
    RenderSystem::Get();
    UiSystem::Get();  // also makes the input, audio and UI drawing services
    return !app.headless;
}

namespace {

using Clock = std::chrono::steady_clock;

// The state of a run between presented frames.
struct RunState {
    RunOptions options;
    float presentSeconds = 0.0f;  // fixed seconds per presented frame; 0 = the wall clock
    Clock::time_point first, last;
    int presented = 0;
    int engineFrames = 0;  // game and held frames, the scripted player's count
    bool captured = false;
    bool over = false;
    PresentStats stats;
};

RunState& CurrentRun() {
    static RunState r;
    return r;
}

// Caps the presented frame rate where vsync does not (windowed only: headless runs as fast as it
// can, its time is simulated).
void Pace(Clock::time_point frameStart) {
#ifdef __EMSCRIPTEN__
    (void)frameStart;
    return;  // the page's animation frames pace the loop; a sleep there would only spin
#endif
    AppState& app = App();
    if (!app.window || (Time::vSyncCount > 0 && app.window->swapInterval() > 0)) return;
    int cap = Time::targetFrameRate;
    if (cap <= 0 && Time::vSyncCount > 0) cap = 60;  // vsync asked for but unavailable
    if (!Screen::drawable()) cap = 10;               // minimised: idle gently
    if (cap > 0)
        std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / cap));
}

void ReportToOverlay(float seconds, int gameFrames) {
    const FrameClock& clock = FrameClock::Main();
    DebugOverlay::PresentedFrame p;
    p.Seconds = seconds;
    p.GameFrames = gameFrames;
    p.Speed = clock.Speed();
    p.GameToWall = static_cast<float>(clock.GameToWallRatio());
    p.Stopped = clock.Stopped();
    p.FallingBehind = clock.FallingBehind();
    DebugOverlay::SetPresentedFrame(p);
}

}  // namespace

void Application::BeginRun(const RunOptions& options) {
    RunState& r = CurrentRun();
    r = RunState{};
    r.options = options;
    r.presentSeconds = options.presentSeconds > 0.0f ? options.presentSeconds
                       : App().headless              ? 1.0f / 60.0f
                                                     : 0.0f;
    r.first = r.last = Clock::now();
}

bool Application::PresentFrame() {
    AppState& app = App();
    RunState& r = CurrentRun();
    const RunOptions& o = r.options;
    if (r.over || (o.frames >= 0 && r.presented >= o.frames)) return false;
    if (app.window) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleEvent(e);
    }
    if (app.quitting) {
        // Quit before the frame count ran out: the screenshot shows the last frame.
        if (!o.screenshot.empty() && !r.captured) {
            RenderSystem::Get().CaptureScreenshot(o.screenshot);
            Engine::Get().Redraw();
            Engine::Get().HeldFrame(0.0f, false);  // no GPU: says the screenshot was not taken
        }
        r.over = true;
        return false;
    }
    ReapChildren();

    const auto frameStart = Clock::now();
    double elapsed = r.presentSeconds;
    if (elapsed <= 0.0) elapsed = std::chrono::duration<double>(frameStart - r.last).count();
    r.last = frameStart;

    const bool lastFrame = o.frames >= 0 && r.presented == o.frames - 1;
    if (lastFrame && !o.screenshot.empty()) {
        RenderSystem::Get().CaptureScreenshot(o.screenshot);
        r.captured = true;
    }
    if (app.window) app.window->SetSwapInterval(Time::vSyncCount > 0 ? Time::vSyncCount : 0);

    Engine& engine = Engine::Get();
    FrameClock& clock = FrameClock::Main();
    const int due = clock.Advance(elapsed);
    int ran = 0;
    double drawSeconds = 0.0;
    const auto gameStart = Clock::now();
    if (clock.Stopped()) {
        if (o.beforeFrame) o.beforeFrame(r.engineFrames);
        ++r.engineFrames;
        const auto drawStart = Clock::now();
        engine.HeldFrame(static_cast<float>(std::min(elapsed, FrameClock::kMaxCatchUpSeconds)),
                         true);
        drawSeconds = std::chrono::duration<double>(Clock::now() - drawStart).count();
    } else if (due == 0) {
        const auto drawStart = Clock::now();
        engine.Redraw();
        drawSeconds = std::chrono::duration<double>(Clock::now() - drawStart).count();
    } else {
        for (int i = 0; i < due; ++i) {
            if (o.beforeFrame) o.beforeFrame(r.engineFrames);
            if (app.quitting) {  // asked for before this frame: it does not run
                if (ran > 0) engine.Redraw();
                break;
            }
            ++r.engineFrames;
            // A script or a button may pause mid-way: the rest of this presented frame's game
            // frames wait (an unpaused clock hands them out again).
            const bool last = i == due - 1 || app.quitting;
            engine.Frame(static_cast<float>(FrameClock::kFrameSeconds), last);
            ++ran;
            if (o.afterFrame && !o.afterFrame()) r.over = true;
            if (r.over || app.quitting || clock.Stopped()) {
                if (!last) engine.Redraw();
                break;
            }
        }
    }
    if (ran > 0 && !app.headless) drawSeconds = engine.LastRenderSeconds();
    const double gameSeconds =
        std::chrono::duration<double>(Clock::now() - gameStart).count() - drawSeconds;
    ReportToOverlay(static_cast<float>(elapsed), ran);

    const auto swapStart = Clock::now();
    if (app.window && Screen::drawable()) app.window->Swap();
    const auto swapEnd = Clock::now();

    ++r.presented;
    r.stats.presentedFrames = r.presented;
    r.stats.gameFrames += ran;
    r.stats.gameFramesLastPresented = ran;
    r.stats.drawSeconds += drawSeconds;
    r.stats.gameSeconds += gameSeconds;
    r.stats.swapSeconds += std::chrono::duration<double>(swapEnd - swapStart).count();
    r.stats.wallSeconds = std::chrono::duration<double>(swapEnd - r.first).count();
    Pace(frameStart);
    return !r.over && (o.frames < 0 || r.presented < o.frames);
}

int Application::EndRun() {
    Engine::Get().SendApplicationQuit();
    ReapChildren();
    return 0;
}

#ifndef __EMSCRIPTEN__  // the browser's page runs the loop: ApplicationWeb.cpp
int Application::Run(const RunOptions& options) {
    BeginRun(options);
    while (PresentFrame()) {
    }
    return EndRun();
}
#endif

const PresentStats& Application::presentStats() {
    return CurrentRun().stats;
}

void Application::Shutdown() {
    App().window.reset();
}

void Application::Quit() {
    App().quitting = true;
}
bool Application::isQuitting() {
    return App().quitting;
}
bool Application::isHeadless() {
    return App().headless;
}
bool Application::isFocused() {
    return App().focused;
}
bool Application::isPaused() {
    return App().paused;
}

bool Application::IsOpenableUrl(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    const bool scheme = starts("https://") || starts("http://") || starts("mailto:");
    if (!scheme || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;  // spaces and control characters
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        // Shown, not obeyed: control characters become '?' so the address cannot forge log lines.
        std::string shown = url.substr(0, 200);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        Debug::LogError(
            "OpenURL refused '" + shown +
            "': only http://, https:// and mailto: addresses without spaces are opened.");
        return false;
    }
    AppState& app = App();
    if (app.urlOpener) return app.urlOpener(url);
    if (app.headless) {
        Debug::Log("OpenURL (headless, no browser started): " + url);
        return true;
    }
#ifdef __EMSCRIPTEN__
    return OpenInPage(url);
#else
    // posix_spawnp with an argument vector: the address reaches xdg-open as one argument and no
    // shell ever parses it.
    std::string prog = "xdg-open", arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::LogError("OpenURL could not start xdg-open (" + std::string(strerror(rc)) +
                        "); install xdg-utils to open " + url + ".");
        return false;
    }
    app.children.push_back(pid);
    return true;
#endif
}

void Application::NotifyWindowChange(WindowChange change) {
    AppState& app = App();
    switch (change) {
        case WindowChange::FocusLost:
            app.focused = false;
#ifdef SKIRMISH_HAS_INPUT
            Input::ResetState();  // keys held while focus left would stick
#endif
            break;
        case WindowChange::FocusGained:
            app.focused = true;
            break;
        case WindowChange::Minimised:
            app.minimised = true;
            break;
        case WindowChange::Restored:
            app.minimised = false;
            break;
        case WindowChange::EnteredBackground:
            app.background = true;
            break;
        case WindowChange::EnteredForeground:
            app.background = false;
            break;
    }
    RefreshPaused();
}

void Application::SetOffline(bool offline) {
    App().offline = offline;
}
bool Application::isOffline() {
    return App().offline;
}

NetworkReachability Application::internetReachability() {
    if (App().offline) return NetworkReachability::NotReachable;
    if (App().reachability) return *App().reachability;
#ifdef __EMSCRIPTEN__
    return PageReachability();
#else
    // A running, non-loopback interface with an address: the local network is there. Whether the
    // internet lies behind it is not tested (that would need traffic); callers only tell "none"
    // from "some".
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    NetworkReachability result = NetworkReachability::NotReachable;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
            !(a->ifa_flags & IFF_LOOPBACK)) {
            result = NetworkReachability::ReachableViaLocalAreaNetwork;
            break;
        }
    }
    freeifaddrs(list);
    return result;
#endif
}

RuntimePlatform Application::platform() {
#if defined(__EMSCRIPTEN__)
    return RuntimePlatform::WebGLPlayer;
#elif defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

std::string Application::platformName() {
    switch (platform()) {
        case RuntimePlatform::LinuxPlayer:
            return "Linux";
        case RuntimePlatform::WindowsPlayer:
            return "Windows";
        case RuntimePlatform::OSXPlayer:
            return "macOS";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "iOS";
        case RuntimePlatform::WebGLPlayer:
            return "WebGL";
    }
    return "Unknown";
}

bool Application::isMobilePlatform() {
    return platform() == RuntimePlatform::Android || platform() == RuntimePlatform::IPhonePlayer;
}

std::string Application::operatingSystem() {
#ifdef __EMSCRIPTEN__
    return PageOperatingSystem();
#else
    utsname u{};
    if (uname(&u) != 0) return platformName();
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
#endif
}

void Application::SetUrlOpenerForTests(std::function<bool(const std::string&)> opener) {
    App().urlOpener = std::move(opener);
}

void Application::SetReachabilityForTests(std::optional<NetworkReachability> value) {
    App().reachability = value;
}

}  // namespace engine
