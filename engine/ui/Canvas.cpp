/*
 * Computes a canvas's scale and rectangle and keeps the UI system informed of it. On screen,
 * rect() divides the window size by currentScale(); in world space it reads the RectTransform and
 * no scale enters. Enabling registers the canvas, disabling or destroying it unregisters it, and a
 * mode change is reported after the new mode is stored.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::currentScale() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    float rw = referenceResolution.x > 0.0f ? referenceResolution.x : 1280.0f;
    float rh = referenceResolution.y > 0.0f ? referenceResolution.y : 720.0f;
    // At least one pixel, so a zero-sized window cannot send log2 to minus infinity.
    float w = static_cast<float>(std::max(1, Screen::width()));
    float h = static_cast<float>(std::max(1, Screen::height()));
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // Blend in log space so that doubling one side and halving the other cancels out.
    float logScale = std::log2(w / rw) * (1.0f - m) + std::log2(h / rh) * m;
    // A 2560 x 720 window against 1280 x 720 with a match of 0.5 gives 1 * 0.5 + 0 * 0.5 = 0.5, so
    // a scale of about 1.41.
    return std::exp2(logScale);
}

UiRect Canvas::rect() const {
    if (renderMode_ == RenderMode::WorldSpace) {
        if (!rectTransform_) rectTransform_ = gameObject()->GetComponent<RectTransform>();
        const RectTransform* rt = rectTransform_.Get();
        Vector2 size = rt ? rt->sizeDelta : Vector2{100.0f, 100.0f};
        Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
        // The pivot is the origin: size 100 x 100 with pivot 0.5, 0.5 starts at -50, -50.
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    float s = currentScale();
    float w = static_cast<float>(std::max(1, Screen::width())) / s;
    float h = static_cast<float>(std::max(1, Screen::height())) / s;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (mode == renderMode_) return;
    renderMode_ = mode;
    if (auto* ui = Engine::Get().FindService<UiSystem>()) ui->CanvasModeChanged(this);
}

void Canvas::OnEnable() {
    UiSystem::Get().RegisterCanvas(this);
}

void Canvas::OnDisable() {
    if (auto* ui = Engine::Get().FindService<UiSystem>()) ui->UnregisterCanvas(this);
}

Canvas::~Canvas() {
    // After an earlier OnDisable this is a second call for the same canvas, so UnregisterCanvas
    // must tolerate one it no longer holds.
    if (auto* ui = Engine::Get().FindService<UiSystem>()) ui->UnregisterCanvas(this);
}

}  // namespace engine
