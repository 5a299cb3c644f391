// TextMesh: a line (or lines) of text in the 3-D world, drawn on a plane that faces the camera
// (damage numbers, name tags). Its colour is `color` times the material colour of a MeshRenderer
// on the same object when there is one (so fading that material fades the text), and a disabled
// MeshRenderer there hides it. `characterSize` is the height of one line in world units, times
// the object's scale.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextAnchor.h"

namespace engine {

// One glyph of a TextMesh in world space: corners bottom-left, bottom-right, top-right, top-left.
struct WorldGlyph {
    Vector3 corner[4];
    Vector2 uvMin, uvMax;
};

class TextMesh : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Text; }
    // Box of the text block on the object's own plane (a camera-facing block turns with the view;
    // the box is sized to hold it at any turn).
    Bounds bounds() const override;

    std::string text;
    Color color{1, 1, 1, 1};
    float characterSize = 1.0f;  // world units per line [> 0]
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    bool faceCamera = true;  // false: drawn in the object's XY plane
    // Not drawn farther than this from the camera, in world units [>= 0; 0 = at any distance].
    // Text whose lines come out under a few pixels high is never drawn.
    float cullDistance = 0.0f;

    // Colour and visibility after the MeshRenderer rule above.
    Color DrawColor() const;
    bool Hidden() const;
    // Glyphs laid out along `right` and `up` (unit vectors) around the object's position.
    void BuildGlyphs(const Vector3& right, const Vector3& up, std::vector<WorldGlyph>& out) const;
    // Size of the text block in world units.
    Vector2 BlockSize() const;
};

}  // namespace engine
