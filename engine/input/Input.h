// Input: what the player's fingers, mouse and keyboard did, as the game reads it once per frame.
//
// The InputSystem service turns raw events (SDL events from the platform, or a ScriptedInput
// timeline in tests and demos) into this frame's state at the start of the frame, so every
// behaviour of one frame sees the same picture. Positions are pixels of the drawable with the
// origin at the bottom-left and y up, the same as Camera::ScreenPointToRay.
//
// - Touches: every finger on the screen, with its movement since the last frame and its phase.
//   The first finger also drives the primary pointer (as a left mouse button would).
// - Primary pointer: GetMouseButtonDown(0) / GetMouseButtonUp(0) / GetMouseButton(0) and
//   mousePosition(). A press and a release that arrive within one frame are spread over two
//   frames, so a quick tap is never lost.
// - Keys, including the back key (KeyCode::Escape; Android's back button maps to it).
// - Virtual axes by name, each in -1..1: on-screen joysticks publish them (SetVirtualAxis); on a
//   desktop WASD / arrow keys drive "Vertical", "Horizontal", "Vertical 1", "Horizontal 1", Q / E
//   drive "Vertical 3" and also turn ("Mouse X"), + / - (main keys or keypad) drive "Zoom", a
//   right-button drag drives "Mouse X" / "Mouse Y", and the mouse wheel becomes a two-finger pinch
//   around the pointer (only while no real finger is down).
//
// Cost: a few hundred bytes of state; one pass over the queued events per frame. Refuses: axis
// names nobody set up (logged once, read as 0); touch indices out of range (logged, empty touch).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ScriptedInput;

enum class KeyCode {
    None = 0,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Equals,  // the key with + on it
    Minus,
    KeypadPlus,
    KeypadMinus,
    Count
};

// Name of a key as written in input scripts ("Escape", "A", "F1", "UpArrow"); None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
const char* KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};       // pixels, bottom-left origin
    Vector2 deltaPosition{0, 0};  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
    bool synthetic = false;  // made from the mouse wheel (desktop pinch), not a finger
};

// One raw event. The platform (from SDL) and ScriptedInput produce these; InputSystem consumes.
struct InputEvent {
    enum class Kind {
        MouseDown,  // button 0 left, 1 right, 2 middle; position
        MouseUp,
        MouseMove,   // position (absolute)
        Wheel,       // amount: notches, positive = away from the player (zoom in)
        TouchBegin,  // id, position
        TouchMove,
        TouchEnd,
        TouchCancel,
        KeyDown,  // key
        KeyUp,
        SetAxis,  // axis, amount: as an on-screen control would publish it
    };
    Kind kind = Kind::MouseMove;
    int button = 0;
    int id = 0;
    Vector2 position{0, 0};
    float amount = 0.0f;
    KeyCode key = KeyCode::None;
    std::string axis;
};

class Input {
public:
    // --- touches ---
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // --- primary pointer (button 0) and mouse ---
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButtonUp(int button);    // went up this frame
    static Vector2 mousePosition();              // pixels, bottom-left origin
    static float mouseScrollDelta();             // wheel notches this frame

    // --- keys ---
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    // --- virtual axes ---
    // Sum of what the keyboard/mouse drive and what on-screen controls published, clamped to
    // -1..1. Unknown names (neither built in nor ever published) log one error and read 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    // What an on-screen control publishes; it stays until the control publishes again.
    static void SetVirtualAxis(std::string_view name, float value);

    // --- how the player plays ---
    // True once a finger has touched the screen, or from the start when the platform reports a
    // touch screen: on-screen controls that a mouse and keys make redundant show only then. A
    // mouse never clears it; ResetState keeps it (it says what the device is, not what is held).
    static bool touchInput();
    static void SetTouchInput(bool on);

    // --- sources ---
    // Queues a raw event for the next frame (the platform's SDL bridge, tools).
    static void QueueEvent(InputEvent event);
    // Plays a timeline; its time 0 is the moment of this call (unscaled time). Replaces any
    // timeline still playing.
    static void Play(ScriptedInput script);
    static bool IsScriptPlaying();
    // Forgets held keys, buttons, touches, published axes and queued events (focus lost, tests);
    // a playing timeline goes on.
    static void ResetState();
};

}  // namespace engine
