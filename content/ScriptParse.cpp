// Script::Parse apart from the player: reading a script needs no engine, so the fuzz target and
// the command line take it without a scene.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "engine/data/Strings.h"

namespace game {

namespace {

using Kind = ScriptStep::Kind;

// `text` is a view into the split line, so a Word must not outlive that line's characters.
struct Word {
    std::string_view text;
    size_t end;  // offset just past the word in the line
};

// Runs of blanks count as one separator: "click  A" gives "click" with end 5 and "A" with end 8.
std::vector<Word> Split(std::string_view line) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Trailing blanks bring the skip to the end of the line; without this check an empty word
        // would be added.
        if (i >= line.size()) break;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        words.push_back({line.substr(start, i - start), i});
    }
    return words;
}

// "#" starts a comment at the start of a line or after a blank, so a label text such as "No#1"
// can still be expected.
std::string_view StripComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

// Takes the text only if strtof consumes all of it, so "5s" fails, as do an empty word, "inf" and
// "nan". `out` is written on success alone. The copy into a string gives strtof the terminating
// null that a view lacks.
bool ToSeconds(std::string_view s, float& out) {
    std::string text(s);
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v < 0.0f || v > Script::kMaxSeconds)
        return false;
    out = v;
    return true;
}

// from_chars reports overflow through `ec` and stops at the first character that isn't a digit, so
// "3x" is caught by the end check. "+3" fails too, since it takes no plus sign, and "-1" parses
// but is refused as negative.
bool ToIndex(std::string_view s, int& out) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < 0) return false;
    out = v;
    return true;
}

// The range ToSeconds takes, for the messages of the steps that read seconds.
const std::string kSecondsRange = "needs a number of seconds from 0 to 86400 (a day)";

// One row ties the word written in a script to its Kind and to the usage shown in brackets after
// an error.
struct StepSyntax {
    std::string_view word;
    Kind kind;
    const char* usage;
};

// A new step needs a row here and a case in ParseArguments; with the row alone it parses as far as
// "unknown step".
constexpr StepSyntax kSteps[] = {
    {"wait", Kind::Wait, "wait SECONDS"},
    {"wait-until", Kind::WaitUntil, "wait-until NAME [TIMEOUT]"},
    {"click", Kind::Click, "click NAME"},
    {"cell", Kind::Cell, "cell A|B INDEX"},
    {"drag", Kind::Drag, "drag A|B INDEX INDEX..."},
    {"key", Kind::Key, "key KEY"},
    {"hold", Kind::Hold, "hold KEY SECONDS"},
    {"expect", Kind::Expect, "expect NAME TEXT..."},
    {"print", Kind::Print, "print NAME"},
    {"print-time", Kind::PrintTime, "print-time"},
    {"expect-active", Kind::ExpectActive, "expect-active NAME"},
    {"expect-inactive", Kind::ExpectInactive, "expect-inactive NAME"},
    {"expect-scene", Kind::ExpectScene, "expect-scene NAME"},
    {"screenshot", Kind::Screenshot, "screenshot FILE"},
    {"quit", Kind::Quit, "quit"},
};

