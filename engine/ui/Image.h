// Image: a sprite or a plain colour filling the object's rectangle. A filled image shows only a
// part of itself: fillAmount 0..1 of its width or height (from the fill origin) or of a full turn
// around its centre (radial, clockwise from the top by default) — loading bars, cooldown dials,
// stat bars. An image whose sprite has no texture draws its colour instead.
#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3
// left.
using FillOrigin = int;

class Image final : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1; NaN reads as 0

    // Sizes the rectangle to the sprite's pixel size (nothing without a sprite).
    void SetNativeSize();

    void Paint(UiPainter& painter, const UiNode& node, const Color& tint) const override;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
