/*
 * Turns the laid-out canvases into Dear ImGui draw data once per frame. Build runs a whole ImGui
 * frame in a context of its own: layout, widget tints, world-space canvases, screen-space
 * canvases, then the debug overlay and the screen notice. Each graphic paints through a UiPainter,
 * which maps canvas coordinates to pixels with a top-left origin, using the main camera for
 * world-space nodes. Text is measured and drawn from one font atlas that is built on first use and
 * shared by the process. Submit passes the result to RenderSystem, called from Render, or from
 * LateUpdate in headless runs that ask for drawing.
 */
#include "engine/ui/UiDrawSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScreenNotice.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiPainter.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Fonts: one atlas for the process (it outlives engine resets, like the font file on disk).

namespace {

// Keep these ascending: BuildAtlas adds the fonts in this order, and Pick returns the first one
// that is large enough.
constexpr float kBakedSizes[] = {16.0f, 32.0f, 64.0f};
// A world-space label smaller than this on the screen is a speck, not a label: not drawn.
constexpr float kMinWorldPixels = 3.0f;

struct FontSet {
    ImFontAtlas atlas;
    std::vector<ImFont*> fonts;  // ascending size
    std::vector<char> ttf;       // kept alive: the atlas reads it in place
    std::shared_ptr<Texture> texture;
    bool fallback = false;
};

// Compares only the four signature bytes, so that a missing, empty or foreign file leads to the
// built-in font instead of reaching ImGui's TrueType loader. The size check comes first because
// the indexing below is unchecked.
bool LooksLikeTrueType(const std::vector<char>& d) {
    if (d.size() < 12) return false;
    auto b = [&](size_t i) { return static_cast<unsigned char>(d[i]); };
    bool ttf = b(0) == 0x00 && b(1) == 0x01 && b(2) == 0x00 && b(3) == 0x00;
    bool otf = d[0] == 'O' && d[1] == 'T' && d[2] == 'T' && d[3] == 'O';
    bool mac = d[0] == 't' && d[1] == 'r' && d[2] == 'u' && d[3] == 'e';
    return ttf || otf || mac;
}

FontSet& Fonts() {
    static FontSet* set = [] {
        auto* s = new FontSet();  // never freed: ImGui keeps pointers into it until exit
        s->fallback = !UiFonts::BuildAtlas(kDefaultFontPath, s->atlas, s->ttf);
        for (ImFont* f : s->atlas.Fonts) s->fonts.push_back(f);
        return s;
    }();
    return *set;
}

// The context shares the process-wide atlas, so its fonts are the ones Pick returns. Whatever
// context was current before is made current again; if there was none, the new one stays current.
ImGuiContext* Context() {
    static ImGuiContext* ctx = [] {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGuiContext* c = ImGui::CreateContext(&Fonts().atlas);
        ImGui::SetCurrentContext(c);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no imgui.ini next to the game
        io.LogFilename = nullptr;
        io.BackendRendererName = "skirmish";
        // The renderer honours per-command vertex offsets, so a list may pass 65,536 vertices
        // (thousands of unit badges) with 16-bit indices.
        // WebGL 2 cannot draw from a base vertex: the browser build has 32-bit ImGui indices
        // instead.
#ifndef __EMSCRIPTEN__
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
#endif
        if (previous) ImGui::SetCurrentContext(previous);
        return c;
    }();
    return ctx;
}

}  // namespace

