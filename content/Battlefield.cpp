#include "content/Battlefield.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "content/BattlefieldLayout.h"
#include "engine/core/Debug.h"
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

// The ground and window textures are grained by a fixed generator of their own, so a battlefield
// looks the same every run and building one never moves the battle's random sequence.
class PropRandom {
public:
    // The multiplication spreads small neighbouring seeds, such as 11 and 12, far apart in the
    // 32-bit range, and the added 1 makes seed 0 start from state 1. Unsigned arithmetic wraps by
    // definition, so overflow is harmless here and in Unit.
    explicit PropRandom(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Unit() {
        state_ = state_ * 1664525u + 1013904223u;
        // The shift drops the low 8 bits, the least random ones of such a generator, and leaves
        // 24, which a float holds exactly. The largest result is (2^24 - 1) / 2^24, so 1.0 never
        // comes out; the container stacks in Docks rely on that.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }
    // Takes exactly one draw, so adding or removing a call shifts every later value of the same
    // generator and with it the props placed after it.
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
    // Passing the generator by value would copy this state and replay the same draws, which is why
    // Tree takes it by reference.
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
            // One lattice cell covers 8 pixels, so ix and iy run from 0 to 7 and tx and ty are the
            // position inside the cell.
            const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
            const float tx = fx - ix, ty = fy - iy;
            // The modulo makes the right and bottom edges blend back into the first column and
            // row. At x = 60, fx is 7.5, so the pixel mixes half of column 7 with half of column
            // 0.
            auto at = [&](int i, int j) { return coarse[j % 8][i % 8]; };
            const float b = (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) +
                            (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
            // One factor scales all three channels, so the noise changes brightness and not hue.
            // With blotch 0.12 and grain 0.10 it stays between 0.78 and 1.22.
            float k = 1.0f + blotch * b + grain * rnd.Range(-1.0f, 1.0f);
            // A seam spacing should divide 64, or the lines would be unevenly spaced where the
            // texture repeats: 16 gives lines at pixels 0, 16, 32 and 48.
            if (seams > 0 && (x % seams == 0 || y % seams == 0)) k *= 0.72f;
            uint8_t* p = &px[(y * kSize + x) * 4];
            // The clamp has to come before the cast: a factor above 1 can push a bright base past
            // 255, and converting a float that does not fit a byte is undefined.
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
            // Each 8 x 8 pixel cell holds one window 4 pixels wide and 5 high, with wall all round
            // it, so the 32-pixel texture shows 4 x 4 windows and repeats without cutting one.
            const bool window = (x % 8) >= 2 && (x % 8) <= 5 && (y % 8) >= 2 && (y % 8) <= 6;
            Color c = wall;
            if (window) {
                // The choice depends on the window's column and row and not on the generator, so
                // all pixels of one window agree. With seed 5 the sum is divisible by 5 only where
                // column equals row, which lights the four windows on the diagonal.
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
    // Point filtering keeps the window edges hard, where smoothing would blur shapes only a few
    // pixels wide.
    tex->filterMode = FilterMode::Point;
    return tex;
}

// Plain materials are shared by name and colour, so the many cars, lamps and containers of a
// field draw in a handful of instanced batches instead of one batch per prop. Kept for the
// process: a few dozen small records.
std::shared_ptr<Material> Mat(const Color& c, const char* name) {
    static std::map<std::tuple<std::string, float, float, float, float>, std::shared_ptr<Material>>
        cache;
    // The lookup inserts an empty slot for a new key, which the next line fills. Callers share the
    // returned object, so a change to it shows on every prop with that name and colour; a material
    // that needs settings of its own must use another name or bypass the cache.
    auto& slot = cache[{name, c.r, c.g, c.b, c.a}];
    if (!slot) slot = Material::Create(c, name);
    return slot;
}

// Makes a new material on every call, unlike Mat, so the caller may change its colour or repeats
// without touching another prop. The texture itself can still be shared, and the white base colour
// leaves its colours as they are.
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
    // Shared ownership keeps a material alive for as long as a layout or a renderer still holds
    // it.
    std::shared_ptr<Material> material;
    Vector3 position;  // local to its prop
    Vector3 scale;
    // In degrees, applied within the prop before the prop's own yaw.
    Vector3 euler{0.0f};
};

// One object of the field with its parts. The recipes fill it by position in braces, so the order
// of these members is part of their contract: the two bools and the yaw would convert into each
// other with little or no complaint.
struct Prop {
    std::string name;
    Vector3 position{0.0f};  // on the ground
    float yaw = 0.0f;
    // Decides three things at once: a collider, a hole in the navigation mesh and an entry in the
    // obstacle list. A prop that is not solid is only drawn, and its footprint is ignored.
    bool solid = false;
    Vector3 footprint{1.0f};  // full size of the solid box (its base sits on the ground)
    std::vector<Visual> visuals;
    bool stopsShots = true;  // solid props only: tagged as an obstacle for projectiles
};

struct Layout {
    std::shared_ptr<Material> ground;
    std::vector<Prop> props;
    LightSpec air;
};

// Height of the cover in the middle of the lane: units walk around it, and shots (which cross
// the middle at 0.6 to 0.8 units) fly over it.
constexpr float kLowCoverHeight = 0.6f;
// The walkable, solid ground: 100 x 120 units round the origin.
constexpr float kGroundHalfWidth = 50.0f;
// BattlefieldHasGround tests against these two values, while BuildBattlefield writes the same size
// as literals (a 10 x 10 box scaled by 10 and 12), so change both places together.
constexpr float kGroundHalfLength = 60.0f;

// --- shared prop recipes -------------------------------------------------------------------

Prop Car(const std::string& name, Vector3 at, float yaw, const Color& body, const Color& trim) {
    const auto paint = Mat(body, "CarPaint");
    const auto glass = Mat(Color{0.18f, 0.24f, 0.30f, 1.0f}, "CarGlass");
    const auto tyre = Mat(Color{0.08f, 0.08f, 0.09f, 1.0f}, "Tyre");
    const auto stripe = Mat(trim, "CarTrim");
    // The box is slightly wider and longer than the drawn body and trim (4.3 against 4.22 long),
    // so units keep clear of the visible sides.
    Prop p{name, at, yaw, true, {1.9f, 1.5f, 4.3f}, {}};
    p.visuals = {{"Body", PrimitiveType::Cube, paint, {0, 0.65f, 0}, {1.8f, 0.7f, 4.2f}},
                 {"Cabin", PrimitiveType::Cube, glass, {0, 1.25f, -0.2f}, {1.6f, 0.55f, 2.2f}},
                 {"Roof", PrimitiveType::Cube, paint, {0, 1.55f, -0.2f}, {1.62f, 0.08f, 2.0f}},
                 {"Trim", PrimitiveType::Cube, stripe, {0, 0.75f, 0}, {1.82f, 0.12f, 4.22f}}};
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the side and its half picks the axle: 0 and 1 are the left and
        // right wheels at +z, 2 and 3 those at -z. The 90 degree turn lays the cylinder's axis
        // across the car, and a centre at 0.35 with a diameter of 0.7 puts the wheel on the
        // ground.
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
    // The bulb comes from the shared cache, so this marks the one material of all lamps; setting
    // it again for each lamp changes nothing.
    bulb->unlit = true;
    Prop p{name, at, facing, true, {0.45f, 4.0f, 0.45f}, {}};
    // A cylinder's y scale is half its height in these recipes: centre 2.0 and scale 2.0 make the
    // pole stand from 0 to 4.0, the height of the footprint. The arm points along local +z, so the
    // yaw decides where the lamp hangs.
    p.visuals = {{"Pole", PrimitiveType::Cylinder, metal, {0, 2.0f, 0}, {0.18f, 2.0f, 0.18f}},
                 {"Arm", PrimitiveType::Cube, metal, {0, 4.0f, 0.6f}, {0.1f, 0.1f, 1.3f}},
                 {"Lamp", PrimitiveType::Cube, bulb, {0, 3.9f, 1.2f}, {0.35f, 0.15f, 0.5f}}};
    return p;
}

Prop Tree(const std::string& name, Vector3 at, float yaw, float height, const Color& foliage) {
    const auto bark = Mat(Color{0.36f, 0.25f, 0.16f, 1.0f}, "Bark");
    const auto leaves = Mat(foliage, "Leaves");
    const float crown = height * 0.55f;
    Prop p{name, at, yaw, true, {0.8f, height, 0.8f}, {}};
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
    // The texture repeats about every 4 units with four windows in it, so windows keep roughly the
    // same size on low and high houses. The lower bound of 1 keeps a small house from showing only
    // part of the texture.
    auto face = TexturedMat(windows, {std::max(1.0f, size.z / 4.0f), std::max(1.0f, size.y / 4.0f)},
                            "Facade");
    // The window texture is drawn with a white wall, and this colour tints it, so one texture
    // serves houses of every wall colour.
    face->color = wall;
    const auto plain = Mat(wall, "Wall");
    const auto shade = Mat(awning, "Awning");
    const auto glass = Mat(Color{0.30f, 0.42f, 0.50f, 1.0f}, "ShopWindow");
    const auto roof = Mat(Color{wall.r * 0.6f, wall.g * 0.6f, wall.b * 0.6f, 1.0f}, "Roof");
    // The shop front faces the street: toward -x for buildings on the +x side.
    const float fx = -facingX * (size.x * 0.5f + 0.02f);
    Prop p{name, at, 0.0f, true, size, {}};
    // The facade starts 3.3 above the ground, over the shop window and awning, and ends 0.1 below
    // the roof: at a height of 10 it spans 3.3 to 9.9. Its height is the house's less 3.4, so a
    // house must be taller than that.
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
    // The footprint grows with the stack, so stack has to be at least 1 or the box would have no
    // height.
    Prop p{name, at, yaw, true, {2.5f, h * stack, 6.1f}, {}};
    for (int s = 0; s < stack; ++s) {
        // Centres each box in its own storey: 1.3, 3.9 and 6.5 for a stack of three. The box is
        // drawn 0.04 lower than its storey, which leaves a visible joint between containers.
        const float y = h * (s + 0.5f);
        // Box and rib colours swap on every second storey, so stacked containers can be told
        // apart.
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
    // The final false leaves out the obstacle tag but keeps the collider and the navigation hole.
    // The length runs along local z, so a barrier across the lane needs a yaw near 90.
    Prop p{name, at, yaw, true, {0.7f, kLowCoverHeight, length}, {}, false};
    // The part heights are written out and end at 0.6; they do not follow kLowCoverHeight, so a
    // new cover height needs new numbers here too.
    p.visuals = {{"Base", PrimitiveType::Cube, m, {0, 0.15f, 0}, {0.7f, 0.3f, length}},
                 {"Top", PrimitiveType::Cube, m, {0, 0.45f, 0}, {0.35f, 0.3f, length}},
                 {"Stripe", PrimitiveType::Cube, stripe, {0, 0.42f, 0}, {0.37f, 0.08f, length}}};
    return p;
}

Prop Bench(const std::string& name, Vector3 at, float yaw) {
    const auto wood = Mat(Color{0.55f, 0.36f, 0.20f, 1.0f}, "BenchWood");
    const auto iron = Mat(Color{0.15f, 0.15f, 0.16f, 1.0f}, "BenchIron");
    // The seat faces local +z with the back at -z, so the yaw given must turn +z towards the lane.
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
    // Half the lift as centre puts the underside on the ground and the top at the full lift. The
    // small default height keeps a marking from flickering against the ground's surface.
    p.visuals = {{"Mark", PrimitiveType::Cube, m, {0, lift * 0.5f, 0}, {size.x, lift, size.y}}};
    return p;
}

// --- a battlefield from its data ------------------------------------------------------------

std::shared_ptr<Material> MaterialOf(const MaterialSpec& m) {
    if (m.Grainy)
        return TexturedMat(GrainTexture(m.Colour, m.Grain.Amount, m.Grain.Blotch,
                                        static_cast<uint32_t>(m.Grain.Seed), m.Grain.Seams),
                           m.Repeat, m.Name.c_str());
    auto plain = Mat(m.Colour, m.Name.c_str());
    if (m.Unlit) plain->unlit = true;
    return plain;
}

const char* DefaultPropName(PropKind kind) {
    switch (kind) {
        case PropKind::Decal:
            return "Mark";
        case PropKind::Lamppost:
            return "Lamppost";
        case PropKind::Bench:
            return "Bench";
        case PropKind::Car:
            return "Car";
        case PropKind::Building:
            return "Building";
        case PropKind::Tree:
            return "Tree";
        case PropKind::Container:
            return "Container";
        case PropKind::Barrier:
            return "Barrier";
        case PropKind::Block:
            return "Block";
    }
    return "Prop";
}

class LayoutMaker {
public:
    explicit LayoutMaker(const BattlefieldSpec& spec) : spec_(spec) {
        for (const auto& [name, m] : spec.Materials) materials_[name] = MaterialOf(m);
    }

    Layout Make() {
        Layout l;
        l.ground = MaterialOf(spec_.Ground);
        l.air = spec_.Light;
        for (const PropSpec& p : spec_.Props) {
            Vector3 at = p.At;
            for (int i = 0; i < p.Count; ++i, at += p.Step) l.props.push_back(Make(p, at));
        }
        return l;
    }

private:
    Prop Make(const PropSpec& p, const Vector3& at) {
        const std::string name = p.Name.empty() ? DefaultPropName(p.Kind) : p.Name;
        switch (p.Kind) {
            case PropKind::Decal:
                return Decal(name, at, p.Yaw, {p.Size.x, p.Size.z}, materials_[p.Material], p.Lift);
            case PropKind::Lamppost:
                return Lamppost(name, at, p.Yaw);
            case PropKind::Bench:
                return Bench(name, at, p.Yaw);
            case PropKind::Car:
                return Car(name, at, p.Yaw, p.Colour, p.Trim);
            case PropKind::Building: {
                Prop b = Building(name, at, p.Size, p.Colour, p.Trim, Windows(),
                                  static_cast<float>(p.Side));
                b.yaw = p.Yaw;
                return b;
            }
            case PropKind::Tree:
                return Tree(name, at, p.Yaw, p.Height, p.Colour);
            case PropKind::Container:
                return Container(name, at, p.Yaw, p.Colour, p.Stack);
            case PropKind::Barrier:
                return Barrier(name, at, p.Yaw, p.Length, materials_[p.Material],
                               materials_[p.Stripe]);
            case PropKind::Block:
                break;
        }
        Prop b{name, at, p.Yaw, p.Solid, p.Solid ? p.Size : Vector3{1.0f}, {}, p.StopsShots};
        for (const PropPartSpec& part : p.Parts)
            b.visuals.push_back({part.Name.c_str(), part.Shape, materials_[part.Material], part.At,
                                 part.Size, part.Turn});
        return b;
    }

    // One window pattern for every shopfront of the field: they draw in one batch.
    const std::shared_ptr<Texture>& Windows() {
        if (!windows_)
            windows_ = WindowTexture(Color{1, 1, 1, 1}, static_cast<uint32_t>(spec_.WindowSeed));
        return windows_;
    }

    const BattlefieldSpec& spec_;
    std::map<std::string, std::shared_ptr<Material>> materials_;
    std::shared_ptr<Texture> windows_;
};

std::vector<std::string> BattlefieldNames() {
    std::vector<std::string> names;
    for (BattlefieldKind k : AllBattlefields()) names.push_back(BattlefieldName(k));
    return names;
}

// The battlefields' data, read from assets/battlefields.json on first use and kept once read. A
// file that cannot be read or holds a problem is logged and read again on the next call; the
// fields it does hold whole are used meanwhile and kept.
const BattlefieldSpec* SpecOf(BattlefieldKind kind) {
    static std::mutex reading;
    static std::map<std::string, BattlefieldSpec> fields;
    static bool complete = false;
    const std::lock_guard<std::mutex> lock(reading);
    if (!complete) {
        BattlefieldsLoad load = LoadBattlefields(BattlefieldNames());
        for (const std::string& p : load.Problems) Debug::LogError(p);
        complete = load.Problems.empty();
        // A field once read stays as it was read: its props and obstacles point into it.
        for (auto& [name, spec] : load.Fields) fields.try_emplace(name, std::move(spec));
    }
    const auto it = fields.find(BattlefieldName(kind));
    return it == fields.end() ? nullptr : &it->second;
}

Layout LayoutOf(BattlefieldKind kind) {
    if (const BattlefieldSpec* spec = SpecOf(kind)) return LayoutMaker(*spec).Make();
    // Refused data (logged above): bare ground under a plain sky, so the battle still runs.
    Layout l;
    l.ground = Mat(Color{0.5f, 0.5f, 0.5f, 1.0f}, "Ground");
    return l;
}

// Raises the ground position by half the box height; a container stack 5.2 high gets its centre at
// 2.6. The yaw does not matter here because the offset lies on the axis of rotation.
Vector3 FootprintCenter(const Prop& p) {
    return p.position + Vector3(0.0f, p.footprint.y * 0.5f, 0.0f);
}

std::vector<BattlefieldObstacle> ObstaclesOf(const Layout& l) {
    std::vector<BattlefieldObstacle> out;
    // Low cover is listed as well, since it blocks walking even though it lacks the obstacle tag.
    for (const Prop& p : l.props)
        if (p.solid) out.push_back({p.name, FootprintCenter(p), p.footprint, p.yaw});
    return out;
}

void ApplyAtmosphere(const LightSpec& a) {
    RenderSettings::ambientLight = a.Ambient;
    RenderSettings::ambientIntensity = 1.0f;
    RenderSettings::fog = true;
    RenderSettings::fogColor = a.Fog;
    RenderSettings::fogStartDistance = a.FogStart;
    RenderSettings::fogEndDistance = a.FogEnd;
    RenderSettings::skyGradient = true;
    RenderSettings::skyTopColor = a.SkyTop;
    RenderSettings::skyHorizonColor = a.SkyHorizon;
    // Below the horizon the sky meets the fog, so the far edge of the ground melts into it.
    RenderSettings::skyGroundColor = a.Fog;
}

// Position and yaw sit on the root and scale only on the parts, so the collider and navigation box
// on the root can use the footprint in world units without being stretched.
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
    // Untagged solid props still get the collider and navigation cut below; the tag alone sets the
    // ones that stop projectiles apart.
    if (p.stopsShots) root->tag = NPCProjectileBullet::kObstacleTag;
    auto* box = root->AddComponent<BoxCollider>();
    box->SetCenter({0.0f, p.footprint.y * 0.5f, 0.0f});
    box->SetSize(p.footprint);
    // The same box as the collider, so the hole in the navigation mesh matches what bodies bump
    // into. Change one and the other must follow, along with FootprintCenter, which the obstacle
    // list uses.
    auto* cut = root->AddComponent<NavMeshSource>();
    cut->area = NavMeshArea::NotWalkable;
    cut->useBox = true;
    cut->boxCenter = {0.0f, p.footprint.y * 0.5f, 0.0f};
    cut->boxSize = p.footprint;
}

}  // namespace

std::optional<BattlefieldKind> BattlefieldFromName(std::string_view name) {
    std::string lower;
    // The cast to unsigned char is required because tolower is undefined for the negative values a
    // plain char can have.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (BattlefieldKind k : AllBattlefields()) {
        std::string n = BattlefieldName(k);
        for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Only a full match counts: "DOCKS" finds the docks, while "dock" or an empty text ends in
        // nullopt.
        if (n == lower) return k;
    }
    return std::nullopt;
}

// The strings are literals, so the pointer stays valid and nobody frees it. BattlefieldFromName
// compares against these names, which makes a rename here change the accepted input too.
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

// BattlefieldFromName searches this list, so a kind left out of it cannot be chosen by name.
std::vector<BattlefieldKind> AllBattlefields() {
    return {BattlefieldKind::Street, BattlefieldKind::Park, BattlefieldKind::Docks};
}

const std::vector<BattlefieldObstacle>& BattlefieldObstacles(BattlefieldKind kind) {
    // Made once per kind from the data it was read from: a checker asks for every cell.
    static std::mutex making;
    static std::map<const BattlefieldSpec*, std::vector<BattlefieldObstacle>> lists;
    static const std::vector<BattlefieldObstacle> none;
    const BattlefieldSpec* spec = SpecOf(kind);
    if (!spec) return none;
    const std::lock_guard<std::mutex> lock(making);
    auto it = lists.find(spec);
    if (it == lists.end()) it = lists.emplace(spec, ObstaclesOf(LayoutMaker(*spec).Make())).first;
    return it->second;
}

bool BattlefieldBlocks(BattlefieldKind kind, const Vector3& point, float clearance) {
    return BattlefieldObstacleAt(kind, point, clearance) != nullptr;
}

// The edges count as ground and the height is ignored. It says nothing about obstacles, so a place
// to stand also needs BattlefieldBlocks to be false.
bool BattlefieldHasGround(const Vector3& point) {
    return std::abs(point.x) <= kGroundHalfWidth && std::abs(point.z) <= kGroundHalfLength;
}

const BattlefieldObstacle* BattlefieldObstacleAt(BattlefieldKind kind, const Vector3& point,
                                                 float clearance) {
    for (const BattlefieldObstacle& o : BattlefieldObstacles(kind)) {
        // Into the box's own frame (turned about +y), then a rectangle-circle test.
        const float rad = glm::radians(o.yaw);
        const float dx = point.x - o.center.x, dz = point.z - o.center.z;
        // Undoes the yaw by turning the offset back. With a yaw of 90, a point 1 unit away along
        // world x gets lx 0 and lz 1, so it is measured against the box's length.
        const float lx = std::cos(rad) * dx - std::sin(rad) * dz;
        const float lz = std::sin(rad) * dx + std::cos(rad) * dz;
        // The distance past each side, or 0 within it. Height plays no part, so a point above a
        // low barrier counts as blocked.
        const float qx = std::max(std::abs(lx) - o.size.x * 0.5f, 0.0f);
        const float qz = std::max(std::abs(lz) - o.size.z * 0.5f, 0.0f);
        // The second test catches points inside the box when clearance is 0, where the first can
        // never hold. In the park, a point 3 from a hedge's centre along its 5-unit length is 0.5
        // outside: clearance 0.6 blocks it, 0.5 does not, because touching is allowed.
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
    sun->transform()->SetEulerAngles(l.air.SunAngles);
    auto* light = sun->AddComponent<Light>();
    light->color = l.air.Sun;
    light->intensity = l.air.SunIntensity;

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
