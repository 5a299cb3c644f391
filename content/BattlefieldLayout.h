// The three battlefields as a designer edits them (assets/battlefields.json): for each of
// "Street", "Park" and "Docks" its ground, its light, its materials and its props. The builder
// (content/Battlefield.h) makes the scene from this; the prop recipes (a car, a lamppost, a
// shopfront) stay in code and take their place, size and colours from here.
//
//   "Ground":    a material (below) with a "Name": the field's surface.
//   "Light":     "Ambient", "Sun" colours, "SunIntensity", "SunAngles" (degrees), "Fog" colour,
//                "FogStart", "FogEnd" (world units), "SkyTop", "SkyHorizon" colours.
//   "WindowSeed": the pattern of lit windows on the shopfronts (default 5).
//   "Materials": name -> {"Colour": [r, g, b, a], "Unlit": bool, "Grain": {"Amount", "Blotch",
//                "Seed", "Seams"}, "Repeat": [u, v]}; with "Grain" the colour is a grainy
//                texture (asphalt, gravel) repeated "Repeat" times over the surface.
//   "Props":     in building order, each with a "Kind", an "At" (on the ground) and a "Yaw"
//                (degrees about the vertical):
//       Decal      flat marking, never solid: "Size" [x, z], "Material", "Lift" (0.02)
//       Lamppost   street lamp
//       Bench      park bench
//       Car        parked car: "Colour", "Trim"
//       Building   shopfront block: "Size" [x, y, z], "Wall", "Awning", "Side" (-1 or 1: the
//                  side of the street it stands on; its front faces the street)
//       Tree       "Height", "Leaves" colour
//       Container  shipping containers: "Colour", "Stack" (1 to 4)
//       Barrier    low road barrier: "Length", "Material", "Stripe"
//       Block      anything else, part by part: "Solid", "Footprint" [x, y, z] (solid only),
//                  "StopsShots" (true), "Parts": [{"Name", "Shape" (Cube, Sphere, Capsule,
//                  Cylinder, Cone, Plane, Quad), "Material", "At", "Size", "Turn" [x, y, z]}]
//     Any prop may take "Name" (its scene object's name) and "Repeat": {"Count": N, "Step":
//     [dx, dy, dz]}, N copies each "Step" further on: a row of lampposts is one entry.
// Scattered props (the park's trees, the containers, the shopfronts' heights) are listed one by
// one, so each can be moved on its own.
//
// Reading refuses a battlefield on any problem (a field of the wrong kind or out of range, a
// material that is not listed, an unknown kind or field), each named with the battlefield, the
// prop and the field.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace game {

struct GrainSpec {
    float Amount = 0.0f;  // per-pixel grain
    float Blotch = 0.0f;  // larger blotches
    int Seed = 1;
    int Seams = 0;  // > 0: darker lines every Seams pixels (slabs)
};

struct MaterialSpec {
    std::string Name;
    engine::Color Colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool Unlit = false;
    bool Grainy = false;
    GrainSpec Grain;
    engine::Vector2 Repeat{1.0f, 1.0f};
};

struct LightSpec {
    engine::Color Ambient{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Color Sun{1.0f, 1.0f, 1.0f, 1.0f};
    float SunIntensity = 1.0f;
    engine::Vector3 SunAngles{45.0f, 0.0f, 0.0f};
    engine::Color Fog{0.7f, 0.7f, 0.7f, 1.0f};
    float FogStart = 45.0f, FogEnd = 150.0f;
    engine::Color SkyTop{0.3f, 0.45f, 0.72f, 1.0f};
    engine::Color SkyHorizon{0.8f, 0.8f, 0.8f, 1.0f};
};

enum class PropKind { Decal, Lamppost, Bench, Car, Building, Tree, Container, Barrier, Block };

struct PropPartSpec {
    std::string Name;
    engine::PrimitiveType Shape = engine::PrimitiveType::Cube;
    std::string Material;
    engine::Vector3 At{0.0f};
    engine::Vector3 Size{1.0f};
    engine::Vector3 Turn{0.0f};
};

struct PropSpec {
    PropKind Kind = PropKind::Block;
    std::string Name;  // empty: the kind's own name
    engine::Vector3 At{0.0f};
    float Yaw = 0.0f;
    engine::Vector3 Size{1.0f};  // Decal: x and z; Building: the block; Block: the footprint
    float Lift = 0.02f;          // Decal
    float Height = 6.0f;         // Tree
    float Length = 4.0f;         // Barrier
    int Stack = 1;               // Container
    int Side = 1;                // Building
    engine::Color Colour{1.0f, 1.0f, 1.0f, 1.0f};  // Car, Building wall, Tree leaves, Container
    engine::Color Trim{1.0f, 1.0f, 1.0f, 1.0f};    // Car trim, Building awning
    std::string Material, Stripe;                  // Decal, Barrier
    bool Solid = true, StopsShots = true;          // Block
    std::vector<PropPartSpec> Parts;               // Block
    int Count = 1;                                 // Repeat
    engine::Vector3 Step{0.0f};
};

struct BattlefieldSpec {
    MaterialSpec Ground;
    LightSpec Light;
    int WindowSeed = 5;
    std::map<std::string, MaterialSpec> Materials;
    std::vector<PropSpec> Props;
};

// The resource name: assets/battlefields.json.
inline constexpr const char* kBattlefieldsResource = "battlefields";

struct BattlefieldsLoad {
    std::map<std::string, BattlefieldSpec> Fields;  // by name; a field with a problem is left out
    std::vector<std::string> Problems;
};

// Reads the battlefields of `text`, which must hold each of `names`; `source` names the file.
BattlefieldsLoad ReadBattlefields(const std::string& text, const std::string& source,
                                  const std::vector<std::string>& names);
// Reads assets/battlefields.json (a problem when no assets folder holds it).
BattlefieldsLoad LoadBattlefields(const std::vector<std::string>& names);

}  // namespace game
