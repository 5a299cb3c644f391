// Sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale. Sprite renderers draw
// it in the world; the UI's images draw it on the screen. A sprite that cannot be loaded falls back
// to a plain white one (one warning names the file), so tinted images still show their colour.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

struct SpriteRect {
    float x = 0, y = 0, width = 0, height = 0;  // texture pixels, y from the bottom
};

class Sprite {
public:
    // The whole texture (or `rect` of it); pivot in 0..1 of the rect, (0.5, 0.5) = centre.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture,
                                          float pixelsPerUnit = 100.0f,
                                          Vector2 pivot = Vector2(0.5f));
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, SpriteRect rect,
                                          Vector2 pivot = Vector2(0.5f),
                                          float pixelsPerUnit = 100.0f);
    // Image file -> sprite; a missing file gives the white fallback sprite (never nullptr).
    static std::shared_ptr<Sprite> Load(const std::string& path, float pixelsPerUnit = 100.0f);
    // A soft round dot, white with an alpha falloff (blood splats, particles, markers).
    static const std::shared_ptr<Sprite>& Dot();

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const SpriteRect& rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units (rect / pixelsPerUnit).
    Vector2 worldSize() const;
    Vector2 uvMin() const;
    Vector2 uvMax() const;
    bool isFallback() const { return fallback_; }

    std::string name;

private:
    std::shared_ptr<Texture> texture_;
    SpriteRect rect_;
    Vector2 pivot_{0.5f};
    float pixelsPerUnit_ = 100.0f;
    bool fallback_ = false;
};

}  // namespace engine
