#include "content/Battlefield.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "game/units/NPCProjectileBullet.h"

namespace game {

using namespace engine;

namespace {

// Props are placed by a fixed generator of their own, so a battlefield looks the same every run
// and building one never moves the battle's random sequence.
class PropRandom {
public:
    explicit PropRandom(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Unit() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
    uint32_t state_;
};

// A square texture of `base` with per-pixel grain and larger blotches, for asphalt, grass,
// gravel and concrete. `seams` > 0 draws darker lines every `seams` pixels (concrete slabs).
std::shared_ptr<Texture> GrainTexture(const Color& base, float grain, float blotch, uint32_t seed,
                                      int seams = 0) {
    constexpr int kSize = 64;
    PropRandom rnd(seed);
    float coarse[9][9];
    for (auto& row : coarse)
        for (float& v : row) v = rnd.Range(-1.0f, 1.0f);
    std::vector<uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Blotches: bilinear value noise on an 8 x 8 lattice that wraps, so tiles meet.
            const float fx = x / 8.0f, fy = y / 8.0f;
            const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
            const float tx = fx - ix, ty = fy - iy;
            auto at = [&](int i, int j) { return coarse[j % 8][i % 8]; };
            const float b = (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) +
                            (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
            float k = 1.0f + blotch * b + grain * rnd.Range(-1.0f, 1.0f);
            if (seams > 0 && (x % seams == 0 || y % seams == 0)) k *= 0.72f;
            uint8_t* p = &px[(y * kSize + x) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(base.r * k, 0.0f, 1.0f) * 255.0f);
            p[1] = static_cast<uint8_t>(std::clamp(base.g * k, 0.0f, 1.0f) * 255.0f);
            p[2] = static_cast<uint8_t>(std::clamp(base.b * k, 0.0f, 1.0f) * 255.0f);
            p[3] = 255;
        }
    auto tex = std::make_shared<Texture>(kSize, kSize, std::move(px));
    tex->name = "Grain";
    return tex;
}

// A building face: rows of lit or dark windows on a wall colour, one texture per battlefield.
std::shared_ptr<Texture> WindowTexture(const Color& wall, uint32_t seed) {
    constexpr int kSize = 32;
    PropRandom rnd(seed);
    std::vector<uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool window = (x % 8) >= 2 && (x % 8) <= 5 && (y % 8) >= 2 && (y % 8) <= 6;
            Color c = wall;
            if (window) {
                const bool lit = ((x / 8) * 7 + (y / 8) * 13 + static_cast<int>(seed)) % 5 == 0;
                c = lit ? Color{0.95f, 0.86f, 0.55f, 1.0f} : Color{0.16f, 0.20f, 0.26f, 1.0f};
            }
            const float k = 1.0f + 0.05f * rnd.Range(-1.0f, 1.0f);
            uint8_t* p = &px[(y * kSize + x) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(c.r * k, 0.0f, 1.0f) * 255.0f);
            p[1] = static_cast<uint8_t>(std::clamp(c.g * k, 0.0f, 1.0f) * 255.0f);
            p[2] = static_cast<uint8_t>(std::clamp(c.b * k, 0.0f, 1.0f) * 255.0f);
            p[3] = 255;
        }
    auto tex = std::make_shared<Texture>(kSize, kSize, std::move(px));
    tex->name = "Windows";
    tex->filterMode = FilterMode::Point;
    return tex;
}

// Plain materials are shared by name and colour, so the many cars, lamps and containers of a
// field draw in a handful of instanced batches instead of one batch per prop. Kept for the
// process: a few dozen small records.
std::shared_ptr<Material> Mat(const Color& c, const char* name) {
    static std::map<std::tuple<std::string, float, float, float, float>, std::shared_ptr<Material>>
        cache;
    auto& slot = cache[{name, c.r, c.g, c.b, c.a}];
    if (!slot) slot = Material::Create(c, name);
    return slot;
}

std::shared_ptr<Material> TexturedMat(std::shared_ptr<Texture> tex, Vector2 repeats,
                                      const char* name) {
    auto m = Material::Create(Color{1, 1, 1, 1}, name);
    m->mainTexture = std::move(tex);
    m->textureScale = repeats;
    return m;
}

// What a battlefield is made of: the data both the builder and the obstacle list come from.
struct Visual {
    const char* name;
    PrimitiveType shape;
    std::shared_ptr<Material> material;
    Vector3 position;  // local to its prop
    Vector3 scale;
    Vector3 euler{0.0f};
};

struct Prop {
    std::string name;
    Vector3 position{0.0f};  // on the ground
    float yaw = 0.0f;
    bool solid = false;
    Vector3 footprint{1.0f};  // full size of the solid box (its base sits on the ground)
    std::vector<Visual> visuals;
    bool stopsShots = true;  // solid props only: tagged as an obstacle for projectiles
};

struct Atmosphere {
    Color ambient;
    Color sunColor;
    float sunIntensity;
    Vector3 sunEuler;
    Color fog;
    float fogStart, fogEnd;
    Color skyTop, skyHorizon;
};

struct Layout {
    std::shared_ptr<Material> ground;
    std::vector<Prop> props;
    Atmosphere air;
};

// Height of the cover in the middle of the lane: units walk around it, and shots (which cross
// the middle at 0.6 to 0.8 units) fly over it.
constexpr float kLowCoverHeight = 0.6f;
// The walkable, solid ground: 100 x 120 units round the origin.
constexpr float kGroundHalfWidth = 50.0f;
constexpr float kGroundHalfLength = 60.0f;

// --- shared prop recipes -------------------------------------------------------------------

Prop Car(const std::string& name, Vector3 at, float yaw, const Color& body, const Color& trim) {
    const auto paint = Mat(body, "CarPaint");
    const auto glass = Mat(Color{0.18f, 0.24f, 0.30f, 1.0f}, "CarGlass");
    const auto tyre = Mat(Color{0.08f, 0.08f, 0.09f, 1.0f}, "Tyre");
    const auto stripe = Mat(trim, "CarTrim");
    Prop p{name, at, yaw, true, {1.9f, 1.5f, 4.3f}, {}};
    p.visuals = {{"Body", PrimitiveType::Cube, paint, {0, 0.65f, 0}, {1.8f, 0.7f, 4.2f}},
                 {"Cabin", PrimitiveType::Cube, glass, {0, 1.25f, -0.2f}, {1.6f, 0.55f, 2.2f}},
                 {"Roof", PrimitiveType::Cube, paint, {0, 1.55f, -0.2f}, {1.62f, 0.08f, 2.0f}},
                 {"Trim", PrimitiveType::Cube, stripe, {0, 0.75f, 0}, {1.82f, 0.12f, 4.22f}}};
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? 0.85f : -0.85f, z = i < 2 ? 1.35f : -1.35f;
        p.visuals.push_back({"Wheel",
                             PrimitiveType::Cylinder,
                             tyre,
                             {x, 0.35f, z},
                             {0.7f, 0.12f, 0.7f},
                             {0, 0, 90}});
    }
    return p;
}

Prop Lamppost(const std::string& name, Vector3 at, float facing) {
    const auto metal = Mat(Color{0.20f, 0.22f, 0.24f, 1.0f}, "LampMetal");
    auto bulb = Mat(Color{1.0f, 0.93f, 0.70f, 1.0f}, "LampBulb");
    bulb->unlit = true;
    Prop p{name, at, facing, true, {0.45f, 4.0f, 0.45f}, {}};
    p.visuals = {{"Pole", PrimitiveType::Cylinder, metal, {0, 2.0f, 0}, {0.18f, 2.0f, 0.18f}},
                 {"Arm", PrimitiveType::Cube, metal, {0, 4.0f, 0.6f}, {0.1f, 0.1f, 1.3f}},
                 {"Lamp", PrimitiveType::Cube, bulb, {0, 3.9f, 1.2f}, {0.35f, 0.15f, 0.5f}}};
    return p;
}

Prop Tree(const std::string& name, Vector3 at, float height, PropRandom& rnd) {
    const auto bark = Mat(Color{0.36f, 0.25f, 0.16f, 1.0f}, "Bark");
    const float g = rnd.Range(0.85f, 1.1f);
    const auto leaves = Mat(Color{0.22f * g, 0.45f * g, 0.18f * g, 1.0f}, "Leaves");
    const float crown = height * 0.55f;
    Prop p{name, at, rnd.Range(0.0f, 360.0f), true, {0.8f, height, 0.8f}, {}};
    p.visuals = {
        {"Trunk",
         PrimitiveType::Cylinder,
         bark,
         {0, height * 0.3f, 0},
         {0.45f, height * 0.3f, 0.45f}},
        {"Crown", PrimitiveType::Sphere, leaves, {0, height * 0.7f, 0}, {crown, crown, crown}},
        {"Crown2",
         PrimitiveType::Sphere,
         leaves,
         {crown * 0.3f, height * 0.85f, -crown * 0.2f},
         {crown * 0.7f, crown * 0.7f, crown * 0.7f}}};
    return p;
}

Prop Building(const std::string& name, Vector3 at, Vector3 size, const Color& wall,
              const Color& awning, const std::shared_ptr<Texture>& windows, float facingX) {
    auto face = TexturedMat(windows, {std::max(1.0f, size.z / 4.0f), std::max(1.0f, size.y / 4.0f)},
                            "Facade");
    face->color = wall;
    const auto plain = Mat(wall, "Wall");
    const auto shade = Mat(awning, "Awning");
    const auto glass = Mat(Color{0.30f, 0.42f, 0.50f, 1.0f}, "ShopWindow");
    const auto roof = Mat(Color{wall.r * 0.6f, wall.g * 0.6f, wall.b * 0.6f, 1.0f}, "Roof");
    // The shop front faces the street: toward -x for buildings on the +x side.
    const float fx = -facingX * (size.x * 0.5f + 0.02f);
    Prop p{name, at, 0.0f, true, size, {}};
    p.visuals = {
        {"Block", PrimitiveType::Cube, plain, {0, size.y * 0.5f, 0}, size},
        {"Facade",
         PrimitiveType::Quad,
         face,
         {fx, size.y * 0.5f + 1.6f, 0},
         {size.z * 0.96f, size.y - 3.4f, 1},
         {0, facingX > 0 ? 90.0f : -90.0f, 0}},
        {"ShopWindow", PrimitiveType::Cube, glass, {fx, 1.3f, 0}, {0.05f, 1.8f, size.z * 0.7f}},
        {"Awning",
         PrimitiveType::Cube,
         shade,
         {fx - facingX * 0.6f, 2.6f, 0},
         {1.2f, 0.12f, size.z * 0.8f},
         {0, 0, facingX * 12.0f}},
        {"RoofEdge",
         PrimitiveType::Cube,
         roof,
         {0, size.y + 0.15f, 0},
         {size.x + 0.3f, 0.3f, size.z + 0.3f}}};
    return p;
}

Prop Container(const std::string& name, Vector3 at, float yaw, const Color& c, int stack) {
    const auto paint = Mat(c, "ContainerPaint");
    const auto ribs = Mat(Color{c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, 1.0f}, "ContainerRibs");
    const float h = 2.6f;
    Prop p{name, at, yaw, true, {2.5f, h * stack, 6.1f}, {}};
    for (int s = 0; s < stack; ++s) {
        const float y = h * (s + 0.5f);
        const auto& m = s % 2 ? ribs : paint;
        p.visuals.push_back({"Box", PrimitiveType::Cube, m, {0, y, 0}, {2.44f, h - 0.04f, 6.06f}});
        for (int r = -2; r <= 2; ++r)
            p.visuals.push_back({"Rib",
                                 PrimitiveType::Cube,
                                 s % 2 ? paint : ribs,
                                 {0, y, r * 1.2f},
                                 {2.5f, h - 0.3f, 0.12f}});
    }
    return p;
}

// Low cover for the middle of the lane: a concrete road barrier, below the muzzles so the armies
// shoot over what they have to walk around.
Prop Barrier(const std::string& name, Vector3 at, float yaw, float length,
             const std::shared_ptr<Material>& m, const std::shared_ptr<Material>& stripe) {
    Prop p{name, at, yaw, true, {0.7f, kLowCoverHeight, length}, {}, false};
    p.visuals = {{"Base", PrimitiveType::Cube, m, {0, 0.15f, 0}, {0.7f, 0.3f, length}},
                 {"Top", PrimitiveType::Cube, m, {0, 0.45f, 0}, {0.35f, 0.3f, length}},
                 {"Stripe", PrimitiveType::Cube, stripe, {0, 0.42f, 0}, {0.37f, 0.08f, length}}};
    return p;
}

Prop Bench(const std::string& name, Vector3 at, float yaw) {
    const auto wood = Mat(Color{0.55f, 0.36f, 0.20f, 1.0f}, "BenchWood");
    const auto iron = Mat(Color{0.15f, 0.15f, 0.16f, 1.0f}, "BenchIron");
    Prop p{name, at, yaw, true, {2.0f, 1.0f, 0.8f}, {}};
    p.visuals = {{"Seat", PrimitiveType::Cube, wood, {0, 0.5f, 0}, {1.9f, 0.08f, 0.6f}},
                 {"Back", PrimitiveType::Cube, wood, {0, 0.85f, -0.28f}, {1.9f, 0.45f, 0.06f}},
                 {"LegL", PrimitiveType::Cube, iron, {-0.8f, 0.25f, 0}, {0.08f, 0.5f, 0.6f}},
                 {"LegR", PrimitiveType::Cube, iron, {0.8f, 0.25f, 0}, {0.08f, 0.5f, 0.6f}}};
    return p;
}

// A flat marking or path on the ground: drawn only, never solid.
Prop Decal(const std::string& name, Vector3 at, float yaw, Vector2 size,
           const std::shared_ptr<Material>& m, float lift = 0.02f) {
    Prop p{name, at, yaw, false, {1, 1, 1}, {}};
    p.visuals = {{"Mark", PrimitiveType::Cube, m, {0, lift * 0.5f, 0}, {size.x, lift, size.y}}};
    return p;
}

// --- the three battlefields ----------------------------------------------------------------

Layout Street() {
    Layout l;
    l.ground = TexturedMat(GrainTexture(Color{0.25f, 0.25f, 0.27f, 1.0f}, 0.10f, 0.12f, 11),
                           {20, 25}, "Asphalt");
    l.air = {Color{0.46f, 0.44f, 0.46f, 1},
             Color{1.0f, 0.88f, 0.70f, 1},
             1.05f,
             {42.0f, -35.0f, 0.0f},
             Color{0.76f, 0.72f, 0.70f, 1},
             45.0f,
             150.0f,
             Color{0.30f, 0.45f, 0.72f, 1},
             Color{0.93f, 0.80f, 0.66f, 1}};
    auto paint = Mat(Color{0.92f, 0.92f, 0.88f, 1}, "LaneMark");
    auto yellow = Mat(Color{0.92f, 0.78f, 0.20f, 1}, "KerbLine");
    auto kerb = TexturedMat(GrainTexture(Color{0.62f, 0.61f, 0.58f, 1}, 0.06f, 0.05f, 12, 16),
                            {2, 24}, "Pavement");
    // Dashed centre line and solid edge lines along the street (the armies' axis).
    for (float z = -44.0f; z <= 44.0f; z += 6.0f)
        l.props.push_back(Decal("LaneMark", {0, 0, z}, 0, {0.25f, 3.0f}, paint));
    for (float x : {-15.5f, 15.5f})
        l.props.push_back(Decal("EdgeLine", {x, 0, 0}, 0, {0.2f, 96.0f}, yellow));
    // Zebra crossings at both ends of the field.
    for (float z : {-40.0f, 40.0f})
        for (float x = -13.5f; x <= 13.6f; x += 1.8f)
            l.props.push_back(Decal("Crossing", {x, 0, z}, 0, {0.9f, 3.0f}, paint));
    for (float side : {-1.0f, 1.0f}) {
        l.props.push_back(Decal("Pavement", {side * 21.0f, 0, 0}, 0, {4.0f, 100.0f}, kerb, 0.15f));
        for (float z = -42.0f; z <= 42.0f; z += 12.0f)
            l.props.push_back(
                Lamppost("Lamppost", {side * 19.6f, 0.15f, z}, side > 0 ? -90.0f : 90.0f));
    }
    // Shopfronts along both pavements.
    const Color walls[] = {{0.72f, 0.58f, 0.46f, 1},
                           {0.55f, 0.50f, 0.52f, 1},
                           {0.80f, 0.74f, 0.62f, 1},
                           {0.48f, 0.36f, 0.30f, 1},
                           {0.60f, 0.64f, 0.66f, 1}};
    const Color awnings[] = {{0.70f, 0.15f, 0.14f, 1},
                             {0.14f, 0.36f, 0.62f, 1},
                             {0.18f, 0.50f, 0.26f, 1},
                             {0.82f, 0.60f, 0.16f, 1}};
    const auto windows = WindowTexture(Color{1, 1, 1, 1}, 5);
    PropRandom rnd(21);
    int n = 0;
    for (float side : {-1.0f, 1.0f})
        for (float z = -45.0f; z < 45.0f; z += 10.0f, ++n) {
            const float h = rnd.Range(7.0f, 15.0f);
            l.props.push_back(Building("Shopfront", {side * 27.0f, 0, z + 5.0f}, {8.0f, h, 9.6f},
                                       walls[n % 5], awnings[n % 4], windows, side));
        }
    // Parked cars along the kerbs, and two wrecked cars in the middle of the street as cover.
    const Color carColours[] = {{0.70f, 0.12f, 0.10f, 1},
                                {0.85f, 0.85f, 0.82f, 1},
                                {0.15f, 0.20f, 0.35f, 1},
                                {0.10f, 0.10f, 0.11f, 1},
                                {0.55f, 0.58f, 0.20f, 1}};
    n = 0;
    for (float side : {-1.0f, 1.0f})
        for (float z = -38.0f; z <= 38.0f; z += 11.0f, ++n)
            l.props.push_back(Car("ParkedCar", {side * 17.6f, 0, z + rnd.Range(-1.5f, 1.5f)}, 0,
                                  carColours[n % 5], Color{0.8f, 0.8f, 0.8f, 1}));
    // A police roadblock across the middle: barriers with gaps the armies pour through.
    const auto concrete = Mat(Color{0.74f, 0.73f, 0.70f, 1}, "Barrier");
    const auto red = Mat(Color{0.78f, 0.16f, 0.12f, 1}, "BarrierStripe");
    for (float x : {-11.0f, -4.0f, 4.0f, 11.0f})
        l.props.push_back(
            Barrier("Barrier", {x, 0, x < 0 ? 0.6f : -0.6f}, 90.0f + x, 4.0f, concrete, red));
    return l;
}

Layout Park() {
    Layout l;
    l.ground = TexturedMat(GrainTexture(Color{0.33f, 0.52f, 0.25f, 1}, 0.12f, 0.18f, 31), {24, 30},
                           "Grass");
    l.air = {Color{0.48f, 0.52f, 0.52f, 1},
             Color{1.0f, 0.97f, 0.90f, 1},
             1.1f,
             {55.0f, 20.0f, 0.0f},
             Color{0.72f, 0.80f, 0.86f, 1},
             55.0f,
             170.0f,
             Color{0.24f, 0.46f, 0.82f, 1},
             Color{0.78f, 0.86f, 0.92f, 1}};
    auto gravel = TexturedMat(GrainTexture(Color{0.72f, 0.64f, 0.50f, 1}, 0.15f, 0.08f, 32),
                              {3, 30}, "Gravel");
    auto gravelRing = TexturedMat(GrainTexture(Color{0.72f, 0.64f, 0.50f, 1}, 0.15f, 0.08f, 33),
                                  {6, 6}, "GravelSquare");
    // A path along the field and a square around the fountain.
    l.props.push_back(Decal("Path", {0, 0, 0}, 0, {4.0f, 100.0f}, gravel));
    l.props.push_back(Decal("PathCross", {0, 0, 0}, 90.0f, {3.0f, 60.0f}, gravel));
    l.props.push_back(Decal("Square", {0, 0, 0}, 45.0f, {9.0f, 9.0f}, gravelRing, 0.03f));
    // The fountain in the middle: the cover both armies must go round.
    const auto stone = Mat(Color{0.70f, 0.68f, 0.64f, 1}, "FountainStone");
    auto water = Mat(Color{0.30f, 0.55f, 0.75f, 1}, "FountainWater");
    // Low cover like the rest of the middle: shots fly over the basin (and past the thin
    // column).
    Prop fountain{"Fountain", {0, 0, 0}, 0, true, {5.2f, kLowCoverHeight, 5.2f}, {}, false};
    fountain.visuals = {
        {"Basin", PrimitiveType::Cylinder, stone, {0, 0.3f, 0}, {5.2f, 0.3f, 5.2f}},
        {"Water", PrimitiveType::Cylinder, water, {0, 0.52f, 0}, {4.7f, 0.05f, 4.7f}},
        {"Column", PrimitiveType::Cylinder, stone, {0, 1.3f, 0}, {0.6f, 1.0f, 0.6f}},
        {"Bowl", PrimitiveType::Cylinder, stone, {0, 2.2f, 0}, {1.8f, 0.12f, 1.8f}}};
    l.props.push_back(std::move(fountain));
    // Hedges flanking the fountain as more cover.
    const auto hedge = Mat(Color{0.18f, 0.38f, 0.16f, 1}, "Hedge");
    for (float x : {-10.0f, 10.0f}) {
        Prop h{"Hedge", {x, 0, 0}, 0, true, {5.0f, kLowCoverHeight, 1.2f}, {}, false};
        h.visuals = {{"Hedge", PrimitiveType::Cube, hedge, {0, 0.3f, 0}, {5.0f, 0.6f, 1.2f}}};
        l.props.push_back(std::move(h));
    }
    PropRandom rnd(41);
    for (float side : {-1.0f, 1.0f}) {
        for (float z = -44.0f; z <= 44.0f; z += 7.0f) {
            const float x = side * rnd.Range(19.0f, 24.0f);
            l.props.push_back(
                Tree("Tree", {x, 0, z + rnd.Range(-2.0f, 2.0f)}, rnd.Range(5.0f, 8.0f), rnd));
            l.props.push_back(Tree("Tree", {side * rnd.Range(27.0f, 34.0f), 0, z + 3.5f},
                                   rnd.Range(6.0f, 9.0f), rnd));
        }
        for (float z = -30.0f; z <= 30.0f; z += 15.0f)
            l.props.push_back(Bench("Bench", {side * 17.5f, 0, z}, side > 0 ? -90.0f : 90.0f));
        l.props.push_back(
            Lamppost("Lamppost", {side * 17.5f, 0, -37.5f}, side > 0 ? -90.0f : 90.0f));
        l.props.push_back(
            Lamppost("Lamppost", {side * 17.5f, 0, 37.5f}, side > 0 ? -90.0f : 90.0f));
    }
    return l;
}

Layout Docks() {
    Layout l;
    l.ground = TexturedMat(GrainTexture(Color{0.58f, 0.58f, 0.56f, 1}, 0.06f, 0.10f, 51, 16),
                           {16, 20}, "Concrete");
    l.air = {Color{0.50f, 0.52f, 0.58f, 1},
             Color{0.86f, 0.90f, 1.0f, 1},
             0.85f,
             {35.0f, 60.0f, 0.0f},
             Color{0.62f, 0.66f, 0.72f, 1},
             45.0f,
             150.0f,
             Color{0.42f, 0.50f, 0.62f, 1},
             Color{0.70f, 0.74f, 0.80f, 1}};
    auto yellow = Mat(Color{0.90f, 0.74f, 0.12f, 1}, "SafetyLine");
    for (float x : {-16.5f, 16.5f})
        l.props.push_back(Decal("SafetyLine", {x, 0, 0}, 0, {0.3f, 96.0f}, yellow));
    // Water beyond the quay on the +x side.
    auto water = Mat(Color{0.12f, 0.28f, 0.40f, 1}, "Harbour");
    Prop sea{"Water", {44.0f, 0, 0}, 0, false, {1, 1, 1}, {}};
    sea.visuals = {{"Water", PrimitiveType::Cube, water, {0, -0.6f, 0}, {24.0f, 0.1f, 110.0f}}};
    l.props.push_back(std::move(sea));
    const auto quayEdge = Mat(Color{0.40f, 0.40f, 0.40f, 1}, "QuayEdge");
    l.props.push_back(Decal("QuayEdge", {31.8f, 0, 0}, 0, {0.6f, 110.0f}, quayEdge, 0.25f));
    const auto iron = Mat(Color{0.18f, 0.18f, 0.19f, 1}, "Bollard");
    for (float z = -45.0f; z <= 45.0f; z += 9.0f) {
        Prop b{"Bollard", {30.8f, 0, z}, 0, true, {0.6f, 0.8f, 0.6f}, {}};
        b.visuals = {{"Bollard", PrimitiveType::Cylinder, iron, {0, 0.4f, 0}, {0.5f, 0.4f, 0.5f}}};
        l.props.push_back(std::move(b));
    }
    // Container stacks on the land side, and two single containers in the middle as cover.
    const Color paint[] = {{0.72f, 0.20f, 0.12f, 1},
                           {0.12f, 0.35f, 0.62f, 1},
                           {0.20f, 0.52f, 0.30f, 1},
                           {0.85f, 0.62f, 0.12f, 1},
                           {0.55f, 0.55f, 0.58f, 1}};
    PropRandom rnd(61);
    int n = 0;
    for (float x : {-21.0f, -24.5f, -28.0f})
        for (float z = -42.0f; z <= 42.0f; z += 7.0f, ++n)
            if (rnd.Unit() > 0.15f)
                l.props.push_back(Container("Container", {x, 0, z}, 0, paint[n % 5],
                                            1 + static_cast<int>(rnd.Unit() * 3.0f)));
    // In the middle: rows of low pallets of goods waiting for a container.
    const auto wood = Mat(Color{0.62f, 0.48f, 0.30f, 1}, "Pallet");
    const auto wrap = Mat(Color{0.80f, 0.82f, 0.84f, 1}, "Wrapped");
    for (float x : {-10.0f, -3.5f, 3.5f, 10.0f}) {
        Prop p{"Pallets", {x, 0, 0}, 0, true, {3.6f, kLowCoverHeight, 1.3f}, {}, false};
        for (float dx : {-1.2f, 0.0f, 1.2f}) {
            p.visuals.push_back(
                {"Pallet", PrimitiveType::Cube, wood, {dx, 0.08f, 0}, {1.1f, 0.16f, 1.2f}});
            p.visuals.push_back(
                {"Goods", PrimitiveType::Cube, wrap, {dx, 0.37f, 0}, {1.0f, 0.42f, 1.1f}});
        }
        l.props.push_back(std::move(p));
    }
    // A gantry crane over the quay: its legs stand beyond the lane, its beam overhead.
    const auto crane = Mat(Color{0.86f, 0.56f, 0.10f, 1}, "Crane");
    for (float z : {-18.0f, 18.0f}) {
        for (float x : {22.0f, 30.0f}) {
            Prop leg{"CraneLeg", {x, 0, z}, 0, true, {1.2f, 16.0f, 1.2f}, {}};
            leg.visuals = {{"Leg", PrimitiveType::Cube, crane, {0, 8.0f, 0}, {1.0f, 16.0f, 1.0f}}};
            l.props.push_back(std::move(leg));
        }
        Prop top{"CraneBeam", {26.0f, 0, z}, 0, false, {1, 1, 1}, {}};
        top.visuals = {{"Beam", PrimitiveType::Cube, crane, {0, 16.5f, 0}, {9.2f, 1.0f, 1.4f}},
                       {"Boom", PrimitiveType::Cube, crane, {8.0f, 17.2f, 0}, {22.0f, 0.6f, 1.0f}},
                       {"Cab",
                        PrimitiveType::Cube,
                        Mat(Color{0.85f, 0.85f, 0.80f, 1}, "Cab"),
                        {1.5f, 15.3f, 0},
                        {2.0f, 1.4f, 1.6f}}};
        l.props.push_back(std::move(top));
    }
    return l;
}

Layout LayoutOf(BattlefieldKind kind) {
    switch (kind) {
        case BattlefieldKind::Street:
            return Street();
        case BattlefieldKind::Park:
            return Park();
        case BattlefieldKind::Docks:
            return Docks();
    }
    return Street();
}

Vector3 FootprintCenter(const Prop& p) {
    return p.position + Vector3(0.0f, p.footprint.y * 0.5f, 0.0f);
}

std::vector<BattlefieldObstacle> ObstaclesOf(const Layout& l) {
    std::vector<BattlefieldObstacle> out;
    for (const Prop& p : l.props)
        if (p.solid) out.push_back({p.name, FootprintCenter(p), p.footprint, p.yaw});
    return out;
}

void ApplyAtmosphere(const Atmosphere& a) {
    RenderSettings::ambientLight = a.ambient;
    RenderSettings::ambientIntensity = 1.0f;
    RenderSettings::fog = true;
    RenderSettings::fogColor = a.fog;
    RenderSettings::fogStartDistance = a.fogStart;
    RenderSettings::fogEndDistance = a.fogEnd;
    RenderSettings::skyGradient = true;
    RenderSettings::skyTopColor = a.skyTop;
    RenderSettings::skyHorizonColor = a.skyHorizon;
    // Below the horizon the sky meets the fog, so the far edge of the ground melts into it.
    RenderSettings::skyGroundColor = a.fog;
}

void BuildProp(const Prop& p, Transform* parent) {
    GameObject* root = GameObject::Create(p.name, parent);
    root->SetLayer(Layers::kGround);
    root->transform()->SetLocalPosition(p.position);
    root->transform()->SetLocalEulerAngles({0.0f, p.yaw, 0.0f});
    for (const Visual& v : p.visuals) {
        GameObject* part = GameObject::Create(v.name, root->transform());
        part->SetLayer(Layers::kGround);
        part->transform()->SetLocalPosition(v.position);
        part->transform()->SetLocalEulerAngles(v.euler);
        part->transform()->SetLocalScale(v.scale);
        part->AddComponent<MeshFilter>(v.shape);
        auto* r = part->AddComponent<MeshRenderer>(v.material);
        // Flat markings neither cast nor need to cast shadows.
        if (!p.solid) r->castShadows = false;
    }
    if (!p.solid) return;
    if (p.stopsShots) root->tag = NPCProjectileBullet::kObstacleTag;
    auto* box = root->AddComponent<BoxCollider>();
    box->SetCenter({0.0f, p.footprint.y * 0.5f, 0.0f});
    box->SetSize(p.footprint);
    auto* cut = root->AddComponent<NavMeshSource>();
    cut->area = NavMeshArea::NotWalkable;
    cut->useBox = true;
    cut->boxCenter = {0.0f, p.footprint.y * 0.5f, 0.0f};
    cut->boxSize = p.footprint;
}

}  // namespace

