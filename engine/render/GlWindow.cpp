#include "engine/render/GlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/render/GlBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
GlWindow* gCurrent = nullptr;
constexpr int kVideoInitAttempts = 5;
constexpr uint32_t kVideoInitRetryMs = 200;  // up to 0.8 s in all before giving up
}  // namespace

GlWindow* GlWindow::Current() {
    return gCurrent;
}

std::unique_ptr<GlWindow> GlWindow::Open(const WindowDesc& desc, std::string* whyNot) {
    auto fail = [whyNot](const std::string& reason) -> std::unique_ptr<GlWindow> {
        if (whyNot)
            *whyNot = reason;
        else
            Debug::LogWarning(reason + "; running without a window (null renderer).");
        return nullptr;
    };
    if (gCurrent) {
        return fail("A window is already open; only one is supported");
    }
    // Choose the video driver up front: probing drivers that cannot work prints noise, and SDL's
    // offscreen driver would "succeed" without a display. A visible window needs a real display;
    // hidden ones (tests, benchmarks) may draw offscreen.
#ifndef __EMSCRIPTEN__  // the page's canvas is the browser's only video driver
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
    const bool x11 = std::getenv("DISPLAY") != nullptr && std::getenv("DISPLAY")[0] != '\0';
    if (!forced && !wayland) {
        if (x11)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        else if (desc.hidden)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        else
            return fail("No display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
#endif
    // A display server that is still starting, or busy, can refuse a connection for a moment;
    // a few short retries tell that from no display at all.
    int attempts = 0;
    while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (++attempts >= kVideoInitAttempts)
            return fail(std::string("No display (SDL video: ") + SDL_GetError() + ")");
        SDL_Delay(kVideoInitRetryMs);
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!desc.hidden && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("No display (SDL only found its " + driver + " video driver)");
    }
#ifdef __EMSCRIPTEN__
    // OpenGL ES 3.0, which the browser gives as WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    // An RGBA canvas: WebGL resolves multisampled frames into the canvas only when both are RGBA8
    // (its default canvas has no alpha). The frame is opaque, so nothing of the page shows through.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const int w = desc.width > 0 ? desc.width : 1280, h = desc.height > 0 ? desc.height : 720;
    SDL_Window* window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        const std::string reason =
            std::string("Window could not be created (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(reason);
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        const std::string reason = std::string("No OpenGL 3.3 context (") + SDL_GetError() + ")";
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(reason);
    }
    std::unique_ptr<GlWindow> win(new GlWindow());
    win->window_ = window;
    win->context_ = context;
    std::string backendError;
    win->backend_ = CreateGlBackend(&backendError);
    if (!win->backend_) return fail(backendError);  // the destructor closes the window
    gCurrent = win.get();
    SetCurrentGpuBackend(win->backend_.get());
    win->RefreshScreenSize();
    return win;
}

GlWindow::~GlWindow() {
    // False for a window whose backend failed in Open, as it was never published.
    if (gCurrent == this) {
        gCurrent = nullptr;
        SetCurrentGpuBackend(nullptr);
    }
    backend_.reset();  // frees GL objects while the context is still current
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::Swap() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void GlWindow::SetSwapInterval(int interval) {
    if (interval == requestedInterval_) return;
    requestedInterval_ = interval;
#ifdef __EMSCRIPTEN__
    // The page presents on the display's animation frames whatever is asked; SDL's swap interval
    // would move the page's loop off them (to timers).
    swapInterval_ = 1;
    return;
#endif
    swapInterval_ = interval > 0 ? 1 : 0;
    if (SDL_GL_SetSwapInterval(swapInterval_) != 0 && interval > 0) {
        swapInterval_ = 0;
        Debug::LogWarning(
            "Vertical sync is not available here; frames are paced by the frame cap.");
    }
}

void GlWindow::RefreshScreenSize() {
    auto* window = static_cast<SDL_Window*>(window_);
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    SDL_GetWindowSize(window, &ww, &wh);
    // Pixels per window unit: 2560 drawable pixels across a 1280-unit window give 2. A zero width
    // gives 1 instead of a division by zero.
    const float scale = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window);
    // A density of 0 tells Screen that the display's DPI could not be read.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) ddpi = 0.0f;
    Screen::SetSize(pw, ph, scale, ddpi);
}

void GlWindow::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

unsigned int GlWindow::windowId() const {
    return SDL_GetWindowID(static_cast<SDL_Window*>(window_));
}

}  // namespace engine
