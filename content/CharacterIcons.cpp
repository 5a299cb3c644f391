/*
 * Draws character models into small square textures on the CPU and registers them as sprites.
 * RegisterCharacterIcons walks the character table for both factions; for each pair
 * RenderCharacterIcon instantiates the template, switches it off, leaves the first rank variant
 * showing and passes it to RenderModelIcon. There Collect flattens the hierarchy into coloured
 * triangles, which are projected without perspective, depth-tested into a buffer of twice the
 * icon's width and height, and averaged down to RGBA bytes. The temporary model is destroyed once
 * its texture exists, so it must stay alive only for the drawing.
 */
#include "content/CharacterIcons.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "content/CharacterTemplates.h"
#include "engine/core/Debug.h"
#include "engine/core/Template.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/units/NPCBehaviour.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

struct Triangle {
    Vector3 A, B, C;  // world space
    Color Colour;
};

// Every triangle of the enabled mesh renderers on active objects below `go` (`go` itself is drawn
// whatever its own active flag: icon models are switched off so that they never start).
void Collect(GameObject& go, bool isRoot, std::vector<Triangle>& out) {
    // An inactive child ends the walk here, so its whole subtree is left out. That is what keeps
    // the switched-off rank variants out of the icon.
    if (!isRoot && !go.activeSelf()) return;
    auto* meshRenderer = go.GetComponent<engine::MeshRenderer>();
    const engine::Mesh* drawn = meshRenderer ? meshRenderer->mesh() : nullptr;
    if (drawn && meshRenderer->enabled()) {
        const engine::Matrix4 m = go.transform()->localToWorldMatrix();
        const auto& material = meshRenderer->sharedMaterial();
        const Color colour = material ? material->color : Color{1, 1, 1, 1};
        const engine::Mesh& mesh = *drawn;
        // The bound i + 2 drops an incomplete triple at the end and makes an empty index list a
        // no-op.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            auto world = [&](uint32_t v) {
                return Vector3(m * engine::Vector4(mesh.vertices[v], 1.0f));
            };
            out.push_back({world(mesh.indices[i]), world(mesh.indices[i + 1]),
                           world(mesh.indices[i + 2]), colour});
        }
    }
    if (auto* skin = go.GetComponent<engine::SkinnedMeshRenderer>();
        skin && skin->enabled() && skin->sharedMesh) {
        // Unlike the mesh vertices above, these positions are used without the object's matrix, so
        // they have to be in world space already.
        const auto& positions = skin->SkinnedPositions();
        const auto& material = skin->sharedMaterial();
        const Color colour = material ? material->color : Color{1, 1, 1, 1};
        const auto& indices = skin->sharedMesh->indices;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            if (indices[i + 2] >= positions.size()) break;
            out.push_back({positions[indices[i]], positions[indices[i + 1]],
                           positions[indices[i + 2]], colour});
        }
    }
    for (engine::Transform* child : go.transform()->children())
        if (child && child->gameObject()) Collect(*child->gameObject(), false, out);
}

// One supersample. A is either 0 (nothing drawn) or 1, and the infinite starting depth lets the
// first triangle that covers the sample win.
struct Pixel {
    float R = 0, G = 0, B = 0, A = 0;
    float Depth = std::numeric_limits<float>::infinity();
};

}  // namespace

