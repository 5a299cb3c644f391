// Engine-internal: the drawing helpers graphics use to put themselves into the ImGui draw list, and
// the UI font atlas. ImGui pixels have a top-left origin; the painter converts from the canvas's
// bottom-left window pixels (or projects world-space canvases through the main camera).
#pragma once

#include <imgui.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class Camera;

namespace UiFonts {
// Bakes the UI font from `path` into `atlas` (`ttf` keeps the file bytes the atlas reads). A
// missing or unreadable file gives ImGui's built-in font with one warning; returns false then.
bool BuildAtlas(const std::string& path, ImFontAtlas& atlas, std::vector<char>& ttf);
// The atlas (built on first use: DejaVu Sans at three sizes, or ImGui's built-in font).
ImFontAtlas& Atlas();
// The baked font best suited to text `pixels` high.
ImFont* Pick(float pixels);
// The atlas as a texture for the renderer (made on first call).
const std::shared_ptr<Texture>& AtlasTexture();
bool UsingFallback();
}  // namespace UiFonts

class UiPainter {
public:
    // `camera` (may be null) projects world-space canvases; its matrices are read once here.
    UiPainter(ImDrawList* list, float screenHeight, const Camera* camera);

    // The ImGui position of a point of the node's rectangle space; false when it cannot be seen
    // (world space: behind the camera, or no camera).
    bool Map(const UiNode& node, Vector2 local, ImVec2& out) const;
    // Window pixels per canvas unit at the node (text size).
    float PixelScale(const UiNode& node) const;
    // World space: false when the node's rectangle lies wholly off the screen, behind the
    // camera, or under `minPixels` across, so a crowd of far labels costs one test each.
    bool WorthDrawing(const UiNode& node, float minPixels) const;

    void Quad(const ImVec2 (&p)[4], const Color& c);
    void ImageQuad(const Texture* tex, const ImVec2 (&p)[4], const ImVec2 (&uv)[4], const Color& c);
    // Triangles as consecutive triples of points; `tex` nullptr = solid colour.
    void Triangles(const Texture* tex, const std::vector<ImVec2>& pos,
                   const std::vector<ImVec2>& uv, const Color& c);
    void DrawText(ImVec2 topLeft, float pixels, const Color& c, std::string_view s, bool bold);

    int textRuns = 0;

private:
    ImDrawList* list_;
    float screenHeight_;
    bool hasCamera_ = false;
    // The camera's Camera::WorldToScreenPoint, taken apart so that it costs one product per point.
    Matrix4 viewProjection_{1.0f};
    Vector3 cameraPosition_{0.0f}, cameraForward_{0, 0, 1};
    Vector2 viewportOrigin_{0, 0}, viewportSize_{1, 1};
};

ImU32 ToImColor(const Color& c);

}  // namespace engine
