/*
 * Builds timed lists of input events, either by chained calls or from text. Parse cuts each line
 * into words, checks them and then calls the same builder methods that code would call, so both
 * routes end in Add. Add makes the order: it brings the time into range and inserts the entry so
 * that the list stays sorted and equal times keep their call order. Nothing is played here; the
 * list is only stored for a reader to walk from front to back. Key names are translated in both
 * directions through one table that is indexed by KeyCode value.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <sstream>

namespace engine {

namespace {

// The position in the table is the KeyCode value, so "Escape" at index 4 stands for value 4. The
// assertion below catches a wrong count but not two swapped names; a new key must go in at the
// same place here as in the enum.
constexpr const char* kKeyNames[] = {
    "None",       "Backspace",   "Tab",         "Return",
    "Escape",     "Space",       "Delete",      "Insert",
    "Home",       "End",         "PageUp",      "PageDown",
    "UpArrow",    "DownArrow",   "LeftArrow",   "RightArrow",
    "Alpha0",     "Alpha1",      "Alpha2",      "Alpha3",
    "Alpha4",     "Alpha5",      "Alpha6",      "Alpha7",
    "Alpha8",     "Alpha9",      "A",           "B",
    "C",          "D",           "E",           "F",
    "G",          "H",           "I",           "J",
    "K",          "L",           "M",           "N",
    "O",          "P",           "Q",           "R",
    "S",          "T",           "U",           "V",
    "W",          "X",           "Y",           "Z",
    "F1",         "F2",          "F3",          "F4",
    "F5",         "F6",          "F7",          "F8",
    "F9",         "F10",         "F11",         "F12",
    "LeftShift",  "RightShift",  "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",    "Equals",      "Minus",
    "KeypadPlus", "KeypadMinus",
};
static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count), "one name per KeyCode");

// Sets only kind and position. The callers fill in button, id, key, amount or axis where their
// event needs one; the rest keep the defaults of InputEvent.
InputEvent Make(InputEvent::Kind kind, Vector2 p = {0, 0}) {
    InputEvent e;
    e.kind = kind;
    e.position = p;
    return e;
}

// Splits a line into words; a double-quoted word may hold blanks ("Vertical 1").
bool Tokenise(std::string_view line, std::vector<std::string>& out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // A # opens a comment only where a word would begin: "wheel -2 # slow" gives two words,
        // while a # inside a word or inside quotes is kept as text.
        if (line[i] == '#') break;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            // The quotes are dropped and an empty pair still counts as a word, so the word counts
            // checked in Parse stay right.
            out.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        out.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

// The whole word must be a number: "1.5x" fails because parsing stops before the end. from_chars
// also reads "inf" and "nan", which the last test refuses.
bool ToFloat(const std::string& s, float& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// Needs a full match too, so "1.5" fails at the point, and a value too large for int fails through
// the error code.
bool ToInt(const std::string& s, int& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// The search starts at 1, so the text "None" gives the same answer as an unknown name and Parse
// can treat KeyCode::None as an error. Names match with exact case.
KeyCode KeyCodeFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

ScriptedInput& ScriptedInput::Add(float t, InputEvent event) {
    // A NaN time would break the ordering that the binary search below relies on, so it becomes 0,
    // as do infinite and negative times.
    if (!std::isfinite(t) || t < 0.0f) t = 0.0f;
    // Keep entries sorted; equal times stay in the order they were added.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), t,
                               [](float time, const Entry& e) { return time < e.Time; });
    // Inserts before the first later entry: with times 0.1, 0.2 and 0.3 in the list, a new 0.2
    // goes in at index 2, behind the older 0.2.
    entries_.insert(at, Entry{t, std::move(event)});
    return *this;
}

ScriptedInput& ScriptedInput::PointerDown(float t, Vector2 p) {
    return Add(t, Make(InputEvent::Kind::MouseDown, p));
}
ScriptedInput& ScriptedInput::PointerMove(float t, Vector2 p) {
    return Add(t, Make(InputEvent::Kind::MouseMove, p));
}
ScriptedInput& ScriptedInput::PointerUp(float t, Vector2 p) {
    return Add(t, Make(InputEvent::Kind::MouseUp, p));
}
ScriptedInput& ScriptedInput::Click(float t, Vector2 p) {
    // The press is added first, and Add keeps equal times in call order, so the release follows
    // it.
    return PointerDown(t, p).PointerUp(t, p);
}

// With 4 steps from x 0 to 100 between t 1 and 2, the moves come at 1.25, 1.5, 1.75 and 2 with x
// 25, 50, 75 and 100. The last move shares its time with the release and stays ahead of it. t1
// must not be before t0, since Add sorts by time alone.
ScriptedInput& ScriptedInput::Drag(float t0, float t1, Vector2 from, Vector2 to, int steps) {
    steps = std::max(1, steps);
    PointerDown(t0, from);
    for (int i = 1; i <= steps; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(steps);
        PointerMove(t0 + (t1 - t0) * k, from + (to - from) * k);
    }
    return PointerUp(t1, to);
}

ScriptedInput& ScriptedInput::RightDown(float t, Vector2 p) {
    InputEvent e = Make(InputEvent::Kind::MouseDown, p);
    e.button = 1;
    return Add(t, e);
}
ScriptedInput& ScriptedInput::RightUp(float t, Vector2 p) {
    InputEvent e = Make(InputEvent::Kind::MouseUp, p);
    e.button = 1;
    return Add(t, e);
}

ScriptedInput& ScriptedInput::TouchBegin(float t, int fingerId, Vector2 p) {
    InputEvent e = Make(InputEvent::Kind::TouchBegin, p);
    e.id = fingerId;
    return Add(t, e);
}
ScriptedInput& ScriptedInput::TouchMove(float t, int fingerId, Vector2 p) {
    InputEvent e = Make(InputEvent::Kind::TouchMove, p);
    e.id = fingerId;
    return Add(t, e);
}
ScriptedInput& ScriptedInput::TouchEnd(float t, int fingerId, Vector2 p) {
    InputEvent e = Make(InputEvent::Kind::TouchEnd, p);
    e.id = fingerId;
    return Add(t, e);
}

ScriptedInput& ScriptedInput::KeyDown(float t, KeyCode key) {
    InputEvent e = Make(InputEvent::Kind::KeyDown);
    e.key = key;
    return Add(t, e);
}
ScriptedInput& ScriptedInput::KeyUp(float t, KeyCode key) {
    InputEvent e = Make(InputEvent::Kind::KeyUp);
    e.key = key;
    return Add(t, e);
}
ScriptedInput& ScriptedInput::Key(float t, KeyCode key) {
    return KeyDown(t, key).KeyUp(t, key);
}

ScriptedInput& ScriptedInput::Wheel(float t, float notches) {
    InputEvent e = Make(InputEvent::Kind::Wheel);
    e.amount = notches;
    return Add(t, e);
}

ScriptedInput& ScriptedInput::Axis(float t, std::string_view name, float value) {
    InputEvent e = Make(InputEvent::Kind::SetAxis);
    // Copies the name, because the view may point into words that Parse overwrites on the next
    // line.
    e.axis = std::string(name);
    e.amount = value;
    return Add(t, e);
}

// Stops at the first bad line and returns no partial timeline. Lines may stand in any time order
// because Add sorts them, and error is left untouched on success.
std::optional<ScriptedInput> ScriptedInput::Parse(std::string_view text, std::string* error) {
    ScriptedInput script;
    std::vector<std::string> w;
    int lineNo = 0;
    auto fail = [&](const std::string& why) -> std::optional<ScriptedInput> {
        if (error) *error = "input script line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    size_t start = 0;
    // The <= lets empty text pass as one blank line, giving an empty script. After the last line
    // start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (!Tokenise(line, w)) return fail("unclosed quote");
        if (w.empty()) continue;
        float t;
        // A negative time has to be refused here, since Add would quietly turn it into 0.
        if (!ToFloat(w[0], t) || t < 0.0f)
            return fail("\"" + w[0] + "\" is not a time in seconds (>= 0)");
        if (w.size() < 2) return fail("missing event name after the time");
        const std::string& what = w[1];
        auto point = [&](size_t at, Vector2& p) {
            return w.size() > at + 1 && ToFloat(w[at], p.x) && ToFloat(w[at + 1], p.y);
        };
        Vector2 p;
        int id;
        float v;
        if (what == "down" || what == "move" || what == "up" || what == "click" ||
            what == "right-down" || what == "right-up") {
            // The count must match exactly (time, event, x, y), so a surplus word is an error
            // instead of being ignored. The other events check their counts the same way.
            if (w.size() != 4 || !point(2, p)) return fail(what + " needs x y in pixels");
            if (what == "down")
                script.PointerDown(t, p);
            else if (what == "move")
                script.PointerMove(t, p);
            else if (what == "up")
                script.PointerUp(t, p);
            else if (what == "click")
                script.Click(t, p);
            else if (what == "right-down")
                script.RightDown(t, p);
            else
                script.RightUp(t, p);
        } else if (what == "touch-begin" || what == "touch-move" || what == "touch-end") {
            // The count is tested first, so w[2] to w[4] exist when they are read.
            if (w.size() != 5 || !ToInt(w[2], id) || !point(3, p))
                return fail(what + " needs a finger id and x y in pixels");
            if (what == "touch-begin")
                script.TouchBegin(t, id, p);
            else if (what == "touch-move")
                script.TouchMove(t, id, p);
            else
                script.TouchEnd(t, id, p);
        } else if (what == "key-down" || what == "key-up" || what == "key") {
            if (w.size() != 3) return fail(what + " needs one key name");
            KeyCode k = KeyCodeFromName(w[2]);
            if (k == KeyCode::None)
                return fail("unknown key \"" + w[2] + "\" (names like Escape, A, F1, UpArrow)");
            if (what == "key-down")
                script.KeyDown(t, k);
            else if (what == "key-up")
                script.KeyUp(t, k);
            else
                script.Key(t, k);
        } else if (what == "wheel") {
            if (w.size() != 3 || !ToFloat(w[2], v)) return fail("wheel needs a number of notches");
            script.Wheel(t, v);
        } else if (what == "axis") {
            if (w.size() != 4 || !ToFloat(w[3], v)) return fail("axis needs a name and a value");
            script.Axis(t, w[2], v);
        } else {
            return fail("unknown event \"" + what + "\"");
        }
    }
    return script;
}

}  // namespace engine
