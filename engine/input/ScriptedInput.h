// ScriptedInput: a timeline of pointer, touch, key and axis events for tests and demos. Times are
// seconds of unscaled time from the moment the timeline is played (Input::Play); headless runs use
// a fixed frame time, so a timeline replays identically. Events with equal times keep the order in
// which they were added. A press and a release at the same time are seen in two consecutive frames.
//
// The builder methods return *this so a timeline reads as one statement:
//   ScriptedInput().Click(0.1f, {640, 360}).Key(0.5f, KeyCode::Escape)
//
// Parse() reads the same timeline from text, one event per line ("#" starts a comment):
//   0.10 down 640 360        0.20 move 700 360       0.30 up 700 360      0.40 click 100 100
//   0.50 touch-begin 1 10 10 0.60 touch-move 1 20 10 0.70 touch-end 1 20 10
//   0.80 key-down Escape     0.90 key-up Escape      1.00 key F1          1.10 wheel -2
//   1.20 axis "Vertical 1" 0.5   1.30 right-down 10 10   1.40 right-up 10 10
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class ScriptedInput {
public:
    struct Entry {
        float Time;  // s from the start of the timeline [>= 0]
        InputEvent Event;
    };

    ScriptedInput& PointerDown(float t, Vector2 position);
    ScriptedInput& PointerMove(float t, Vector2 position);
    ScriptedInput& PointerUp(float t, Vector2 position);
    // Down and up at the same point at time t (seen in two consecutive frames).
    ScriptedInput& Click(float t, Vector2 position);
    // Down at t0 at `from`, `steps` moves to `to` spread until t1, up at t1 [steps >= 1].
    ScriptedInput& Drag(float t0, float t1, Vector2 from, Vector2 to, int steps = 8);
    ScriptedInput& RightDown(float t, Vector2 position);
    ScriptedInput& RightUp(float t, Vector2 position);
    ScriptedInput& TouchBegin(float t, int fingerId, Vector2 position);
    ScriptedInput& TouchMove(float t, int fingerId, Vector2 position);
    ScriptedInput& TouchEnd(float t, int fingerId, Vector2 position);
    ScriptedInput& KeyDown(float t, KeyCode key);
    ScriptedInput& KeyUp(float t, KeyCode key);
    ScriptedInput& Key(float t, KeyCode key);  // down and up
    ScriptedInput& Wheel(float t, float notches);
    ScriptedInput& Axis(float t, std::string_view name, float value);
    ScriptedInput& Add(float t, InputEvent event);

    // Entries sorted by time (stable).
    const std::vector<Entry>& Entries() const { return entries_; }
    float Duration() const { return entries_.empty() ? 0.0f : entries_.back().Time; }

    // The timeline of a script text, or nothing with `error` naming the line and the fault.
    static std::optional<ScriptedInput> Parse(std::string_view text, std::string* error = nullptr);

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