std::optional<BattlefieldKind> BattlefieldFromName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (BattlefieldKind k : AllBattlefields()) {
        std::string n = BattlefieldName(k);
        for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (n == lower) return k;
    }
    return std::nullopt;
}

const char* BattlefieldName(BattlefieldKind kind) {
    switch (kind) {
        case BattlefieldKind::Street:
            return "Street";
        case BattlefieldKind::Park:
            return "Park";
        case BattlefieldKind::Docks:
            return "Docks";
    }
    return "Street";
}

std::vector<BattlefieldKind> AllBattlefields() {
    return {BattlefieldKind::Street, BattlefieldKind::Park, BattlefieldKind::Docks};
}

const std::vector<BattlefieldObstacle>& BattlefieldObstacles(BattlefieldKind kind) {
    // Built once per kind: the layout is pure data, and a checker asks for every cell.
    static const std::vector<BattlefieldObstacle> lists[] = {
        ObstaclesOf(Street()), ObstaclesOf(Park()), ObstaclesOf(Docks())};
    return lists[static_cast<int>(kind)];
}

bool BattlefieldBlocks(BattlefieldKind kind, const Vector3& point, float clearance) {
    return BattlefieldObstacleAt(kind, point, clearance) != nullptr;
}

bool BattlefieldHasGround(const Vector3& point) {
    return std::abs(point.x) <= kGroundHalfWidth && std::abs(point.z) <= kGroundHalfLength;
}