// Reads the arguments of one step; an empty return is success, anything else the fault.
std::string ParseArguments(const std::vector<Word>& w, std::string_view line, ScriptStep& s) {
    // w[0] is the step's own word, so `w` must hold at least one entry or this unsigned
    // subtraction wraps around.
    const size_t args = w.size() - 1;
    auto exactly = [&](size_t n) { return args == n; };
    switch (s.kind) {
        case Kind::Wait:
            if (!exactly(1)) return "needs one number of seconds";
            if (!ToSeconds(w[1].text, s.seconds)) return kSecondsRange;
            return {};
        case Kind::WaitUntil:
            if (args < 1 || args > 2) return "needs an object name and at most a timeout";
            s.name = w[1].text;
            // Set before the optional argument is read, so "wait-until NAME" keeps the default and
            // a given timeout replaces it.
            s.seconds = ScriptPlayer::kDefaultWaitUntilSeconds;
            if (args == 2 && !ToSeconds(w[2].text, s.seconds))
                return "needs a timeout in seconds from 0 to 86400 (a day)";
            return {};
        case Kind::PrintTime:
            if (!exactly(0)) return "takes no arguments";
            return {};
        case Kind::Click:
        case Kind::Print:
        case Kind::ExpectActive:
        case Kind::ExpectInactive:
        case Kind::ExpectScene:
        case Kind::Screenshot:
            // There is no quoting, so a name or file containing a blank counts as two arguments
            // and is refused.
            if (!exactly(1)) return "needs exactly one name";
            s.name = w[1].text;
            return {};
        case Kind::Cell:
        case Kind::Drag: {
            // `args` counts the grid as well: "cell A 4" has 2. Drag takes any larger number of
            // indices, Cell exactly one.
            if (args < 2 || (s.kind == Kind::Cell && args != 2))
                return s.kind == Kind::Cell ? "needs a grid (A or B) and one cell index"
                                            : "needs a grid (A or B) and at least one cell index";
            if (w[1].text != "A" && w[1].text != "B") return "grid must be A or B";
            s.team = w[1].text[0];
            for (size_t i = 2; i < w.size(); ++i) {
                int index = 0;
                // Only the form and sign are checked here; no upper limit is applied to a cell
                // index.
                if (!ToIndex(w[i].text, index))
                    return "cell index \"" + std::string(w[i].text) +
                           "\" is not a whole number >= 0";
                s.cells.push_back(index);
            }
            return {};
        }
        case Kind::Key:
        case Kind::Hold:
            if (s.kind == Kind::Key ? !exactly(1) : !exactly(2))
                return s.kind == Kind::Key ? "needs one key name" : "needs a key name and seconds";
            // The key is resolved while parsing, so a misspelt name fails the whole script before
            // any step can run. None serves as the "not found" result.
            s.key = engine::KeyCodeFromName(w[1].text);
            if (s.key == engine::KeyCode::None)
                return "unknown key \"" + std::string(w[1].text) +
                       "\" (names like Escape, Return, F1, W, UpArrow)";
            if (s.kind == Kind::Hold && !ToSeconds(w[2].text, s.seconds)) return kSecondsRange;
            return {};
        case Kind::Expect:
            if (args < 2) return "needs a label name and the text it should hold";
            s.name = w[1].text;
            // Cut from the line itself instead of being joined from the words, so blanks inside
            // the text survive: "expect Title Level  2" expects "Level  2" with both spaces.
            s.text = engine::Strings::Trim(line.substr(w[1].end));
            return {};
        case Kind::Quit:
            if (!exactly(0)) return "takes no arguments";
            return {};
    }
    // Reached only by a kind without a case above; every row of kSteps has one.
    return "unknown step";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parsing.

std::optional<Script> Script::Parse(std::string_view text, std::string* error) {
    // Parsing stops at the first faulty line and returns nullopt, dropping the steps read so far.
    // Empty text gives a script with no steps.
    Script script;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        // The last line may lack a newline; `eol` then equals the text size, which is also what
        // ends the loop below.
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view raw = text.substr(pos, eol - pos);
        pos = eol + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the script.
        ++lineNo;
        // The comment goes first, so that the blanks before "#" are trimmed too and a line holding
        // only a comment counts as empty.
        std::string_view line = engine::Strings::Trim(StripComment(raw));
        if (line.empty()) {
            if (eol == text.size()) break;
            continue;
        }
        std::vector<Word> w = Split(line);
        const StepSyntax* syntax = nullptr;
        // The whole word must match, case included, so "expect" is not taken for "expect-active".
        for (const StepSyntax& st : kSteps)
            if (st.word == w[0].text) syntax = &st;
        // `error` may be null; the caller then learns only that parsing failed.
        auto fail = [&](const std::string& why) {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        if (!syntax)
            return fail("unknown step \"" + std::string(w[0].text) + "\"" +
                        " (steps: wait, wait-until, click, cell, drag, key, hold, expect, print, "
                        "expect-active, expect-scene, screenshot, quit)");
        ScriptStep step;
        step.kind = syntax->kind;
        step.line = lineNo;
        step.source = line;
        if (std::string why = ParseArguments(w, line, step); !why.empty())
            return fail(std::string(syntax->word) + " " + why + " (" + syntax->usage + ")");
        script.steps.push_back(std::move(step));
        if (eol == text.size()) break;
    }
    return script;
}

}  // namespace game
