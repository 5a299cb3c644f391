// ScriptPlayer: a scripted player for whole play-throughs. It reads a text file of steps (click a
// widget, touch or drag across grid cells, press keys, wait, check labels and scenes) and plays
// them one after another while the game runs, headless or in the window, through the same input
// path a player's mouse or finger takes: it queues pointer and key events that the input service
// reads at the start of a frame, so the interface and the placement controller see them exactly
// as they would see a real press.
//
// One step a line, "#" at the start of a line or after a blank starts a comment:
//   wait SECONDS                 unscaled seconds (game frames of 1/300 s; a pause counts)
//   wait-until NAME [TIMEOUT]    until the object NAME is active in the hierarchy (default 60 s)
//   click NAME                   press and release on the centre of the widget NAME
//   cell A|B INDEX               press and release on cell INDEX of team A's or B's grid
//   drag A|B INDEX INDEX...      press on the first cell, move over the others, release
//   key KEY                      Escape, Return, F1, W, ... (press and release)
//   hold KEY SECONDS             keep KEY down for SECONDS, then release
//   expect NAME TEXT...          the text of label NAME equals TEXT (rest of the line)
//   print NAME                   prints "NAME: TEXT" on standard output
//   print-time                   prints the game frame and the game time so far
//   expect-active NAME           the object NAME is active in the hierarchy
//   expect-inactive NAME         the object NAME exists and none of that name is active
//   expect-scene NAME            the active scene is NAME
//   screenshot FILE              windowed only; headless it logs that it skipped it
//   quit
//
// Objects are found by name among every object of the loaded scene (an active one first, then an
// inactive one); a step naming an object that does not exist fails as a check does. Grid cells are
// the children, in child order, of the objects named "GridA" and "GridB".
//
// Timing: every input step takes whole frames (a press in one frame, each move in the next, the
// release in the one after), so a drag crosses one cell per frame and every cell it passes is
// seen. A cell is aimed at in the frame the finger gets there, so a camera still gliding moves
// the aim with it, as a player's eye would. Checks take no frame: a run of checks after an input
// step all look at the same frame.
//
// Safety: the script is outside input. It can only press, move and check; `screenshot` writes the
// one file it names, and nothing in a script starts a command.
#pragma once

#include <deque>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace game {

struct ScriptStep {
    enum class Kind {
        Wait,
        WaitUntil,
        Click,
        Cell,
        Drag,
        Key,
        Hold,
        Expect,
        Print,
        PrintTime,
        ExpectActive,
        ExpectInactive,
        ExpectScene,
        Screenshot,
        Quit
    };
    Kind kind = Kind::Quit;
    int line = 0;          // 1-based line of the file
    std::string source;    // the step as written, without its comment
    std::string name;      // object, scene or file
    std::string text;      // expect: the text the label must hold
    float seconds = 0.0f;  // wait, hold, wait-until (timeout)
    char team = 'A';       // cell, drag
    std::vector<int> cells;
    engine::KeyCode key = engine::KeyCode::None;
};

struct Script {
    // A script is a page of steps; a file far larger is not one.
    static constexpr size_t kMaxBytes = 1u << 20;  // 1 MiB
    // Waits, holds and timeouts: a day of play at most, as the battle command bounds its runs.
    static constexpr float kMaxSeconds = 86400.0f;

    std::vector<ScriptStep> steps;
    // The steps of a script text, or nothing with `error` naming the line and the fault.
    static std::optional<Script> Parse(std::string_view text, std::string* error = nullptr);
};

class ScriptPlayer {
public:
    static constexpr float kDefaultWaitUntilSeconds = 60.0f;
    static constexpr int kExitPassed = 0;
    static constexpr int kExitFailedCheck = 3;
    static constexpr int kExitUnfinished = 1;  // the game stopped before the script ended

    // `out` receives each step as it runs and the `print` lines; `err` the failure.
    ScriptPlayer(Script script, std::ostream& out, std::ostream& err);

    // Call once before every frame, before that frame's input is read. Plays steps until one has
    // to wait for a later frame. Asks the application to quit once the script is over.
    void BeforeFrame();

    bool Finished() const { return finished_; }
    // kExitPassed once every step ran with every check true, kExitFailedCheck after a failed
    // check, kExitUnfinished while steps are left.
    int ExitCode() const { return finished_ ? exitCode_ : kExitUnfinished; }
    // The line the player is on (0 when finished or before the first step).
    int CurrentLine() const;

private:
    // A frame's worth of queued input, or a pause before the next one.
    struct Action {
        std::vector<engine::InputEvent> events;
        float waitSeconds = 0.0f;  // unscaled; counted from when the action is reached
        int cell = -1;  // >= 0: the events go to where this cell is on screen in their frame
    };
    void RunSteps();
    // False when the step failed (and the player finished).
    bool Start(const ScriptStep& s);
    void Fail(const ScriptStep& s, const std::string& message);
    void Finish(int code);
    bool PointerAt(const ScriptStep& s, const std::string& what, engine::Vector2& out);
    bool CellPoint(const ScriptStep& s, int index, engine::Vector2& out);

    Script script_;
    std::ostream& out_;
    std::ostream& err_;
    size_t next_ = 0;             // index of the next step to start
    std::deque<Action> actions_;  // of the step in progress
    float waitEnd_ = -1.0f;       // unscaled time the current pause ends; < 0: none
    const ScriptStep* waitUntil_ = nullptr;
    float waitUntilEnd_ = 0.0f;
    const ScriptStep* current_ = nullptr;
    const ScriptStep* screenshot_ = nullptr;  // asked for; checked once it was drawn
    bool finished_ = false;
    int exitCode_ = kExitUnfinished;
};

// The text shown by the label NAME (its own Text, or the first Text below it, e.g. a button's),
// or nothing when there is no such object or it has no label. Shared with --list-widgets.
std::optional<std::string> LabelTextOf(std::string_view name, std::string* why = nullptr);
// Names of the active widgets and labels of the loaded scenes, in hierarchy order.
std::vector<std::string> ActiveWidgetNames();
// Where a press on the widget NAME lands, in screen pixels (origin bottom left), or nothing with
// `why` when there is no such active widget. Shared with the browser build's page probe.
std::optional<engine::Vector2> WidgetScreenPoint(std::string_view name, std::string* why = nullptr);
// Where cell INDEX of team 'A' or 'B''s grid is on screen through the main camera, or nothing
// with `why` (no grid, no such cell, no camera, off screen).
std::optional<engine::Vector2> CellScreenPoint(char team, int index, std::string* why = nullptr);

}  // namespace game