const BattlefieldObstacle* BattlefieldObstacleAt(BattlefieldKind kind, const Vector3& point,
                                                 float clearance) {
    for (const BattlefieldObstacle& o : BattlefieldObstacles(kind)) {
        // Into the box's own frame (turned about +y), then a rectangle-circle test.
        const float rad = glm::radians(o.yaw);
        const float dx = point.x - o.center.x, dz = point.z - o.center.z;
        const float lx = std::cos(rad) * dx - std::sin(rad) * dz;
        const float lz = std::sin(rad) * dx + std::cos(rad) * dz;
        const float qx = std::max(std::abs(lx) - o.size.x * 0.5f, 0.0f);
        const float qz = std::max(std::abs(lz) - o.size.z * 0.5f, 0.0f);
        if (qx * qx + qz * qz < clearance * clearance || (qx == 0.0f && qz == 0.0f)) return &o;
    }
    return nullptr;
}

GameObject* BuildBattlefield(BattlefieldKind kind) {
    const Layout l = LayoutOf(kind);
    GameObject* env = GameObject::Create(kEnvironmentName);
    env->SetLayer(Layers::kGround);
    ApplyAtmosphere(l.air);

    GameObject* sun = GameObject::Create("Directional Light", env->transform());
    sun->transform()->SetEulerAngles(l.air.sunEuler);
    auto* light = sun->AddComponent<Light>();
    light->color = l.air.sunColor;
    light->intensity = l.air.sunIntensity;

    // The ground: walkable and solid over 100 x 120 units (ragdolls, wrecks and bombs land on
    // it); drawn three times as wide and long so its edge lies in the fog.
    GameObject* ground = GameObject::Create("Ground", env->transform());
    ground->SetLayer(Layers::kGround);
    ground->transform()->SetLocalScale({10.0f, 1.0f, 12.0f});
    GameObject* surface = GameObject::Create("Surface", ground->transform());
    surface->SetLayer(Layers::kGround);
    surface->transform()->SetLocalScale({3.0f, 1.0f, 3.0f});
    surface->AddComponent<MeshFilter>(PrimitiveType::Plane);
    auto groundMat = l.ground->Clone();
    groundMat->textureScale *= 3.0f;
    surface->AddComponent<MeshRenderer>(groundMat)->castShadows = false;
    auto* floor = ground->AddComponent<BoxCollider>();
    floor->SetCenter({0.0f, -0.05f, 0.0f});
    floor->SetSize({10.0f, 0.1f, 10.0f});  // scaled to 2 kGroundHalfWidth x 2 kGroundHalfLength
    auto* walkable = ground->AddComponent<NavMeshSource>();
    walkable->useBox = true;
    walkable->boxCenter = {0.0f, -0.05f, 0.0f};
    walkable->boxSize = {10.0f, 0.1f, 10.0f};

    GameObject* props = GameObject::Create("Props", env->transform());
    props->SetLayer(Layers::kGround);
    for (const Prop& p : l.props) BuildProp(p, props->transform());
    return env;
}

}  // namespace game
