// Canvas: the root of a user interface. A screen-space canvas covers the window and scales its
// contents from a reference resolution, so a layout made for 1280 x 720 keeps its proportions on
// any window: the scale is the window/reference ratio of width and of height blended (in log
// space) by matchWidthOrHeight (0 = follow the width, 1 = follow the height). A world-space canvas
// (unit badges) is a small rectangle placed by its Transform in the 3-D world and drawn over the
// scene where the main camera sees it; it takes no touches.
//
// The canvas's own Transform is driven: its position is the centre of the window and its scale the
// canvas scale, so world positions of UI objects are window pixels (bottom-left origin). Canvases
// draw in sortingOrder (then creation order); later ones are on top and are hit first.
#pragma once

#include <cstddef>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Behaviour {
public:
    RenderMode renderMode() const { return renderMode_; }
    // The UI system keeps each canvas's mode beside its list, so that a pass over screen-space
    // canvases need not touch the thousands of world-space badges: change it only through here.
    void SetRenderMode(RenderMode mode);
    int sortingOrder = 0;
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280.0f, 720.0f};  // canvas units [> 0]
    float matchWidthOrHeight = 0.5f;               // [0..1]
    float scaleFactor = 1.0f;                      // ConstantPixelSize only [> 0]
    // World space only: drawn turned to face the main camera (a badge); not drawn farther than
    // cullDistance world units from it [>= 0; 0 = at any distance], nor when it comes out smaller
    // than cullPixels across on screen [>= 0].
    bool faceCamera = false;
    float cullDistance = 0.0f;
    float cullPixels = 0.0f;

    // Window pixels per canvas unit for a screen-space canvas at the current window size.
    float currentScale() const;
    // The canvas rectangle in canvas units (screen space: the window; world space: its rect).
    UiRect rect() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

private:
    friend class UiSystem;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    // Where the UI system holds this canvas in its list (valid only while that entry is this
    // canvas): registering and unregistering thousands of badges stays linear.
    size_t uiIndex_ = static_cast<size_t>(-1);
    // A world-space canvas's RectTransform, found once: the view test reads the rectangle of
    // every badge of an army every drawn frame. Looked up again while empty.
    mutable Ref<RectTransform> rectTransform_;
};

}  // namespace engine
