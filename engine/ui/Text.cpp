/*
 * Breaks a label into styled lines and paints them. The markup parser, or the plain text as one
 * run, feeds a loop that cuts words and blanks, wraps, and gathers pieces of equal style into runs
 * with their offsets and widths. Layout keeps the last result together with its inputs, and
 * painting and both preferred sizes read through it. Paint then drops lines that do not fit,
 * aligns the rest and hands each run to the painter.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/UiPainter.h"

namespace engine {

namespace {

// Drops the blanks at the end of a line (they must not shift centred or right-aligned text).
void TrimEnd(Text::Line& line) {
    while (!line.Runs.empty()) {
        Text::Run& r = line.Runs.back();
        // A run of nothing but blanks is removed and the width falls back to where it began; the
        // loop then looks at the run before it.
        size_t keep = r.Text.find_last_not_of(' ');
        if (keep == std::string::npos) {
            line.Width = r.X;
            line.Runs.pop_back();
            continue;
        }
        if (keep + 1 < r.Text.size()) {
            r.Text.resize(keep + 1);
            r.Width = UiMeasureText(r.Text, r.Size);
            line.Width = r.X + r.Width;
        }
        break;
    }
}

}  // namespace

const std::vector<Text::Line>& Text::Layout(float width) const {
    // There is one entry, so asking for another width replaces the lines behind a reference
    // returned earlier. The text is compared last, as the costliest test.
    Cache& c = cache_;
    if (c.Width != width || c.FontSize != fontSize || c.Rich != supportRichText ||
        c.Wrap != horizontalOverflow || c.LineSpacing != lineSpacing || c.Style != fontStyle ||
        !(c.TextColor == color) || c.Text != text) {
        c.Lines = LayoutUncached(width);
        c.Width = width;
        c.FontSize = fontSize;
        c.Rich = supportRichText;
        c.Wrap = horizontalOverflow;
        c.LineSpacing = lineSpacing;
        c.Style = fontStyle;
        c.TextColor = color;
        c.Text = text;
    }
    return c.Lines;
}

std::vector<Text::Line> Text::LayoutUncached(float width) const {
    std::vector<RichTextRun> runs;
    if (supportRichText)
        runs = ParseRichText(text, color);
    else
        runs.push_back({text, color});
    const float base = static_cast<float>(std::clamp(fontSize, 1, 300));
    const float spacing = lineSpacing > 0.0f ? lineSpacing : 1.0f;
    // A width of 0 turns wrapping off, which is how the preferred sizes get the unwrapped text.
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && width > 0.0f;

    std::vector<Line> lines(1);
    bool wrapped = false;  // the current line began at a wrap, not at '\n'
    auto newLine = [&](bool byWrap) {
        TrimEnd(lines.back());
        lines.emplace_back();
        wrapped = byWrap;
    };
    for (const RichTextRun& rr : runs) {
        float size = rr.Size > 0.0f ? rr.Size : base;
        bool bold = rr.Bold || fontStyle == FontStyle::Bold;
        const std::string& s = rr.Text;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                lines.back().Height = std::max(lines.back().Height, size * spacing);
                newLine(false);
                ++i;
                continue;
            }
            bool blank = s[i] == ' ';
            // Takes the longest stretch of only blanks or only non-blanks: "ab  cd" yields "ab",
            // two blanks, "cd".
            size_t j = i;
            while (j < s.size() && s[j] != '\n' && (s[j] == ' ') == blank) ++j;
            std::string_view piece(s.data() + i, j - i);
            i = j;
            if (blank && wrapped && lines.back().Runs.empty())
                continue;  // no blanks at a wrapped line's start
            float w = UiMeasureText(piece, size);
            // A 30-unit word after 80 units overflows a width of 100 and moves down. On an empty
            // line it stays, however wide, since a break would gain nothing.
            if (!blank && wrap && lines.back().Width > 0.0f && lines.back().Width + w > width)
                newLine(true);
            Line& line = lines.back();
            line.Height = std::max(line.Height, size * spacing);
            if (!line.Runs.empty()) {
                Run& last = line.Runs.back();
                if (last.TextColor == rr.TextColor && last.Bold == bold && last.Size == size) {
                    last.Text.append(piece);
                    last.Width += w;
                    line.Width += w;
                    continue;
                }
            }
            line.Runs.push_back({std::string(piece), rr.TextColor, bold, size, line.Width, w});
            line.Width += w;
        }
    }
    TrimEnd(lines.back());
    float top = 0.0f;
    for (Line& l : lines) {
        // A line that received no text, such as the one after a final '\n', still takes up the
        // label's own line height.
        if (l.Height <= 0.0f) l.Height = base * spacing;
        l.Top = top;
        top += l.Height;
    }
    return lines;
}

float Text::preferredWidth() const {
    float w = 0.0f;
    for (const Line& l : Layout(0.0f)) w = std::max(w, l.Width);
    return w;
}

float Text::preferredHeight() const {
    float h = 0.0f;
    for (const Line& l : Layout(0.0f)) h += l.Height;
    return h;
}

void Text::Paint(UiPainter& painter, const UiNode& node, const Color& tint) const {
    float alpha = node.Group.Alpha * crossFadeAlpha;
    if (alpha <= 0.0f || text.empty()) return;
    const UiRect& r = node.Local;
    const std::vector<Line>& lines =
        Layout(horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0.0f);
    size_t shown = lines.size();
    // The first line stays even when it is too tall; the small tolerance absorbs float rounding.
    if (verticalOverflow == VerticalWrapMode::Truncate)
        while (shown > 1 && lines[shown - 1].Top + lines[shown - 1].Height > r.height + 0.01f)
            --shown;
    float total = shown == 0 ? 0.0f : lines[shown - 1].Top + lines[shown - 1].Height;

    int a = static_cast<int>(alignment);
    // Alignment 5, for example, gives column 2 and row 1: right, middle.
    int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float offset = row == 0 ? 0.0f : row == 1 ? (r.height - total) * 0.5f : r.height - total;
    float scale = painter.PixelScale(node);
    if (scale <= 0.0f) return;
    for (size_t i = 0; i < shown; ++i) {
        const Line& l = lines[i];
        float x = column == 0   ? r.x
                  : column == 1 ? r.x + (r.width - l.Width) * 0.5f
                                : r.xMax() - l.Width;
        // Top grows downwards while local y grows upwards, hence the subtraction from the upper
        // edge.
        float y = r.yMax() - offset - l.Top;
        for (const Run& run : l.Runs) {
            ImVec2 p;
            if (!painter.Map(node, {x + run.X, y}, p)) return;
            painter.DrawText(p, run.Size * scale, UiMultiply(run.TextColor, tint, alpha), run.Text,
                             run.Bold);
        }
    }
}

}  // namespace engine