std::shared_ptr<engine::Texture> RenderModelIcon(GameObject& root, int size) {
    size = std::max(size, 8);
    std::vector<Triangle> tris;
    Collect(root, true, tris);

    // A three-quarter view from the front, a little above; the sun from the upper left.
    const Vector3 toViewer = engine::V3::Normalized(Vector3{0.55f, 0.45f, 1.0f});
    const Vector3 forward = -toViewer;
    // The view direction is never parallel to the y axis, so this cross product cannot vanish.
    // Both inputs of the next one are unit length and perpendicular, so `up` needs no normalising.
    const Vector3 right = engine::V3::Normalized(glm::cross(forward, Vector3{0, 1, 0}));
    const Vector3 up = glm::cross(right, forward);
    const Vector3 light = engine::V3::Normalized(Vector3{-0.4f, 0.8f, 0.6f});

    // Fit the model's projection into the square with a margin.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
    for (const Triangle& t : tris)
        for (const Vector3& p : {t.A, t.B, t.C}) {
            const float x = glm::dot(p, right), y = glm::dot(p, up);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    const int n = size * 2;  // 2x2 supersampling
    std::vector<Pixel> image(static_cast<size_t>(n) * n);
    // Without triangles the bounds still hold their inverted starting values, so the fit is
    // skipped and the icon comes out fully transparent.
    if (!tris.empty()) {
        const float margin = 0.06f * static_cast<float>(n);
        // The longer side sets one scale for both axes, which keeps the proportions. The floor
        // avoids dividing by zero when the model projects to a single point.
        const float extent = std::max({maxX - minX, maxY - minY, 1e-3f});
        const float scale = (static_cast<float>(n) - 2.0f * margin) / extent;
        // Maps the middle of the bounds to the middle of the image. With n = 256 and x from 0 to
        // 2, margin is 15.36, scale 112.64 and offX 15.36, so the model spans 15.36 to 240.64.
        const float offX = 0.5f * static_cast<float>(n) - 0.5f * (minX + maxX) * scale;
        const float offY = 0.5f * static_cast<float>(n) - 0.5f * (minY + maxY) * scale;
        for (const Triangle& t : tris) {
            Vector3 normal = glm::cross(t.B - t.A, t.C - t.A);
            const float len = glm::length(normal);
            // A triangle without area has no normal; dividing by its length would spread NaN into
            // the colour.
            if (len < 1e-9f) continue;
            normal /= len;
            if (glm::dot(normal, toViewer) < 0.0f) normal = -normal;  // both faces lit alike
            // The ambient share keeps faces turned from the sun at 0.45 of their colour; a face
            // square to the light reaches 1.0.
            const float shade = 0.45f + 0.55f * std::max(0.0f, glm::dot(normal, light));
            struct P {
                float X, Y, Z;
            };
            auto project = [&](const Vector3& p) {
                return P{glm::dot(p, right) * scale + offX, glm::dot(p, up) * scale + offY,
                         glm::dot(p, forward)};
            };
            const P a = project(t.A), b = project(t.B), c = project(t.C);
            // Twice the signed area, negative for one of the two windings. The weights below are
            // divided by it, so their signs come out right either way and no triangle is culled
            // for its winding.
            const float area = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
            // Seen edge-on, a triangle covers no samples and would make the weights divide by
            // almost zero.
            if (std::fabs(area) < 1e-9f) continue;
            // Only the triangle's bounding box is scanned, clamped so that the indices stay inside
            // the image.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.X, b.X, c.X}))));
            const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.X, b.X, c.X}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.Y, b.Y, c.Y}))));
            const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.Y, b.Y, c.Y}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const float px = static_cast<float>(x) + 0.5f,
                                py = static_cast<float>(y) + 0.5f;
                    // Barycentric weights of the sample's centre: w0 is 1 at corner a and 0 on the
                    // edge opposite it.
                    const float w0 = ((b.X - px) * (c.Y - py) - (b.Y - py) * (c.X - px)) / area;
                    const float w1 = ((c.X - px) * (a.Y - py) - (c.Y - py) * (a.X - px)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    // A weight of exactly zero counts as inside, so triangles sharing an edge
                    // leave no gap between them.
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                    // Linear blending of depth is exact here because the projection has no
                    // perspective divide.
                    const float z = w0 * a.Z + w1 * b.Z + w2 * c.Z;
                    Pixel& px_ = image[static_cast<size_t>(y) * n + x];
                    // Depth grows away from the viewer, so the smaller value wins; on a tie the
                    // triangle drawn first stays.
                    if (z >= px_.Depth) continue;
                    px_.Depth = z;
                    px_.R = t.Colour.r * shade;
                    px_.G = t.Colour.g * shade;
                    px_.B = t.Colour.b * shade;
                    px_.A = 1.0f;
                }
            }
        }
    }
    // Down to the icon size; colours are averaged over the covered samples only, so edges fade
    // out in alpha instead of darkening.
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const Pixel& p = image[static_cast<size_t>(2 * y + dy) * n + (2 * x + dx)];
                    // For example, two of four samples covered with red 0.8 give r = 1.6 and a =
                    // 2: red is stored as 0.8 (204) and alpha as 0.5 (128).
                    r += p.R * p.A, g += p.G * p.A, b += p.B * p.A, a += p.A;
                }
            uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            // Uncovered pixels keep the zeros the buffer was filled with, which also avoids
            // dividing by zero.
            if (a > 0.0f) {
                out[0] = byte(r / a), out[1] = byte(g / a), out[2] = byte(b / a);
                out[3] = byte(a / 4.0f);
            }
        }
    auto texture = std::make_shared<engine::Texture>(size, size, std::move(rgba));
    // Clamping keeps filtering at the border from blending in texels of the opposite edge.
    texture->wrapMode = engine::WrapMode::Clamp;
    return texture;
}

std::shared_ptr<engine::Texture> RenderCharacterIcon(const CharacterDesc& desc, TeamType faction,
                                                     int size) {
    const engine::Template t = engine::Templates::Find(CharacterTemplateName(desc, faction));
    if (!t) return nullptr;
    // Built with the first rank variant only: the icon shows it.
    GameObject* go = engine::Instantiate(t, Vector3{0.0f}, engine::Quat::Identity(), nullptr, 0);
    if (!go) return nullptr;
    // Switched off at once: the model never starts, so it never joins a team or a battle.
    go->SetActive(false);
    // The icon shows the first rank variant.
    if (auto* unit = go->GetComponent<NPCBehaviour>())
        for (const auto& variant : unit->Levels)
            if (GameObject* v = variant.Get()) v->SetActive(v->name == "0");
    // Works on the switched-off model because Collect ignores the root's own active flag.
    auto texture = RenderModelIcon(*go, size);
    texture->name = CharacterIconName(desc, faction);
    engine::Destroy(go);
    return texture;
}

void RegisterCharacterIcons(int size) {
    for (const CharacterDesc& d : CharacterTable()) {
        for (TeamType faction : {TeamType::USPolice, TeamType::Mob}) {
            auto texture = RenderCharacterIcon(d, faction, size);
            if (!texture) {
                engine::Debug::LogError("The icon of \"" + CharacterTemplateName(d, faction) +
                                        "\" cannot be drawn: its template is not registered.");
                // A missing icon costs only itself: the loop goes on with the other faction and
                // the remaining rows.
                continue;
            }
            auto sprite = engine::Sprite::Create(texture, static_cast<float>(size));
            sprite->name = texture->name;
            // The same name RegisterCharacterTemplates registered earlier without a sprite, so
            // both must keep coming from CharacterIconName.
            CatalogueAssets::RegisterIcon(texture->name, std::move(sprite));
        }
    }
}

}  // namespace game
