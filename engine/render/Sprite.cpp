/*
 * Cuts a rectangle out of a texture and converts it to world size and UVs. The `Create` that takes
 * a rect does the building; the other one measures the whole texture and hands it on, and `Load`
 * and `Dot` end there too. Inputs that would break later divisions are replaced on the way in: a
 * null texture becomes the shared white one, and a scale of zero or less becomes 100.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit,
                                       Vector2 pivot) {
    if (!texture) texture = Texture::White();
    // The size must be read here, before the move below empties `texture`.
    SpriteRect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), r, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, SpriteRect rect,
                                       Vector2 pivot, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    if (!texture) texture = Texture::White();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    s->name = s->texture_->name;
    return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, float pixelsPerUnit) {
    auto tex = Texture::Load(path);  // logs the warning when missing
    if (tex) return Create(std::move(tex), pixelsPerUnit);
    // The fallback keeps a 100 x 100 pixel footprint so layouts that size from the sprite hold.
    const float ppu = (pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f) / 100.0f;
    // One pixel at this scale is as large as 100 pixels at the requested one: for 100 pixels per
    // unit, `ppu` is 1 and the sprite measures 1 x 1 world unit.
    auto s = Create(Texture::White(), SpriteRect{0, 0, 1, 1}, Vector2(0.5f), ppu);
    s->fallback_ = true;
    s->name = path;
    return s;
}

const std::shared_ptr<Sprite>& Sprite::Dot() {
    static const std::shared_ptr<Sprite> dot = [] {
        const int n = 32;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (x + 0.5f) / n * 2.0f - 1.0f, dy = (y + 0.5f) / n * 2.0f - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Solid up to half the radius, then a linear fade to the rim: d = 0.75 gives 0.5,
                // and the corners (d > 1) clamp to 0.
                const float a = std::clamp((1.0f - d) * 2.0f, 0.0f, 1.0f);
                uint8_t* p = &px[(y * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(a * 255.0f);
            }
        auto s = Create(std::make_shared<Texture>(n, n, std::move(px)), 32.0f);
        s->name = "Dot";
        return s;
    }();
    return dot;
}

Vector2 Sprite::worldSize() const {
    return Vector2(rect_.width, rect_.height) / pixelsPerUnit_;
}

Vector2 Sprite::uvMin() const {
    return Vector2(rect_.x / texture_->width(), rect_.y / texture_->height());
}

Vector2 Sprite::uvMax() const {
    return Vector2((rect_.x + rect_.width) / texture_->width(),
                   (rect_.y + rect_.height) / texture_->height());
}

}  // namespace engine
