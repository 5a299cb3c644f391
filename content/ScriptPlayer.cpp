/*
 * Plays the steps of a script one after another against the running game, then quits it with an
 * exit code. Once a frame BeforeFrame serves what the last step left behind, in a fixed order: an
 * open wait-until, queued actions, then a requested screenshot. With nothing left, it lets
 * RunSteps begin further steps through Start, which either settles a step at once or leaves such
 * work for coming frames. A failure goes through Fail to Finish, which drops the pending work.
 * Steps in progress are remembered as pointers into script_.steps, so that vector must not change
 * during play.
 */
#include "content/ScriptPlayer.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Strings.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace game {

namespace {

using Kind = ScriptStep::Kind;

// Every object of the loaded scenes named `name`: an active one if there is one, else the first
// inactive one in hierarchy order.
engine::GameObject* FindAny(std::string_view name) {
    engine::GameObject* inactive = nullptr;
    engine::GameObject* active = nullptr;
    for (engine::GameObject* root : engine::Engine::Get().Roots()) {
        root->VisitHierarchy(true, [&](const engine::GameObject& go) {
            if (go.name != name) return true;
            auto* g = const_cast<engine::GameObject*>(&go);
            if (go.activeInHierarchy()) {
                active = g;
                return false;
            }
            // An inactive match is only noted and the walk goes on, because a later object or a
            // later root may hold an active one of the same name.
            if (!inactive) inactive = g;
            return true;
        });
        if (active) return active;
    }
    return inactive;
}

// The object's own text wins over one further down, so a label with other labels nested in it
// gives its own.
engine::Text* LabelOf(engine::GameObject* go) {
    if (auto* t = go->GetComponent<engine::Text>()) return t;
    return go->GetComponentInChildren<engine::Text>(true);
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lookups shared with --list-widgets.

std::optional<std::string> LabelTextOf(std::string_view name, std::string* why) {
    // Activity is not tested here, so the text of a hidden label can be read too. `why` may be
    // null and is written only on failure.
    engine::GameObject* go = FindAny(name);
    if (!go) {
        if (why) *why = "there is no object named " + Quoted(name);
        return std::nullopt;
    }
    engine::Text* label = LabelOf(go);
    if (!label) {
        if (why) *why = Quoted(name) + " has no text label";
        return std::nullopt;
    }
    return label->text;
}

std::vector<std::string> ActiveWidgetNames() {
    std::vector<std::string> names;
    for (engine::GameObject* root : engine::Engine::Get().Roots()) {
        root->VisitHierarchy(false, [&](const engine::GameObject& go) {
            // An object with both components is listed once, while two objects sharing a name give
            // two entries.
            if (go.GetComponent<engine::Selectable>() || go.GetComponent<engine::Text>())
                names.push_back(go.name);
            return true;
        });
    }
    return names;
}

// ---------------------------------------------------------------------------------------------
// Playing.

ScriptPlayer::ScriptPlayer(Script script, std::ostream& out, std::ostream& err)
    : script_(std::move(script)), out_(out), err_(err) {}

int ScriptPlayer::CurrentLine() const {
    if (finished_) return 0;
    // current_ is set only while a step has work left for later frames. Otherwise the answer is
    // the step about to start, which before the first frame is the script's first step; an empty
    // script gives 0.
    if (current_) return current_->line;
    return next_ < script_.steps.size() ? script_.steps[next_].line : 0;
}

void ScriptPlayer::Finish(int code) {
    // The first result stands: once a check has failed, a later call cannot turn the exit code
    // into a pass.
    if (finished_) return;
    finished_ = true;
    exitCode_ = code;
    // This destroys the action BeforeFrame may be holding a reference to, so a caller whose step
    // has failed must return without touching it again.
    actions_.clear();
    current_ = nullptr;
    waitUntil_ = nullptr;
    engine::Application::Quit();
}

void ScriptPlayer::Fail(const ScriptStep& s, const std::string& message) {
    // std::endl flushes, so the message is written out before the application is asked to quit.
    err_ << "script line " << s.line << ": " << s.source << ": " << message << std::endl;
    Finish(kExitFailedCheck);
}

void ScriptPlayer::BeforeFrame() {
    if (finished_) return;
    const float now = engine::Time::unscaledTime;
    if (waitUntil_) {
        engine::GameObject* go = FindAny(waitUntil_->name);
        // Success is tested before the deadline, so an object that turns active in the very frame
        // the timeout ends still passes. Play then goes on in this same frame.
        if (go && go->activeInHierarchy()) {
            waitUntil_ = nullptr;
        } else if (now >= waitUntilEnd_) {
            // The reference is to the step inside script_, so it stays valid when Finish sets
            // waitUntil_ to null. The float is printed with six decimals: a timeout of 60 reads
            // "60.000000 s".
            const ScriptStep& s = *waitUntil_;
            Fail(s, go ? Quoted(s.name) + " is still inactive after " + std::to_string(s.seconds) +
                             " s"
                       : "there is still no object named " + Quoted(s.name) + " after " +
                             std::to_string(s.seconds) + " s");
            return;
        } else {
            return;
        }
    }
    // The step in progress: one action per frame, pauses counted in unscaled time.
    while (!actions_.empty()) {
        Action& a = actions_.front();
        // A pause of zero is no pause but an action without events: "wait 0" is popped further
        // down and uses up one frame.
        if (a.waitSeconds > 0.0f) {
            // The clock starts when the pause reaches the front of the queue. For "hold W 0.5"
            // with the key down at 1.00 and the next frame at 1.02, waitEnd_ becomes 1.52.
            if (waitEnd_ < 0.0f) waitEnd_ = now + a.waitSeconds;
            // Frame times are summed floats and can land just short of the end; the small margin
            // saves a needless extra frame. With waitEnd_ at 2.5, a frame at 2.499995 already
            // counts.
            if (now + 1e-5f < waitEnd_) return;
            waitEnd_ = -1.0f;
            actions_.pop_front();
            // A finished pause takes no frame of its own, so the key release after a hold goes out
            // in the frame the pause ends.
            continue;
        }
        if (a.cell >= 0) {
            engine::Vector2 at;
            // When CellPoint fails it has already emptied actions_ through Finish, and `a` no
            // longer exists; only an immediate return is possible here.
            if (!current_ || !CellPoint(*current_, a.cell, at)) return;
            for (engine::InputEvent& e : a.events) e.position = at;
        }
        // The events are moved out because the action is popped right after.
        for (engine::InputEvent& e : a.events) engine::Input::QueueEvent(std::move(e));
        actions_.pop_front();
        // Stopping after one action keeps a press and its release in different frames, so the game
        // can see the button or key held in between.
        return;
    }
    // The queue has run dry, so the step is over except for a screenshot still to be checked.
    current_ = nullptr;
    if (screenshot_) {
        // The picture is taken when the next presented frame is drawn, a few game frames on.
        if (engine::RenderSystem::Get().screenshotPending()) return;
        const ScriptStep& shot = *screenshot_;
        screenshot_ = nullptr;
        if (!engine::RenderSystem::Get().lastScreenshotWritten()) {
            Fail(shot, "the screenshot " + Quoted(shot.name) + " could not be written");
            return;
        }
    }
    RunSteps();
}

// Runs steps in one frame for as long as they leave nothing behind, which is how a row of checks
// sees the same state.
void ScriptPlayer::RunSteps() {
    while (!finished_ && next_ < script_.steps.size()) {
        // next_ moves on before the step runs, so a step is started exactly once, even when it
        // spreads over many frames.
        const ScriptStep& s = script_.steps[next_++];
        // Logged and flushed before the step starts, so the output names the step that was running
        // if the process dies in it.
        out_ << "script line " << s.line << ": " << s.source << std::endl;
        if (!Start(s)) return;
        if (waitUntil_ || !actions_.empty()) {
            current_ = &s;
            // A wait-until whose object is already active falls through this call into RunSteps
            // again, so the steps after it also run in this frame.
            BeforeFrame();  // the first action of the step belongs to this frame
            return;
        }
    }
    // Reached when the last steps needed no later frame, or when earlier work has been served. An
    // empty script passes at the first BeforeFrame.
    if (!finished_ && next_ >= script_.steps.size()) Finish(kExitPassed);
}

std::optional<engine::Vector2> WidgetScreenPoint(std::string_view name, std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<engine::Vector2> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    engine::GameObject* go = FindAny(name);
    if (!go) return fail("there is no object named " + Quoted(name));
    // FindAny prefers active objects, so an inactive result means that no object of this name is
    // active.
    if (!go->activeInHierarchy()) return fail(Quoted(name) + " is not active");
    std::optional<engine::Vector2> centre = engine::UiSystem::Get().ScreenCenterOf(go);
    if (!centre) return fail(Quoted(name) + " is not a widget on an active screen-space canvas");
    return centre;
}

std::optional<engine::Vector2> CellScreenPoint(char team, int index, std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<engine::Vector2> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Every team letter other than 'A' selects GridB.
    const std::string gridName = team == 'A' ? "GridA" : "GridB";
    engine::GameObject* grid = FindAny(gridName);
    if (!grid) return fail("there is no grid named " + Quoted(gridName) + " in this scene");
    // A negative index never reaches GetChild and ends in the same message as one past the end.
    // Indices count from 0: with 20 children the last valid one is 19.
    engine::Transform* cell = index >= 0 ? grid->transform()->GetChild(index) : nullptr;
    if (!cell)
        return fail(gridName + " has " + std::to_string(grid->transform()->childCount()) +
                    " cells; there is no cell " + std::to_string(index));
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return fail("there is no main camera to aim at cell " + std::to_string(index));
    engine::Vector3 p = camera->WorldToScreenPoint(cell->position());
    // z must be positive because a point behind the camera can still project to x and y inside the
    // screen. The edges count as visible: on a 1280 by 720 screen, (1280, 720) passes.
    const bool onScreen = p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f &&
                          p.x <= static_cast<float>(engine::Screen::width()) &&
                          p.y <= static_cast<float>(engine::Screen::height());
    if (!onScreen)
        return fail("cell " + std::to_string(index) + " of " + gridName +
                    " is not in the main camera's view");
    return engine::Vector2{p.x, p.y};
}

// On failure the script is already finished and `out` is left untouched, so the caller has to
// stop.
bool ScriptPlayer::PointerAt(const ScriptStep& s, const std::string& what, engine::Vector2& out) {
    std::string why;
    const std::optional<engine::Vector2> at = WidgetScreenPoint(what, &why);
    if (!at) {
        Fail(s, why);
        return false;
    }
    out = *at;
    return true;
}

// Called twice for a cell: by Start to check it up front, and by BeforeFrame to get its position
// in the frame the action plays.
bool ScriptPlayer::CellPoint(const ScriptStep& s, int index, engine::Vector2& out) {
    std::string why;
    const std::optional<engine::Vector2> at = CellScreenPoint(s.team, index, &why);
    if (!at) {
        Fail(s, why);
        return false;
    }
    out = *at;
    return true;
}

// Turns a step into queued actions, a wait or an immediate result; no input is sent from here.
// True lets RunSteps carry on, and false means the player has finished, which includes a plain
// quit.
bool ScriptPlayer::Start(const ScriptStep& s) {
    using E = engine::InputEvent;
    auto event = [](E::Kind kind, engine::Vector2 at) {
        E e;
        e.kind = kind;
        e.button = 0;
        e.position = at;
        return e;
    };
    auto keyEvent = [](E::Kind kind, engine::KeyCode k) {
        E e;
        e.kind = kind;
        e.key = k;
        return e;
    };
    switch (s.kind) {
        case Kind::Wait:
            actions_.push_back({{}, s.seconds});
            return true;
        case Kind::WaitUntil:
            waitUntil_ = &s;
            // The timeout counts from the start of the step, in unscaled time, so a paused game
            // does not stretch it.
            waitUntilEnd_ = engine::Time::unscaledTime + s.seconds;
            return true;
        case Kind::Click: {
            engine::Vector2 at;
            // The widget's centre is looked up once. Press and release both use this point, even
            // if the widget moves between the two frames.
            if (!PointerAt(s, s.name, at)) return false;
            // The move comes before the press in the same frame, so the pointer is already on the
            // widget when the button goes down.
            actions_.push_back({{event(E::Kind::MouseMove, at), event(E::Kind::MouseDown, at)}});
            actions_.push_back({{event(E::Kind::MouseUp, at)}});
            return true;
        }
        case Kind::Cell:
        case Kind::Drag: {
            // Every cell must be there and in view now; each is aimed at again when reached.
            for (int index : s.cells) {
                engine::Vector2 at;
                if (!CellPoint(s, index, at)) return false;
            }
            const engine::Vector2 later{0, 0};  // filled in the frame the action is played
            actions_.push_back(
                {{event(E::Kind::MouseMove, later), event(E::Kind::MouseDown, later)},
                 0.0f,
                 s.cells.front()});
            // Dragging over cells 3, 4 and 5 queues press at 3, move to 4, move to 5 and release
            // at 5, which is four frames. A single cell skips this loop and takes two. front() and
            // back() need at least one index in s.cells.
            for (size_t i = 1; i < s.cells.size(); ++i)
                actions_.push_back({{event(E::Kind::MouseMove, later)}, 0.0f, s.cells[i]});
            actions_.push_back({{event(E::Kind::MouseUp, later)}, 0.0f, s.cells.back()});
            return true;
        }
        case Kind::Key:
            actions_.push_back({{keyEvent(E::Kind::KeyDown, s.key)}});
            actions_.push_back({{keyEvent(E::Kind::KeyUp, s.key)}});
            return true;
        case Kind::Hold:
            actions_.push_back({{keyEvent(E::Kind::KeyDown, s.key)}});
            actions_.push_back({{}, s.seconds});
            actions_.push_back({{keyEvent(E::Kind::KeyUp, s.key)}});
            return true;
        case Kind::Expect: {
            std::string why;
            std::optional<std::string> text = LabelTextOf(s.name, &why);
            if (!text) {
                Fail(s, why);
                return false;
            }
            // A label with colour markup is compared as written and as the player reads it.
            if (*text != s.text && engine::StripRichText(*text) != s.text) {
                // The raw text is quoted, markup included, so a mismatch hidden in the tags can be
                // seen.
                Fail(s, "expected " + Quoted(s.text) + ", found " + Quoted(*text));
                return false;
            }
            return true;
        }
        case Kind::Print: {
            std::string why;
            std::optional<std::string> text = LabelTextOf(s.name, &why);
            if (!text) {
                Fail(s, why);
                return false;
            }
            out_ << s.name << ": " << *text << std::endl;
            return true;
        }
        case Kind::PrintTime: {
            char line[96];
            // snprintf cuts the line off at the buffer's size rather than writing past it.
            std::snprintf(line, sizeof line, "time: game frame %d, %.4f s of game time",
                          engine::Time::frameCount, engine::Time::time);
            out_ << line << std::endl;
            return true;
        }
        case Kind::ExpectActive: {
            engine::GameObject* go = FindAny(s.name);
            if (!go) {
                Fail(s, "there is no object named " + Quoted(s.name));
                return false;
            }
            if (!go->activeInHierarchy()) {
                Fail(s, "expected " + Quoted(s.name) + " to be active; it is inactive");
                return false;
            }
            return true;
        }
        case Kind::ExpectInactive: {
            engine::GameObject* go = FindAny(s.name);
            if (!go) {
                Fail(s, "there is no object named " + Quoted(s.name));
                return false;
            }
            // This relies on FindAny's preference: it would have returned an active object of this
            // name from any root, so an inactive result rules them all out.
            if (go->activeInHierarchy()) {
                Fail(s, "expected " + Quoted(s.name) + " to be inactive; it is active");
                return false;
            }
            return true;
        }
        case Kind::ExpectScene: {
            const std::string active = engine::SceneManager::GetActiveScene().name;
            if (active != s.name) {
                Fail(s, "expected scene " + Quoted(s.name) + ", the active scene is " +
                            Quoted(active));
                return false;
            }
            return true;
        }
        case Kind::Screenshot:
            if (engine::Application::isHeadless()) {
                out_ << "script line " << s.line << ": headless, screenshot " << Quoted(s.name)
                     << " skipped" << std::endl;
                // Nothing is queued, so the step passes and the next one starts in the same frame.
                return true;
            }
            // Taken when the next presented frame is drawn; the following step waits for it.
            engine::RenderSystem::Get().CaptureScreenshot(s.name);
            screenshot_ = &s;
            // The empty action makes RunSteps stop here and costs one frame. Without it the
            // following step would start before BeforeFrame could look at screenshot_.
            actions_.push_back({});
            return true;
        case Kind::Quit:
            Finish(kExitPassed);
            // False ends the loop in RunSteps, so steps written after a quit are not run.
            return false;
    }
    return true;
}

}  // namespace game
