// InputSystem: the service behind Input. At the start of every frame (first of all services) it
// plays the due part of the scripted timeline into its queue, applies the queued raw events in
// order and publishes this frame's state. An event that would undo a change already made this
// frame (a release of a button that went down this frame, a touch ending the frame it began)
// waits, with everything after it, for the next frame.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

class InputSystem final : public EngineService {
public:
    static constexpr int kOrder = -1000;
    int Order() const override { return kOrder; }
    void BeginFrame() override;

    // A pointer as the user interface sees it: the mouse (id kMousePointerId, left button) and
    // every real finger (id = finger id). Valid until the next frame.
    static constexpr int kMousePointerId = -1;
    struct Pointer {
        int Id = kMousePointerId;
        Vector2 Position{0, 0};
        bool Down = false;  // went down this frame
        bool Up = false;    // went up this frame
        bool Held = false;  // down now (false in the frame it went up)
    };
    const std::vector<Pointer>& Pointers() const { return pointers_; }

    // --- what Input forwards to ---
    void Queue(InputEvent e) { queue_.push_back(std::move(e)); }
    void Play(ScriptedInput script);
    bool ScriptPlaying() const { return script_.has_value(); }
    void ResetState();

    const std::vector<Touch>& Touches() const { return touches_; }
    bool MouseHeld(int b) const { return Valid(b) && (b == 0 ? pointerHeld_ : mouseHeld_[b]); }
    bool MouseDown(int b) const { return Valid(b) && (b == 0 ? pointerDown_ : mouseDown_[b]); }
    bool MouseUp(int b) const { return Valid(b) && (b == 0 ? pointerUp_ : mouseUp_[b]); }
    Vector2 PointerPosition() const { return pointerPosition_; }
    float Wheel() const { return wheel_; }
    bool KeyHeld(KeyCode k) const { return keyHeld_[Index(k)]; }
    bool KeyDown(KeyCode k) const { return keyDown_[Index(k)]; }
    bool KeyUp(KeyCode k) const { return keyUp_[Index(k)]; }
    bool AnyKeyDown() const { return anyKeyDown_; }
    bool TouchInput() const { return touchInput_; }
    void SetTouchInput(bool on) { touchInput_ = on; }
    float Axis(std::string_view name);
    void SetAxis(std::string_view name, float value);

    // Desktop mapping tunables.
    float MouseAxisPerPixel = 0.1f;     // "Mouse X"/"Mouse Y" per pixel of right-button drag
    float PinchPixelsPerNotch = 40.0f;  // finger-distance change of one wheel notch

private:
    bool touchInput_ = false;  // a finger has been seen, or the platform has a touch screen
    struct Finger {
        int Id;
        Vector2 Position;
        Vector2 FramePosition;  // where it was when the frame began
        bool Began, Ended, Canceled;
    };
    static bool Valid(int b) { return b >= 0 && b < 3; }
    static size_t Index(KeyCode k) {
        auto i = static_cast<size_t>(k);
        return i < static_cast<size_t>(KeyCode::Count) ? i : 0;
    }
    void StartFrame();
    void FeedScript();
    bool Apply(const InputEvent& e);  // false: must wait for the next frame
    void Publish();
    Finger* FindFinger(int id);

    std::deque<InputEvent> queue_;
    std::optional<ScriptedInput> script_;
    float scriptStart_ = 0.0f;
    size_t scriptNext_ = 0;

    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    std::array<bool, kKeys> keyHeld_{}, keyDown_{}, keyUp_{};
    bool anyKeyDown_ = false;
    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    Vector2 mousePosition_{0, 0};
    Vector2 mouseDelta_{0, 0};  // this frame, pixels
    float wheel_ = 0.0f;
    std::vector<Finger> fingers_;
    int primaryFinger_ = -1;
    bool hasPrimaryFinger_ = false;

    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
    Vector2 pointerPosition_{0, 0};
    std::vector<Touch> touches_;
    std::vector<Pointer> pointers_;
    std::map<std::string, float, std::less<>> published_;
    std::set<std::string, std::less<>> warnedAxes_;
};

}  // namespace engine
