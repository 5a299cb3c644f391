// GlWindow: the SDL2 window with its OpenGL 3.3 core context, and the GL render backend that
// draws into it. While one is open the render system draws through it; without one it draws
// nothing (the null renderer). Opening fails softly: no display, no SDL video, no GL 3.3 context
// -> nullptr and one warning that says why, and the game runs on without drawing.
// The application loop owns it; tests and benchmarks open a hidden one under Xvfb.
#pragma once

#include <memory>
#include <string>

namespace engine {

class RenderBackend;

struct WindowDesc {
    std::string title = "Skirmish";
    int width = 1280;  // window points
    int height = 720;
    bool resizable = true;
    bool highDpi = true;
    bool hidden = false;  // tests and benchmarks
};

class GlWindow {
public:
    // On failure the reason goes to `whyNot` when given, else it is logged as one warning.
    static std::unique_ptr<GlWindow> Open(const WindowDesc& desc, std::string* whyNot = nullptr);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // The open window, or nullptr.
    static GlWindow* Current();

    // Shows the frame just drawn.
    void Swap();
    // 0 = off, 1 = wait for every vertical blank, n = every n-th (where the driver allows it).
    void SetSwapInterval(int interval);
    // What the driver accepted: 1 when vertical sync is on, 0 when off or unavailable.
    int swapInterval() const { return swapInterval_; }
    // Reads the drawable size and window scale into Screen.
    void RefreshScreenSize();
    void SetTitle(const std::string& title);

    void* sdlWindow() const { return window_; }  // SDL_Window*
    unsigned int windowId() const;

private:
    GlWindow() = default;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<RenderBackend> backend_;
    int requestedInterval_ = -2;  // nothing asked yet
    int swapInterval_ = 0;
};

}  // namespace engine
