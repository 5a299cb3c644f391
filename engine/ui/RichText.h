// Rich text: the markup a label may carry. <color=NAME>, <color=#RRGGBB>, <color=#RRGGBBAA> (value
// optionally in quotes), <b>, <i> and <size=N>, each closed by its own </tag>, nested in any depth
// as long as they close in order. Anything else is shown as written: unknown tags, a colour
// that does not parse, a tag that is never closed, a closing tag without its opening one, and tags
// that close out of order. Parsing never fails and costs one pass over the text.
//
// Colour names: aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey, gray, lightblue,
// lime, magenta, maroon, navy, olive, orange, purple, red, silver, teal, white, yellow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct RichTextRun {
    std::string Text;
    Color TextColor;
    bool Bold = false;
    bool Italic = false;
    float Size = 0.0f;  // 0 = the label's own size
    bool operator==(const RichTextRun&) const = default;
};

// Runs of equal style in reading order; adjacent runs always differ in style.
std::vector<RichTextRun> ParseRichText(std::string_view text, const Color& baseColor);
// A colour name or #RRGGBB / #RRGGBBAA (case-insensitive); false when it does not parse.
bool ParseHtmlColor(std::string_view value, Color& out);
// The text without its (valid) markup.
std::string StripRichText(std::string_view text);

}  // namespace engine
