/*
 * Builds each frame's input state from a queue of raw events and answers the Input calls from it.
 * BeginFrame clears the one-frame flags, queues the script events that are due, applies events in
 * order until one has to wait, then publishes touches and pointers. An event waits when its key,
 * button or finger has already changed in this frame. Held keys and buttons, fingers and published
 * axes last from frame to frame. The static Input functions at the end work on the one InputSystem
 * service.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

InputSystem& Sys() {
    return Engine::Get().Service<InputSystem>();
}

// Two keys for the same direction count once and opposite directions cancel: W with the up arrow
// gives 1, W with S gives 0.
float KeyPair(const InputSystem& s, KeyCode plusA, KeyCode plusB, KeyCode minusA, KeyCode minusB) {
    float v = 0.0f;
    if (s.KeyHeld(plusA) || s.KeyHeld(plusB)) v += 1.0f;
    if (s.KeyHeld(minusA) || s.KeyHeld(minusB)) v -= 1.0f;
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Frame.

void InputSystem::BeginFrame() {
    // The old flags must be cleared before any event is applied, or this frame's presses would be
    // wiped.
    StartFrame();
    FeedScript();
    while (!queue_.empty()) {
        // A waiting event also holds back everything behind it, which keeps the order. With A
        // down, A up, B down queued, this frame applies A down and the next one applies the other
        // two.
        if (!Apply(queue_.front())) break;
        queue_.pop_front();
    }
    Publish();
}

// Clears what is true for one frame only; held keys and buttons stay as they are.
void InputSystem::StartFrame() {
    keyDown_.fill(false);
    keyUp_.fill(false);
    anyKeyDown_ = false;
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    mouseDelta_ = {0, 0};
    wheel_ = 0.0f;
    // Fingers lifted last frame are gone now.
    std::erase_if(fingers_, [&](const Finger& f) {
        // A lifted finger stays for the frame that reports its end and is removed here in the
        // next. If it was the primary one, the role goes to the next finger that begins, not to
        // one already down.
        if (!(f.Ended || f.Canceled)) return false;
        if (hasPrimaryFinger_ && f.Id == primaryFinger_) hasPrimaryFinger_ = false;
        return true;
    });
    for (Finger& f : fingers_) {
        // This is the baseline for the frame's movement, so several moves within one frame add up
        // to one delta.
        f.FramePosition = f.Position;
        f.Began = false;
    }
}

void InputSystem::FeedScript() {
    if (!script_) return;
    const auto& entries = script_->Entries();
    // Unscaled time keeps the script running at its own pace when game time is slowed or paused.
    // The loop stops at the first entry not yet due, so entries must be in time order.
    float now = Time::unscaledTime - scriptStart_;
    // A small tolerance keeps "at 0.1 s" due in the frame that ends at 0.1 s despite rounding.
    while (scriptNext_ < entries.size() && entries[scriptNext_].Time <= now + 1e-5f)
        queue_.push_back(entries[scriptNext_++].Event);
    // The timeline is dropped once its last event is queued, even if that event still has to wait
    // in the queue.
    if (scriptNext_ >= entries.size()) script_.reset();
}

// Gives null for an unknown id. The pointer is good only until fingers_ gains or loses an element.
InputSystem::Finger* InputSystem::FindFinger(int id) {
    for (Finger& f : fingers_)
        if (f.Id == id) return &f;
    return nullptr;
}

// Returns true when the event is done with, including when it was ignored, and false when it must
// stay queued for a later frame. Returning false for an event that can never apply would block the
// queue for good.
bool InputSystem::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::MouseDown:
        case K::MouseUp: {
            if (!Valid(e.button)) return true;
            size_t b = static_cast<size_t>(e.button);
            bool down = e.kind == K::MouseDown;
            // One change per button per frame, so that no press or release overwrites the other's
            // flag.
            if (mouseDown_[b] || mouseUp_[b]) return false;
            if (mouseHeld_[b] == down) return true;  // repeated press or stray release
            mouseHeld_[b] = down;
            (down ? mouseDown_ : mouseUp_)[b] = true;
            // Movement is summed, not replaced: moves of 3 and 4 pixels in one frame give 7.
            mouseDelta_ += e.position - mousePosition_;
            mousePosition_ = e.position;
            return true;
        }
        case K::MouseMove:
            mouseDelta_ += e.position - mousePosition_;
            mousePosition_ = e.position;
            return true;
        case K::Wheel:
            wheel_ += e.amount;
            return true;
        case K::TouchBegin: {
            // A finger lifted this frame and put down again waits; a repeated begin is ignored.
            if (Finger* f = FindFinger(e.id)) return !(f->Ended || f->Canceled);
            fingers_.push_back({e.id, e.position, e.position, true, false, false});
            touchInput_ = true;
            if (!hasPrimaryFinger_) {
                hasPrimaryFinger_ = true;
                primaryFinger_ = e.id;
            }
            return true;
        }
        case K::TouchMove: {
            Finger* f = FindFinger(e.id);
            // Events for a finger not on record, such as one forgotten by ResetState, are consumed
            // without effect.
            if (!f) return true;
            if (f->Ended || f->Canceled) return false;
            f->Position = e.position;
            return true;
        }
        case K::TouchEnd:
        case K::TouchCancel: {
            Finger* f = FindFinger(e.id);
            if (!f) return true;
            // The end waits if the finger began in this frame, so even the shortest tap shows
            // Began in one frame and Ended in the next.
            if (f->Began || f->Ended || f->Canceled) return false;
            f->Position = e.position;
            (e.kind == K::TouchEnd ? f->Ended : f->Canceled) = true;
            return true;
        }
        case K::KeyDown:
        case K::KeyUp: {
            size_t k = Index(e.key);
            // Index 0 changes nothing but still counts as consumed.
            if (k == 0) return true;
            bool down = e.kind == K::KeyDown;
            if (keyDown_[k] || keyUp_[k]) return false;
            if (keyHeld_[k] == down) return true;  // key repeat
            keyHeld_[k] = down;
            (down ? keyDown_ : keyUp_)[k] = true;
            if (down) anyKeyDown_ = true;
            return true;
        }
        case K::SetAxis:
            SetAxis(e.axis, e.amount);
            return true;
    }
    return true;
}

// Rebuilds both lists from the fingers and the mouse, so it must run after the events are applied.
void InputSystem::Publish() {
    touches_.clear();
    pointers_.clear();
    const Finger* primary = nullptr;
    for (const Finger& f : fingers_) {
        Touch t;
        t.fingerId = f.Id;
        t.position = f.Position;
        // A finger that began in this frame reports no movement, even if a move followed its
        // begin.
        t.deltaPosition = f.Began ? Vector2{0, 0} : f.Position - f.FramePosition;
        // The order of the tests matters: a finger that moved and was lifted in the same frame
        // reports Ended, not Moved.
        if (f.Canceled)
            t.phase = TouchPhase::Canceled;
        else if (f.Ended)
            t.phase = TouchPhase::Ended;
        else if (f.Began)
            t.phase = TouchPhase::Began;
        else if (t.deltaPosition != Vector2{0, 0})
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        touches_.push_back(t);
        bool ended = f.Ended || f.Canceled;
        pointers_.push_back({f.Id, f.Position, f.Began, ended, !ended});
        if (hasPrimaryFinger_ && f.Id == primaryFinger_) primary = &f;
    }
    // The mouse is added as the last pointer in every frame, whether or not a button is down.
    pointers_.push_back(
        {kMousePointerId, mousePosition_, mouseDown_[0], mouseUp_[0], mouseHeld_[0]});

    // The primary pointer: the left button, or the first finger as if it were the left button.
    bool fingerDown = primary && primary->Began;
    bool fingerUp = primary && (primary->Ended || primary->Canceled);
    bool fingerHeld = primary && !fingerUp;
    pointerDown_ = mouseDown_[0] || fingerDown;
    pointerUp_ = mouseUp_[0] || fingerUp;
    pointerHeld_ = mouseHeld_[0] || fingerHeld;
    // While there is a primary finger, its position wins over the mouse, including the frame in
    // which it is lifted; after that the mouse position counts again.
    pointerPosition_ = primary ? primary->Position : mousePosition_;

    // Desktop pinch: one wheel notch spreads two imaginary fingers around the pointer.
    if (wheel_ != 0.0f && fingers_.empty()) {
        // The two touches are imagined 100 pixels either side of the pointer before the notch.
        // Each moves by half of PinchPixelsPerNotch, so one notch widens the 200 pixel gap by the
        // whole constant and a negative notch narrows it.
        float half = 100.0f;
        float spread = wheel_ * PinchPixelsPerNotch * 0.5f;
        Vector2 c = mousePosition_;
        Touch a, b;
        // Negative ids cannot collide with fingers from SDL, whose ids the bridge masks to
        // non-negative values.
        a.fingerId = -100;
        b.fingerId = -101;
        a.position = c - Vector2{half + spread, 0};
        b.position = c + Vector2{half + spread, 0};
        a.deltaPosition = {-spread, 0};
        b.deltaPosition = {spread, 0};
        a.phase = b.phase = TouchPhase::Moved;
        a.synthetic = b.synthetic = true;
        // These touches last one frame, with no Began or Ended, and are not added to pointers_.
        touches_.push_back(a);
        touches_.push_back(b);
    }
}

// ---------------------------------------------------------------------------------------------
// Axes.

float InputSystem::Axis(std::string_view name) {
    // Keys or mouse and the published value are added, then clamped: W with a stick at -0.4 gives
    // 0.6, W with a stick at 0.5 gives 1.
    float device = 0.0f;
    bool known = true;
    using KC = KeyCode;
    if (name == "Vertical" || name == "Vertical 1") {
        device = KeyPair(*this, KC::W, KC::UpArrow, KC::S, KC::DownArrow);
    } else if (name == "Horizontal" || name == "Horizontal 1") {
        device = KeyPair(*this, KC::D, KC::RightArrow, KC::A, KC::LeftArrow);
    } else if (name == "Vertical 3") {
        device = KeyPair(*this, KC::E, KC::PageUp, KC::Q, KC::PageDown);
    } else if (name == "Zoom") {
        device = KeyPair(*this, KC::Equals, KC::KeypadPlus, KC::Minus, KC::KeypadMinus);
    } else if (name == "Mouse X" || name == "Mouse Y") {
        // The release frame still counts, so the last stretch of a drag is not lost.
        if (mouseHeld_[1] || mouseUp_[1]) {
            float px = name == "Mouse X" ? mouseDelta_.x : mouseDelta_.y;
            device = px * MouseAxisPerPixel;
        }
        // Q / E turn the battle camera for a player without a right button to drag.
        if (name == "Mouse X") device += KeyPair(*this, KC::E, KC::E, KC::Q, KC::Q);
    } else if (name == "Mouse ScrollWheel") {
        // The final clamp applies here too: three notches in one frame read as 1.
        device = wheel_;
    } else {
        known = false;
    }
    auto it = published_.find(name);
    // Once published, a name counts as known even while its value is 0.
    if (it != published_.end()) {
        device += it->second;
        known = true;
    }
    if (!known) {
        // Axes are usually read every frame, so each unknown name is logged only the first time.
        if (!warnedAxes_.contains(name)) {
            warnedAxes_.emplace(name);
            Debug::LogError("Input axis \"" + std::string(name) +
                            "\" is not set up; publish it from an on-screen control or use one of "
                            "Vertical, Horizontal, Vertical 1, Horizontal 1, Vertical 3, Zoom, "
                            "Mouse X, Mouse Y.");
        }
        return 0.0f;
    }
    return Mathf::Clamp(device, -1.0f, 1.0f);
}

void InputSystem::SetAxis(std::string_view name, float value) {
    // NaN and infinity become 0, so an infinite value reads as a centred stick, not as full
    // deflection.
    if (!std::isfinite(value)) value = 0.0f;
    auto it = published_.find(name);
    if (it == published_.end())
        published_.emplace(std::string(name), Mathf::Clamp(value, -1.0f, 1.0f));
    else
        it->second = Mathf::Clamp(value, -1.0f, 1.0f);
}

// Replacing a timeline does not take back events it has already queued.
void InputSystem::Play(ScriptedInput script) {
    script_ = std::move(script);
    scriptStart_ = Time::unscaledTime;
    scriptNext_ = 0;
}

// Held keys, buttons and fingers vanish without an up flag or an Ended phase, so code waiting for
// a release will not see one. A real key release arriving later finds the key not held and is
// ignored. The mouse position is kept.
void InputSystem::ResetState() {
    queue_.clear();  // a playing timeline goes on: it is not tied to the window's focus
    keyHeld_.fill(false);
    mouseHeld_.fill(false);
    fingers_.clear();
    hasPrimaryFinger_ = false;
    published_.clear();
    // Running these two here makes the empty state visible to reads later in the same frame.
    StartFrame();
    Publish();
}

// ---------------------------------------------------------------------------------------------
// Input facade.

int Input::touchCount() {
    // The count includes the two touches made from the mouse wheel.
    return static_cast<int>(Sys().Touches().size());
}

Touch Input::GetTouch(int index) {
    const auto& t = Sys().Touches();
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Debug::LogError("Input::GetTouch(" + std::to_string(index) +
                        ") is out of range; there are " + std::to_string(t.size()) +
                        " touches this frame (check Input::touchCount()).");
        // The default touch has finger id 0 and phase Began, so it looks like a real one; callers
        // must check the count instead.
        return Touch{};
    }
    return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    return Sys().Touches();
}
bool Input::GetMouseButton(int button) {
    return Sys().MouseHeld(button);
}
bool Input::GetMouseButtonDown(int button) {
    return Sys().MouseDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return Sys().MouseUp(button);
}
Vector2 Input::mousePosition() {
    return Sys().PointerPosition();
}
float Input::mouseScrollDelta() {
    return Sys().Wheel();
}
bool Input::GetKey(KeyCode key) {
    return Sys().KeyHeld(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return Sys().KeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Sys().KeyUp(key);
}
bool Input::anyKeyDown() {
    return Sys().AnyKeyDown();
}
float Input::GetAxis(std::string_view name) {
    return Sys().Axis(name);
}
bool Input::touchInput() {
    return Sys().TouchInput();
}

void Input::SetTouchInput(bool on) {
    Sys().SetTouchInput(on);
}

// Takes effect at once, for reads later in the same frame too, whereas a queued SetAxis event
// waits for its turn in BeginFrame.
void Input::SetVirtualAxis(std::string_view name, float value) {
    Sys().SetAxis(name, value);
}
void Input::QueueEvent(InputEvent event) {
    Sys().Queue(std::move(event));
}
void Input::Play(ScriptedInput script) {
    Sys().Play(std::move(script));
}
bool Input::IsScriptPlaying() {
    return Sys().ScriptPlaying();
}
void Input::ResetState() {
    Sys().ResetState();
}

}  // namespace engine
