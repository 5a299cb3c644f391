/*
 * Translates one SDL event at a time into an InputEvent and queues it on Input. HandleSdlEvent
 * chooses the kind, while the helpers above it translate keys, buttons and coordinates. A case
 * that returns drops the event; one that breaks reaches the QueueEvent call at the end. Two things
 * bypass the queue: the touch-screen flag, set on the first event if a touch device exists, and
 * the reset when the window loses focus.
 */
#include "engine/input/InputSdl.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {
namespace InputSdl {

namespace {

// The three ranges rely on SDL's codes being consecutive and on KeyCode listing letters, digits
// and F1 to F12 in the same order: SDLK_c is 2 past SDLK_a, so it becomes A + 2, which is C.
// Reordering the enum would break this. The sym code follows the keyboard layout, not the physical
// key position.
KeyCode MapKey(const SDL_Keysym& k) {
    SDL_Keycode s = k.sym;
    if (s >= SDLK_a && s <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDLK_a));
    if (s >= SDLK_0 && s <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (s - SDLK_0));
    if (s >= SDLK_F1 && s <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDLK_F1));
    switch (s) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // Android's back button is the back key
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        // Layouts with a plus key of its own report SDLK_PLUS, others SDLK_EQUALS; both zoom the
        // same way.
        case SDLK_EQUALS:
        case SDLK_PLUS:
            return KeyCode::Equals;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        // HandleSdlEvent drops events whose key maps to None.
        default:
            return KeyCode::None;
    }
}

// The initial values serve when there is no window to measure.
struct WindowMetrics {
    float pixelsPerPoint = 1.0f;
    float heightPixels = 720.0f;
    float widthPixels = 1280.0f;
};

// Measures the window anew on each call, so a resize or a change of pixel density is picked up. An
// id that matches no window falls back to the window of the current GL context. A window 800
// points wide with a 1600 pixel drawable gives 2 pixels per point.
WindowMetrics Metrics(Uint32 windowId) {
    WindowMetrics m;
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) w = SDL_GL_GetCurrentWindow();
    if (!w) return m;
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &pw, &ph);
    // Without a usable drawable size, points are taken as pixels, which makes the ratio 1.
    if (pw <= 0 || ph <= 0) {
        pw = ww;
        ph = wh;
    }
    // A zero width keeps the default ratio and avoids dividing by zero.
    if (ww > 0) m.pixelsPerPoint = static_cast<float>(pw) / static_cast<float>(ww);
    m.widthPixels = static_cast<float>(pw);
    m.heightPixels = static_cast<float>(ph);
    return m;
}

// Window points, top-left origin -> drawable pixels, bottom-left origin.
Vector2 ToPixels(Uint32 windowId, int x, int y) {
    WindowMetrics m = Metrics(windowId);
    // At 2 pixels per point and a height of 1200 pixels, point (10, 20) becomes (20, 1160).
    return {static_cast<float>(x) * m.pixelsPerPoint,
            m.heightPixels - static_cast<float>(y) * m.pixelsPerPoint};
}

// SDL numbers the middle button 2 and the right one 3, so the codes need a table rather than a
// subtraction. Other buttons give -1, and the caller drops them.
int MapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

void HandleSdlEvent(const void* sdlEvent) {
    if (!sdlEvent) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    // A phone or tablet shows its on-screen controls from the first frame, before any touch.
    static bool devicesRead = false;
    // Asked once, on the first event of whatever type. The flag is only ever raised here, so a
    // device without a touch screen keeps its setting.
    if (!devicesRead) {
        devicesRead = true;
        if (SDL_GetNumTouchDevices() > 0) Input::SetTouchInput(true);
    }
    InputEvent out;
    using K = InputEvent::Kind;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            int b = MapButton(e.button.button);
            if (b < 0) return;
            out.kind = e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
            out.button = b;
            out.position = ToPixels(e.button.windowID, e.button.x, e.button.y);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            out.kind = K::MouseMove;
            out.position = ToPixels(e.motion.windowID, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            out.kind = K::Wheel;
            float y = static_cast<float>(e.wheel.y);
            // A flipped wheel reports the opposite sign; negating it keeps positive meaning away
            // from the player, so a flipped -1 becomes 1.
            out.amount = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y;
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are normalised to the window; convert with the focused window.
            SDL_Window* w = SDL_GetMouseFocus();
            if (!w) w = SDL_GL_GetCurrentWindow();
            // Id 0 matches no window and leaves the choice to the fallbacks in Metrics.
            WindowMetrics m = Metrics(w ? SDL_GetWindowID(w) : 0);
            out.kind = e.type == SDL_FINGERDOWN ? K::TouchBegin
                       : e.type == SDL_FINGERUP ? K::TouchEnd
                                                : K::TouchMove;
            // Finger ids are 64-bit and arbitrary; folding them keeps them stable per finger.
            out.id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
            // SDL's y runs from 0 at the top to 1 at the bottom, hence the subtraction: y 0.25 in
            // a 720 pixel high window becomes 540.
            out.position = {e.tfinger.x * m.widthPixels, (1.0f - e.tfinger.y) * m.heightPixels};
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Held keys make SDL send repeated downs; only the first one is a press.
            if (e.key.repeat) return;
            out.kind = e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
            out.key = MapKey(e.key.keysym);
            if (out.key == KeyCode::None) return;
            break;
        // The reset acts at once, so events queued before the focus was lost are discarded
        // together with the held state.
        case SDL_WINDOWEVENT:
            // Keys released while another window had the focus would stay held forever.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::ResetState();
            return;
        default:
            return;
    }
    Input::QueueEvent(std::move(out));
}

}  // namespace InputSdl
}  // namespace engine
