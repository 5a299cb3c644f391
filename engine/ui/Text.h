// Text: a label. Wraps at the rectangle's width (unless horizontalOverflow is Overflow), breaks at
// '\n', aligns its lines in the rectangle, and reads rich-text markup (RichText.h) when
// supportRichText is set. Drawn with DejaVu Sans (the font baked at three sizes; the nearest larger
// size is scaled), or with Dear ImGui's built-in font when DejaVu is missing (one warning).
#pragma once

#include <string>
#include <vector>

#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

class Text final : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // canvas units [1..300]
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow =
        VerticalWrapMode::Overflow;  // Truncate drops lines that do not fit
    float lineSpacing = 1.0f;
    FontStyle fontStyle = FontStyle::Normal;

    struct Run {
        std::string Text;
        Color TextColor;
        bool Bold;
        float Size;  // canvas units
        float X;     // from the line's left edge
        float Width;
    };
    struct Line {
        std::vector<Run> Runs;
        float Width = 0;
        float Height = 0;
        float Top = 0;  // from the top of the text block, downwards
    };
    // The lines this label shows in a rectangle `width` wide (canvas units). Valid until the
    // label or its layout settings change; kept between frames while they do not.
    const std::vector<Line>& Layout(float width) const;
    // Size of the text unwrapped (canvas units).
    float preferredWidth() const;
    float preferredHeight() const;

    void Paint(UiPainter& painter, const UiNode& node, const Color& tint) const override;

private:
    std::vector<Line> LayoutUncached(float width) const;
    // The last layout and what it was made from: labels rarely change between frames.
    struct Cache {
        std::string Text;
        int FontSize = 0;
        float Width = -1.0f;
        Color TextColor;
        bool Rich = false;
        HorizontalWrapMode Wrap = HorizontalWrapMode::Wrap;
        float LineSpacing = 0.0f;
        FontStyle Style = FontStyle::Normal;
        std::vector<Line> Lines;
    };
    mutable Cache cache_;
};

// Width of `s` in canvas units at `size` with the UI font (engine internal; builds the font atlas
// on first use, also headless).
float UiMeasureText(std::string_view s, float size);

}  // namespace engine