namespace UiFonts {

// Fills atlas from the font file, or with ImGui's built-in font when the file is unusable, and
// returns whether the file was used. The atlas keeps pointing into ttf after a success, so the
// caller must keep that vector alive and unchanged for as long as the atlas.
bool BuildAtlas(const std::string& path, ImFontAtlas& atlas, std::vector<char>& ttf) {
    ttf.clear();
    std::error_code ec;
    // The error_code overload makes a path that cannot be examined count as "not a file" rather
    // than throw; ttf then stays empty and fails the signature check.
    if (std::filesystem::is_regular_file(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool ok = LooksLikeTrueType(ttf);
    if (ok) {
        // Inclusive first/last pairs ended by 0; a single character is a pair with equal ends.
        // Static because ImGui stores the pointer, not a copy. Characters outside these ranges get
        // no glyph of their own.
        static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x20AC,
                                         0x20AC, 0x2212, 0x2212, 0};
        for (float px : kBakedSizes) {
            ImFontConfig cfg;
            // By default the atlas would free the buffer itself, but it belongs to the vector and
            // is shared by all the baked sizes.
            cfg.FontDataOwnedByAtlas = false;
            cfg.OversampleH = 2;
            cfg.OversampleV = 1;
            atlas.AddFontFromMemoryTTF(ttf.data(), static_cast<int>(ttf.size()), px, &cfg, ranges);
        }
    } else {
        Debug::LogWarning("UI font " + path +
                          " is missing or unreadable; using Dear ImGui's built-in font (install "
                          "fonts-dejavu-core for the real one).");
        atlas.AddFontDefault();
    }
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&px, &w, &h);  // bakes the glyphs
    return ok;
}

ImFontAtlas& Atlas() {
    return Fonts().atlas;
}

// Returns the smallest baked font that covers the size, letting it be enlarged by about 5 %. For
// 16.8 pixels the limit is 15.96, so the 16 font serves; for 17 it is 16.15, so the 32 font is
// scaled down. Sizes beyond the largest font use that font scaled up, and with the built-in
// fallback its single font serves every size.
ImFont* Pick(float pixels) {
    FontSet& s = Fonts();
    for (ImFont* f : s.fonts)
        if (f->FontSize >= pixels * 0.95f) return f;
    return s.fonts.back();
}

// Creates the texture on the first call and stores its address in the atlas as the texture id.
// Build calls this before NewFrame, because ImGui copies the id into its draw lists as they are
// started. The shared pointer in FontSet keeps that address valid.
const std::shared_ptr<Texture>& AtlasTexture() {
    FontSet& s = Fonts();
    if (!s.texture) {
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        s.atlas.GetTexDataAsRGBA32(&px, &w, &h);
        s.texture = Texture::FromPixels(w, h, px);
        s.texture->name = "UI font atlas";
        s.atlas.SetTexID(reinterpret_cast<ImTextureID>(const_cast<Texture*>(s.texture.get())));
    }
    return s.texture;
}

bool UsingFallback() {
    return Fonts().fallback;
}

}  // namespace UiFonts

float UiMeasureText(std::string_view s, float size) {
    if (s.empty() || size <= 0.0f) return 0.0f;
    ImFont* f = UiFonts::Pick(size);
    // The huge maximum width and the wrap width of 0 switch off both limits, so text with line
    // breaks gives the width of its widest line.
    return f->CalcTextSizeA(size, 1e30f, 0.0f, s.data(), s.data() + s.size()).x;
}

// ---------------------------------------------------------------------------------------------
// Painter.

