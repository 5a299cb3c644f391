/*
 * Turns marked-up text into runs of uniform style in three passes: split into text and tag tokens,
 * pair the tags, then walk the tokens with a stack of styles. Pairing has to finish before the
 * walk, since an opening tag takes effect only if its closing tag turns up later. Markup that is
 * unknown, malformed or unpaired is kept as ordinary characters, so no input is rejected.
 * Stripping runs the same parser and thus removes exactly the tags that would have had an effect.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

struct Named {
    const char* Name;
    unsigned Rgb;
};

// Red is in the top byte of the 24 bits, then green and blue; these colours are opaque.
constexpr Named kColors[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Removes one pair of matching quotes; a lone or mismatched quote stays and makes the value fail
// to parse later.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 &&
        ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        return v.substr(1, v.size() - 2);
    return v;
}

enum class Kind { Text, Open, Close };
enum class Tag { None, Color, Bold, Italic, Size };

struct Token {
    Kind K = Kind::Text;
    Tag T = Tag::None;
    // A view into the caller's text, which must outlive the tokens; runs copy their characters.
    std::string_view Raw;  // the text as written
    Color C;
    float Size = 0.0f;
    // Set by the pairing pass in ParseRichText; a tag without it is printed as text.
    bool Matched = false;
};

// Reads "<...>" at `text[i]` as a tag we know; Kind::Text when it is anything else.
Token ReadTag(std::string_view raw) {
    // Starts as Kind::Text and changes only once all checks pass, so each early return below means
    // "not a tag".
    Token t;
    t.Raw = raw;
    // Drops the angle brackets; the caller guarantees that both are present, so the size is at
    // least 2.
    std::string_view body = raw.substr(1, raw.size() - 2);
    bool close = !body.empty() && body.front() == '/';
    if (close) body.remove_prefix(1);
    std::string_view name = body, value;
    if (size_t eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = Unquote(body.substr(eq + 1));
    }
    Tag tag = EqualsNoCase(name, "color")  ? Tag::Color
              : EqualsNoCase(name, "b")    ? Tag::Bold
              : EqualsNoCase(name, "i")    ? Tag::Italic
              : EqualsNoCase(name, "size") ? Tag::Size
                                           : Tag::None;
    if (tag == Tag::None) return t;
    if (close) {
        // Closing tags take no value. The search for '=' also catches an empty one, as in "</b=>".
        if (!value.empty() || body.find('=') != std::string_view::npos) return t;
        t.K = Kind::Close;
        t.T = tag;
        return t;
    }
    switch (tag) {
        case Tag::Color:
            if (!ParseHtmlColor(value, t.C)) return t;
            break;
        case Tag::Size: {
            float s = 0.0f;
            auto r = std::from_chars(value.data(), value.data() + value.size(), s);
            // The whole value must be a number: "20" passes, while "20px" stops at the p and is
            // refused.
            if (r.ec != std::errc() || r.ptr != value.data() + value.size() ||
                !(s >= 1.0f && s <= 500.0f))
                return t;
            t.Size = s;
            break;
        }
        default:
            // Bold and italic take no value, so "<b=1>" stays text.
            if (!value.empty() || body.find('=') != std::string_view::npos) return t;
    }
    t.K = Kind::Open;
    t.T = tag;
    return t;
}

// Splits "a<b>x</b>" into Text "a", Open, Text "x", Close. The Raw views of the tokens, joined in
// order, give back the input exactly.
std::vector<Token> Tokenise(std::string_view text) {
    std::vector<Token> out;
    size_t i = 0, textStart = 0;
    auto flush = [&](size_t end) {
        if (end <= textStart) return;
        Token t;
        t.Raw = text.substr(textStart, end - textStart);
        out.push_back(t);
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t close = text.find('>', i + 1);
        size_t nextOpen = text.find('<', i + 1);
        // No '>' remains, so no further tag can exist; the final flush takes the rest as text.
        if (close == std::string_view::npos) break;
        if (nextOpen != std::string_view::npos && nextOpen < close) {  // "<" inside: not a tag
            // Restarting at the inner '<' lets "1 < 2 <b>" still find its bold tag.
            i = nextOpen;
            continue;
        }
        Token t = ReadTag(text.substr(i, close - i + 1));
        // For an unknown tag textStart stays put, so its characters join the text around them in
        // one token.
        if (t.K != Kind::Text) {
            flush(i);
            out.push_back(t);
            textStart = close + 1;
        }
        i = close + 1;
    }
    flush(text.size());
    return out;
}

}  // namespace

// Leaves `out` untouched on failure. Accepts the listed names or '#' with 6 or 8 digits, the last
// two of 8 being alpha.
bool ParseHtmlColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        // Alpha starts at 255, so "#ff8000" gives 255, 128, 0 and full opacity.
        int c[4] = {0, 0, 0, 255};
        for (size_t k = 0; k < v.size() / 2; ++k) {
            int hi = Hex(v[2 * k]), lo = Hex(v[2 * k + 1]);
            if (hi < 0 || lo < 0) return false;
            c[k] = hi * 16 + lo;
        }
        out = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
        return true;
    }
    for (const Named& n : kColors)
        if (EqualsNoCase(v, n.Name)) {
            out = {((n.Rgb >> 16) & 0xff) / 255.0f, ((n.Rgb >> 8) & 0xff) / 255.0f,
                   (n.Rgb & 0xff) / 255.0f, 1.0f};
            return true;
        }
    return false;
}

std::vector<RichTextRun> ParseRichText(std::string_view text, const Color& baseColor) {
    std::vector<Token> tokens = Tokenise(text);

    // Pair tags: a closing tag matches the innermost open tag if it is of the same kind; tags that
    // close out of order, and tags left open, are shown as written.
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.K == Kind::Open)
            open.push_back(i);
        else if (t.K == Kind::Close && !open.empty() && tokens[open.back()].T == t.T) {
            // Both ends are marked together. In "<b><i>x</b></i>" the "</b>" meets the open "<i>"
            // and stays unmatched, then "</i>" pairs; the result is a plain "<b>" followed by an
            // italic "x</b>".
            t.Matched = tokens[open.back()].Matched = true;
            open.pop_back();
        }
    }

    struct Style {
        Color C;
        bool B = false, I = false;
        // 0 means that no size tag applies; a valid tag sets at least 1.
        float Size = 0.0f;
    };
    // The base style stays at the bottom: each matched close comes after its own matched open, so
    // the pops never empty the stack.
    std::vector<Style> stack{{baseColor}};
    std::vector<RichTextRun> runs;
    auto emit = [&](std::string_view s) {
        if (s.empty()) return;
        const Style& st = stack.back();
        if (!runs.empty()) {
            RichTextRun& last = runs.back();
            // Equal neighbours merge, so "a<b></b>b" gives the single run "ab".
            if (last.TextColor == st.C && last.Bold == st.B && last.Italic == st.I &&
                last.Size == st.Size) {
                last.Text.append(s);
                return;
            }
        }
        runs.push_back({std::string(s), st.C, st.B, st.I, st.Size});
    };
    for (const Token& t : tokens) {
        if (t.K == Kind::Text || !t.Matched) {
            emit(t.Raw);
            continue;
        }
        if (t.K == Kind::Close) {
            stack.pop_back();
            continue;
        }
        // Copying the enclosing style lets nested tags add up, and popping restores it without any
        // undo step.
        Style s = stack.back();
        if (t.T == Tag::Color)
            s.C = t.C;
        else if (t.T == Tag::Bold)
            s.B = true;
        else if (t.T == Tag::Italic)
            s.I = true;
        else if (t.T == Tag::Size)
            s.Size = t.Size;
        stack.push_back(s);
    }
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The base colour doesn't matter here, because only the text of the runs is kept.
    for (const RichTextRun& r : ParseRichText(text, Color{})) out += r.Text;
    return out;
}

}  // namespace engine
