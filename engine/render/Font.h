// Font: glyphs baked once into a texture atlas for 3-D text. DejaVu Sans from fonts-dejavu-core is
// baked at 48 px; when the file is missing the small built-in font of Dear ImGui is used instead
// (one warning), so text still shows. The atlas lives on the CPU (layout and bounds work headless).
// Cost: about 1 MB of atlas and a few ms to bake on first use.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// One glyph placed by Layout(): pixel rectangle (y down from the top of the first line) and atlas
// UVs (v up, as Texture stores rows bottom first).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class Font {
public:
    ~Font();
    // The shared default font (created on first use).
    static Font& Default();
    // Loads a TrueType file baked at `pixelSize`; a missing file gives the built-in font.
    static std::unique_ptr<Font> Load(const std::string& path, float pixelSize);

    float pixelSize() const { return pixelSize_; }
    float lineHeight() const { return lineHeight_; }
    bool isFallback() const { return fallback_; }
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }

    // Lays out UTF-8 text ('\n' breaks lines) aligned within the widest line. Returns the block
    // size in pixels (width, lines x lineHeight).
    Vector2 Layout(std::string_view utf8, TextAlignment align, std::vector<GlyphQuad>& out) const;

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Texture> atlas_;
    float pixelSize_ = 13.0f;
    float lineHeight_ = 13.0f;
    bool fallback_ = false;
};

// Where the default font is looked for.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace engine
