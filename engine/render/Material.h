// Material: how a surface is drawn: a colour with alpha (alpha < 1 draws it blended, after the
// opaque pass, sorted back to front), an optional texture, and whether light affects it.
// Renderers share a material until their own copy is asked for (Renderer::material()), so a
// fade on one pooled damage number does not fade all of them.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class BlendMode {
    Auto,  // opaque when color.a >= 1, else alpha-blended
    Opaque,
    Transparent,  // alpha-blended
    Additive,     // glows (muzzle flashes, sparks)
};

class Material {
public:
    Material() = default;
    explicit Material(const Color& c, std::string materialName = "Material")
        : name(std::move(materialName)), color(c) {}

    static std::shared_ptr<Material> Create(const Color& c, std::string name = "Material") {
        return std::make_shared<Material>(c, std::move(name));
    }
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    std::string name = "Material";
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> mainTexture;  // nullptr = plain colour
    Vector2 textureScale{1.0f, 1.0f};      // repeats of the texture over the mesh's 0..1 UVs
    BlendMode blend = BlendMode::Auto;
    bool unlit = false;  // true: colour as is, no light or shadow

    bool IsBlended() const {
        return blend == BlendMode::Transparent || blend == BlendMode::Additive ||
               (blend == BlendMode::Auto && color.a < 0.999f);
    }
};

}  // namespace engine