ImU32 ToImColor(const Color& c) {
    // Clamping comes first because a channel above 1 would spill into its neighbours in the packed
    // colour. Rounding is to nearest: 0.5 gives 127.5, stored as 128.
    auto b = [](float v) { return static_cast<ImU32>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Reads the camera once, so every node painted with this painter sees the same view. Without a
// camera the view fields are not filled in, and Map refuses world-space nodes before touching
// them.
UiPainter::UiPainter(ImDrawList* list, float screenHeight, const Camera* camera)
    : list_(list), screenHeight_(screenHeight), hasCamera_(camera != nullptr) {
    if (!camera) return;
    viewProjection_ = camera->projectionMatrix() * camera->worldToCameraMatrix();
    cameraPosition_ = camera->transform()->position();
    cameraForward_ = camera->transform()->forward();
    viewportOrigin_ = {camera->rect.x * Screen::width(), camera->rect.y * Screen::height()};
    viewportSize_ = {static_cast<float>(camera->pixelWidth()),
                     static_cast<float>(camera->pixelHeight())};
}

// Converts a point in the node's own plane to ImGui pixels. A screen-space matrix already yields
// pixels from the bottom left, so only y is flipped: on a screen 720 high, y = 100 becomes 620.
// When it returns false, out is untouched and must not be used.
bool UiPainter::Map(const UiNode& node, Vector2 local, ImVec2& out) const {
    Vector4 w = node.World * Vector4(local.x, local.y, 0.0f, 1.0f);
    if (!node.WorldSpace) {
        out = ImVec2(w.x, screenHeight_ - w.y);
        return true;
    }
    if (!hasCamera_) return false;
    Vector3 p(w);
    // Points behind the camera would project mirrored onto the screen. Written as a negated
    // "greater than" so that a NaN position is refused too.
    if (!(glm::dot(p - cameraPosition_, cameraForward_) > 0.0f)) return false;  // behind the camera
    Vector4 clip = viewProjection_ * Vector4(p, 1.0f);
    float cw = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    // Maps -1..1 to the camera's viewport: 0.5 in a viewport 800 wide starting at 0 gives 1.5 *
    // 0.5 * 800 = 600.
    float sx = viewportOrigin_.x + (clip.x / cw + 1.0f) * 0.5f * viewportSize_.x;
    float sy = viewportOrigin_.y + (clip.y / cw + 1.0f) * 0.5f * viewportSize_.y;
    out = ImVec2(sx, screenHeight_ - sy);
    return true;
}

// Pixels per canvas unit along the node's x axis. In screen space that is the length of the
// matrix's first column, which rotation does not change. In world space it is measured at the
// node's origin, and is 0 when either point cannot be mapped.
float UiPainter::PixelScale(const UiNode& node) const {
    if (!node.WorldSpace) return glm::length(Vector2(node.World[0]));
    ImVec2 a, b;
    if (!Map(node, {0, 0}, a) || !Map(node, {1, 0}, b)) return 0.0f;
    return std::hypot(b.x - a.x, b.y - a.y);
}

// A cheap test made before any graphic of a world-space node is painted. It measures one unit at
// the rectangle's centre and scales that to the longer side: 100 units at 0.02 pixels each are 2
// pixels, below a minimum of 3. The centre may lie off screen by up to that full length, so a
// label that is partly visible is kept.
bool UiPainter::WorthDrawing(const UiNode& node, float minPixels) const {
    if (!node.WorldSpace) return true;
    const UiRect& r = node.Local;
    ImVec2 c, x;
    if (!Map(node, {r.x + r.width * 0.5f, r.y + r.height * 0.5f}, c)) return false;
    if (!Map(node, {r.x + r.width * 0.5f + 1.0f, r.y + r.height * 0.5f}, x)) return false;
    const float perUnit = std::hypot(x.x - c.x, x.y - c.y);
    const float across = perUnit * std::max(r.width, r.height);
    if (across < minPixels) return false;
    const float w = viewportOrigin_.x + viewportSize_.x;
    const float h = screenHeight_;
    return c.x > -across && c.x < w + across && c.y > -across && c.y < h + across;
}

void UiPainter::Quad(const ImVec2 (&p)[4], const Color& c) {
    list_->AddQuadFilled(p[0], p[1], p[2], p[3], ToImColor(c));
}

void UiPainter::ImageQuad(const Texture* tex, const ImVec2 (&p)[4], const ImVec2 (&uv)[4],
                          const Color& c) {
    // A missing texture still draws, as a plain quad in the tint colour.
    if (!tex) return Quad(p, c);
    list_->AddImageQuad(reinterpret_cast<ImTextureID>(const_cast<Texture*>(tex)), p[0], p[1], p[2],
                        p[3], uv[0], uv[1], uv[2], uv[3], ToImColor(c));
}

// Draws a list of separate triangles, three positions each; leftover points are dropped, so 7
// positions draw 2 triangles. With a texture, uv needs an entry for every position drawn. Without
// one, uv is ignored and the vertices sample the atlas's white pixel, which leaves the plain
// colour.
void UiPainter::Triangles(const Texture* tex, const std::vector<ImVec2>& pos,
                          const std::vector<ImVec2>& uv, const Color& c) {
    int n = static_cast<int>(pos.size()) / 3 * 3;
    if (n == 0) return;
    if (tex) list_->PushTextureID(reinterpret_cast<ImTextureID>(const_cast<Texture*>(tex)));
    ImU32 col = ToImColor(c);
    ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    list_->PrimReserve(n, n);
    for (int i = 0; i < n; ++i) {
        // The index must be written before the vertex, because PrimWriteVtx advances
        // _VtxCurrentIdx. It is also read only after PrimReserve, which may restart the count at a
        // new vertex offset.
        list_->PrimWriteIdx(static_cast<ImDrawIdx>(list_->_VtxCurrentIdx));
        list_->PrimWriteVtx(pos[static_cast<size_t>(i)], tex ? uv[static_cast<size_t>(i)] : white,
                            col);
    }
    if (tex) list_->PopTextureID();
}

void UiPainter::DrawText(ImVec2 topLeft, float pixels, const Color& c, std::string_view s,
                         bool bold) {
    if (s.empty() || pixels < 1.0f || c.a <= 0.0f) return;
    ImFont* f = UiFonts::Pick(pixels);
    ImU32 col = ToImColor(c);
    // Whole-pixel positions keep the glyphs from blurring between pixels.
    ImVec2 p(std::round(topLeft.x), std::round(topLeft.y));
    list_->AddText(f, pixels, p, col, s.data(), s.data() + s.size());
    // Bold is faked by a second copy shifted right by 4 % of the size, at least one pixel: 1 pixel
    // at 20, 2 pixels at 50. It still counts as one text run.
    if (bold)
        list_->AddText(f, pixels, ImVec2(p.x + std::max(1.0f, pixels * 0.04f), p.y), col, s.data(),
                       s.data() + s.size());
    ++textRuns;
}

Color UiMultiply(const Color& c, const Color& tint, float alpha) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}

// ---------------------------------------------------------------------------------------------
// Overlay.

namespace {

struct OverlayState {
    std::map<std::string, std::function<long long()>> counters;
    float smoothedDt = 0.0f;  // presented frames, wall seconds
    DebugOverlay::PresentedFrame presented;
    bool presentedKnown = false;  // the application loop reported a presented frame
};

OverlayState& Overlay() {
    static OverlayState s;
    return s;
}

void DrawOverlay(ImDrawList* list) {
    std::string text = DebugOverlay::Describe();
    ImFont* f = UiFonts::Pick(16.0f);
    ImVec2 size = f->CalcTextSizeA(16.0f, 1e30f, 0.0f, text.c_str());
    list->AddRectFilled(ImVec2(6, 6), ImVec2(18 + size.x, 18 + size.y), IM_COL32(0, 0, 0, 170),
                        4.0f);
    list->AddText(f, 16.0f, ImVec2(12, 12), IM_COL32(255, 255, 255, 255), text.c_str());
}

}  // namespace

bool DebugOverlay::visible() {
    return UiSystem::Get().overlayVisible;
}
void DebugOverlay::SetVisible(bool v) {
    UiSystem::Get().overlayVisible = v;
}

// Setting a known label replaces its function, and an empty function removes the counter. The map
// is sorted, so counters are listed by label, not in the order they were set.
void DebugOverlay::SetCounter(const std::string& label, std::function<long long()> value) {
    if (value)
        Overlay().counters[label] = std::move(value);
    else
        Overlay().counters.erase(label);
}

std::string DebugOverlay::Describe() {
    OverlayState& s = Overlay();
    float ms = s.smoothedDt * 1000.0f;
    char line[128];
    std::snprintf(line, sizeof line, "Frame %.1f ms (%.0f fps)", ms,
                  ms > 0.0f ? 1000.0f / ms : 0.0f);
    std::string out = line;
    if (s.presentedKnown) {
        const DebugOverlay::PresentedFrame& p = s.presented;
        // Stopped takes precedence when both flags are set.
        const char* state = p.Stopped ? "  paused" : p.FallingBehind ? "  slowed down" : "";
        std::snprintf(line, sizeof line, "\nGame %.2fx wall at speed %gx (%d game frames)%s",
                      p.GameToWall, p.Speed, p.GameFrames, state);
        out += line;
    }
    Engine& e = Engine::Get();
    out += "\nObjects " + std::to_string(e.ObjectCount()) + "  Behaviours " +
           std::to_string(e.BehaviourCount());
    if (auto* r = e.FindService<RenderSystem>()) {
        const RenderStats& st = r->Stats();
        out += "\nDraw calls " + std::to_string(st.drawCalls) + "  Instances " +
               std::to_string(st.instances);
    }
    for (const auto& counter : s.counters) {
        long long v = 0;
        // A counter that throws shows 0, and the ones after it are still listed.
        Engine::Guard("debug overlay counter", [&] { v = counter.second(); });
        out += "\n" + counter.first + " " + std::to_string(v);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Draw service.

UiDrawSystem::UiDrawSystem() {
    // Made now rather than from inside a frame phase (creating a service mid-phase is unsafe).
    Engine::Get().Service<RenderSystem>();
}

UiDrawSystem& UiDrawSystem::Get() {
    return Engine::Get().Service<UiDrawSystem>();
}

void UiDrawSystem::LateUpdate() {
    // Headless there is no render phase: tests of what is drawn build here, every frame.
    if (Engine::Get().Settings().Headless && drawHeadless) Submit();
}

void UiDrawSystem::Render() {
    Submit();
}

void UiDrawSystem::Submit() {
    if (!Screen::drawable()) return;
    const ImDrawData* data = Build();
    if (data) RenderSystem::Get().SubmitOverlay(data);
}

void DebugOverlay::SetPresentedFrame(const PresentedFrame& frame) {
    OverlayState& o = Overlay();
    const float dt = frame.Seconds;
    // The first frame is taken as it is; later ones move the average a tenth of the way. From 16
    // ms, one frame of 36 ms gives 18 ms, so a single hitch does not make the overlay's number
    // jump.
    o.smoothedDt = o.smoothedDt <= 0.0f ? dt : o.smoothedDt + (dt - o.smoothedDt) * 0.1f;
    o.presented = frame;
    o.presentedKnown = true;
}

// The steps depend on their order: layout before the nodes are read, the atlas texture before
// NewFrame, all painting before ImGui::Render. The returned data belongs to the private context
// and is overwritten by its next frame.
const ImDrawData* UiDrawSystem::Build() {
    const auto start = std::chrono::steady_clock::now();
    UiSystem& ui = UiSystem::Get();
    ui.SetWorldView(Camera::main(), kMinWorldPixels);
    ui.Layout();
    UiFonts::AtlasTexture();

    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(Context());
    ImGuiIO& io = ImGui::GetIO();
    float h = static_cast<float>(Screen::height());
    io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), h);
    // ImGui requires a positive time step, while the engine's may be 0.
    io.DeltaTime = std::max(Time::unscaledDeltaTime, 1e-4f);
    ImGui::NewFrame();

    ImDrawList* list = ImGui::GetBackgroundDrawList();
    list->Flags &= ~ImDrawListFlags_AntiAliasedFill;  // crisp rectangles, fewer vertices
    UiPainter painter(list, h, Camera::main());
    stats_ = {};
    // Starts from the canvases left out whole; the loops below add the graphics they skip.
    stats_.Skipped = ui.culledCanvases();

    // Tints of the graphics that widgets point at: a sorted list, rebuilt each frame in storage
    // kept from the last one (a map would allocate a node per widget per frame).
    tints_.clear();
    for (const UiNode& n : ui.Nodes()) {
        for (Selectable* s : n.Parts->Selectables)
            if (s->isActiveAndEnabled())
                if (Graphic* g = s->Target()) {
                    // Of two widgets tinting one graphic, the later one wins.
                    auto same = std::find_if(tints_.begin(), tints_.end(),
                                             [g](const auto& e) { return e.first == g; });
                    if (same != tints_.end())
                        same->second = s->CurrentTint();
                    else
                        tints_.emplace_back(g, s->CurrentTint());
                }
    }
    // Sorting by address lets tintOf use a binary search for every graphic painted. A graphic that
    // no active widget targets gets white, which leaves its colour unchanged.
    std::sort(tints_.begin(), tints_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    auto tintOf = [this](const Graphic* g) {
        auto it = std::lower_bound(tints_.begin(), tints_.end(), g,
                                   [](const auto& e, const Graphic* x) { return e.first < x; });
        return it != tints_.end() && it->first == g ? it->second : Color{1, 1, 1, 1};
    };

    // World-space canvases lie in the scene, under every screen-space canvas.
    for (int pass = 0; pass < 2; ++pass) {
        bool worldPass = pass == 0;
        for (const UiNode& n : ui.Nodes()) {
            // Fully transparent nodes are passed over without being counted as skipped.
            if (n.WorldSpace != worldPass || n.Group.Alpha <= 0.0f) continue;
            if (worldPass && !painter.WorthDrawing(n, kMinWorldPixels)) {
                stats_.Skipped += static_cast<int>(n.Parts->Graphics.size());
                continue;
            }
            for (Graphic* g : n.Parts->Graphics) {
                if (!g->isActiveAndEnabled()) continue;
                const Color tint = tintOf(g);
                // Paint returns nothing, so growth of the vertex buffer is what shows that a
                // graphic drew something.
                int before = list->VtxBuffer.Size;
                // One pointer captured: the guard's std::function keeps it inline, so painting
                // thousands of badges allocates nothing.
                struct PaintCall {
                    const Graphic* G;
                    UiPainter* Painter;
                    const UiNode* Node;
                    Color Tint;
                } call{g, &painter, &n, tint};
                // An exception ends only this graphic's painting; vertices it had already added
                // stay in the list.
                Engine::Guard("UI draw",
                              [c = &call] { c->G->Paint(*c->Painter, *c->Node, c->Tint); });
                if (list->VtxBuffer.Size > before)
                    ++stats_.Graphics;
                else if (n.WorldSpace)
                    ++stats_.Skipped;
            }
        }
    }
    if (ui.overlayVisible) DrawOverlay(ImGui::GetForegroundDrawList());
    // Drawn after the overlay into the same foreground list, so the notice covers the overlay
    // where they meet.
    ScreenNotice::Draw();

    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    stats_.TextRuns = painter.textRuns;
    stats_.Vertices = data ? data->TotalVtxCount : 0;
    if (data)
        for (int i = 0; i < data->CmdListsCount; ++i)
            stats_.Commands += data->CmdLists[i]->CmdBuffer.Size;
    // Restored only after the draw data has been fetched, since GetDrawData reads the current
    // context.
    if (previous && previous != Context()) ImGui::SetCurrentContext(previous);
    stats_.CpuMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    return data;
}

}  // namespace engine
