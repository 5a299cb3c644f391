/*
 * Bakes a TrueType font into an atlas through ImFontAtlas and places text as quads that point into
 * it. Load() builds the atlas once, makes a Texture from its image and keeps the glyph metrics.
 * Layout() works from those metrics and the line height alone, so it needs no GL. It places quads
 * left-aligned first and shifts them line by line once the widest line is known.
 */
#include "engine/render/Font.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Debug.h"

namespace engine {

// ImFontAtlas bakes and lays out on its own, with no ImGui context: we use it as a font library.
namespace {
// Decodes one UTF-8 sequence; malformed bytes read as U+FFFD and advance by one.
unsigned int DecodeUtf8(const char*& s, const char* end) {
    const auto b0 = static_cast<unsigned char>(*s);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    // A sequence cut short by the end of the text counts as malformed, so the loop below cannot
    // read past `end`.
    if (len == 0 || s + len > end) {
        ++s;
        return 0xFFFD;
    }
    // The shift leaves the payload bits of the lead byte. For E2 80 94: E2 & 0F = 2, then 0x80,
    // then 0x2014, an em dash.
    unsigned int c = len == 1 ? b0 : b0 & (0x7F >> len);
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) {
            ++s;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    s += len;
    return c;
}
}  // namespace

struct Font::Impl {
    ImFontAtlas atlas;
    ImFont* font = nullptr;
};

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Font::~Font() = default;

Font& Font::Default() {
    static std::unique_ptr<Font> font = Load(kDefaultFontPath, 48.0f);
    return *font;
}

std::unique_ptr<Font> Font::Load(const std::string& path, float pixelSize) {
    std::unique_ptr<Font> f(new Font());
    f->impl_ = std::make_unique<Impl>();
    ImFontAtlas& atlas = f->impl_->atlas;
    // Static because the atlas keeps the pointer and reads the ranges later, when it builds.
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};  // Latin-1, dashes, ...
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        f->impl_->font = atlas.AddFontFromFileTTF(path.c_str(), pixelSize, nullptr, kRanges);
    if (!f->impl_->font) {
        Debug::LogWarning(
            "Font '" + path +
            "' not found; 3-D text uses the built-in font (install fonts-dejavu-core).");
        f->impl_->font = atlas.AddFontDefault();
        f->fallback_ = true;
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    f->atlas_ = Texture::FromPixels(w, h, pixels);
    f->atlas_->name = f->fallback_ ? "BuiltinFont" : path;
    // Drops the atlas's own pixels only after the Texture was made from them; metrics and UVs stay
    // for Layout().
    atlas.ClearTexData();
    f->pixelSize_ = f->impl_->font->FontSize;
    f->lineHeight_ = f->impl_->font->FontSize;
    return f;
}

// Appends to `out` and leaves earlier quads alone. Empty text still counts as one line, and so
// does the empty line after a trailing line break.
Vector2 Font::Layout(std::string_view utf8, TextAlignment align,
                     std::vector<GlyphQuad>& out) const {
    ImFont* font = impl_->font;
    const size_t first = out.size();
    struct Line {
        size_t begin, end;
        float width;
    };
    // Kept per thread: a label laid out every frame (damage numbers) must not allocate.
    thread_local std::vector<Line> lines;
    lines.clear();
    float x = 0.0f, y = 0.0f, widest = 0.0f;
    size_t lineBegin = first;
    const char* s = utf8.data();
    const char* end = s + utf8.size();
    while (s < end) {
        const unsigned int c = DecodeUtf8(s, end);
        if (c == '\n') {
            lines.push_back({lineBegin, out.size(), x});
            widest = std::max(widest, x);
            x = 0.0f;
            y += lineHeight_;
            lineBegin = out.size();
            continue;
        }
        if (c == '\r') continue;
        const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(c > 0xFFFF ? 0xFFFD : c));
        if (!g) continue;
        if (g->Visible)
            out.push_back(GlyphQuad{x + g->X0, y + g->Y0, x + g->X1, y + g->Y1, g->U0, 1.0f - g->V0,
                                    g->U1, 1.0f - g->V1});
        x += g->AdvanceX;
    }
    lines.push_back({lineBegin, out.size(), x});
    widest = std::max(widest, x);
    for (const Line& l : lines) {
        // With a widest line of 100 and this one at 60, Center shifts by 20 and Right by 40.
        const float shift = align == TextAlignment::Left     ? 0.0f
                            : align == TextAlignment::Center ? (widest - l.width) * 0.5f
                                                             : widest - l.width;
        for (size_t i = l.begin; i < l.end; ++i) out[i].x0 += shift, out[i].x1 += shift;
    }
    return Vector2(widest, lineHeight_ * static_cast<float>(lines.size()));
}

}  // namespace engine
