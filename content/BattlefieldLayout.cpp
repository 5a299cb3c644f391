/*
 * Turns the text of the battlefields resource into BattlefieldSpec records and a list of problems
 * in plain words. Control runs from LoadBattlefields, which finds and reads the file, through
 * ReadBattlefields, which matches its keys to the expected names, to ReadField and PropReader for
 * a single battlefield and its props. They share one problem list and mostly read on after a
 * mistake, so a single pass can report many. Values are stored even when they fail a check; a
 * battlefield that added a problem is then dropped whole, while the others are kept. Materials
 * have to be read before props, because props refer to them by name.
 */
#include "content/BattlefieldLayout.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "engine/data/Files.h"
#include "engine/data/JsonFieldReader.h"
#include "engine/data/Resources.h"

namespace game {

namespace {

using engine::Json;
using engine::JsonFieldReader;

// The colour already in `out` seeds the four numbers, so a channel that is not read keeps its
// former value, and the range check covers that value too.
void ReadColour(JsonFieldReader& r, const char* key, engine::Color& out, bool required = false) {
    float c[4] = {out.r, out.g, out.b, out.a};
    r.Floats(key, c, 4, required);
    out = engine::Color{c[0], c[1], c[2], c[3]};
    if (c[0] < 0 || c[0] > 1 || c[1] < 0 || c[1] > 1 || c[2] < 0 || c[2] > 1 || c[3] < 0 ||
        c[3] > 1)
        r.Problem(std::string(key) + " must be four numbers from 0 to 1 (red, green, blue, alpha)");
}

// Sets no range: directions, offsets and turns may be zero or negative. Callers reading a size
// follow this with CheckSize.
void ReadVector(JsonFieldReader& r, const char* key, engine::Vector3& out, bool required = false) {
    float v[3] = {out.x, out.y, out.z};
    r.Floats(key, v, 3, required);
    out = engine::Vector3{v[0], v[1], v[2]};
}

// Every size of a prop is above 0 and below this: a typo of 1000 makes no city block.
constexpr float kLargestSize = 500.0f;

// Stops at the first bad number, so one key gives one message however many of its sizes are wrong.
// A size of 500 passes and 0 does not; the negated test also refuses NaN, which fails every
// comparison.
void CheckSize(JsonFieldReader& r, const char* key, std::initializer_list<float> sizes) {
    for (float s : sizes)
        if (!(s > 0.0f && s <= kLargestSize)) {
            // The cast to int makes the message say 500 rather than 500.000000.
            r.Problem(std::string(key) + " must be above 0 and at most " +
                      std::to_string(static_cast<int>(kLargestSize)));
            return;
        }
}

// `named` is true for the ground, which carries its own Name key. An entry under Materials is
// named by its key instead, so Name is not among the keys allowed there.
MaterialSpec ReadMaterial(const Json& j, const std::string& name, const std::string& where,
                          std::vector<std::string>& problems, bool named) {
    MaterialSpec m;
    m.Name = name;
    JsonFieldReader r(j, where, problems);
    if (named)
        r.OnlyKeys({"Name", "Colour", "Unlit", "Grain", "Repeat"});
    else
        r.OnlyKeys({"Colour", "Unlit", "Grain", "Repeat"});
    if (!j.is_object()) return m;
    if (named) r.String("Name", m.Name, true);
    ReadColour(r, "Colour", m.Colour, true);
    r.Bool("Unlit", m.Unlit);
    // The mere presence of Grain makes the material textured; keys left out keep the defaults of
    // the spec. MaterialOf takes its textured branch first, so Unlit has no effect on a grainy
    // material.
    if (const Json* g = r.Object("Grain")) {
        m.Grainy = true;
        JsonFieldReader gr(*g, where + ", Grain", problems);
        gr.OnlyKeys({"Amount", "Blotch", "Seed", "Seams"});
        gr.Float("Amount", m.Grain.Amount);
        gr.Float("Blotch", m.Grain.Blotch);
        gr.Int("Seed", m.Grain.Seed);
        gr.Int("Seams", m.Grain.Seams);
        // GrainTexture scales the base colour by 1 plus or minus these two amounts: Amount 0.1
        // with Blotch 0.2 gives a factor between 0.7 and 1.3 before seams darken it.
        if (m.Grain.Amount < 0 || m.Grain.Amount > 1 || m.Grain.Blotch < 0 || m.Grain.Blotch > 1)
            gr.Problem("Amount and Blotch must be from 0 to 1");
        // The limit is the side of the grain texture, 64 pixels. Seams of 16 draws lines at 0, 16,
        // 32 and 48, 64 draws one along each axis per tile, and 0 draws none.
        if (m.Grain.Seams < 0 || m.Grain.Seams > 64) gr.Problem("Seams must be 0 to 64");
    }
    // One repeat each way unless the data says otherwise. MaterialOf passes Repeat on for grainy
    // materials; a plain one is shared by name and colour and ignores it.
    float rep[2] = {1.0f, 1.0f};
    r.Floats("Repeat", rep, 2);
    if (!(rep[0] > 0 && rep[1] > 0 && rep[0] <= 1000 && rep[1] <= 1000))
        r.Problem("Repeat must be two numbers above 0, at most 1000");
    m.Repeat = engine::Vector2{rep[0], rep[1]};
    return m;
}

void ReadLight(const Json& j, const std::string& where, std::vector<std::string>& problems,
               LightSpec& l) {
    JsonFieldReader r(j, where, problems);
    r.OnlyKeys({"Ambient", "Sun", "SunIntensity", "SunAngles", "Fog", "FogStart", "FogEnd",
                "SkyTop", "SkyHorizon"});
    ReadColour(r, "Ambient", l.Ambient, true);
    ReadColour(r, "Sun", l.Sun, true);
    r.Float("SunIntensity", l.SunIntensity, true);
    ReadVector(r, "SunAngles", l.SunAngles, true);
    ReadColour(r, "Fog", l.Fog, true);
    r.Float("FogStart", l.FogStart, true);
    r.Float("FogEnd", l.FogEnd, true);
    ReadColour(r, "SkyTop", l.SkyTop, true);
    ReadColour(r, "SkyHorizon", l.SkyHorizon, true);
    if (l.SunIntensity < 0 || l.SunIntensity > 8) r.Problem("SunIntensity must be 0 to 8");
    // FogEnd must lie strictly beyond FogStart: 40 and 40 is refused, 0 and 0.5 passes.
    if (!(l.FogStart >= 0 && l.FogEnd > l.FogStart))
        r.Problem("FogStart must be 0 or more and FogEnd beyond it");
}

// Reads the props of one battlefield. It keeps references to the field and the problem list, so
// both must outlive it, and the field's Materials must be filled before Read is called.
class PropReader {
public:
    PropReader(const BattlefieldSpec& field, std::vector<std::string>& problems)
        : field_(field), problems_(problems) {}

    // Kind comes first because it decides which other keys are allowed. The keys common to all
    // kinds follow, then those of the one kind.
    PropSpec Read(const Json& j, const std::string& where) {
        PropSpec p;
        JsonFieldReader r(j, where, problems_);
        int kind = -1;
        r.Choice("Kind",
                 {"Decal", "Lamppost", "Bench", "Car", "Building", "Tree", "Container", "Barrier",
                  "Block"},
                 kind, true);
        // Without a kind there is no key list to check against, so the rest of the prop is left
        // unread.
        if (kind < 0) return p;
        // The position in the list above becomes the enum value, so that list and PropKind must
        // keep the same order.
        p.Kind = static_cast<PropKind>(kind);
        r.OnlyKeys(KeysOf(p.Kind));
        r.String("Name", p.Name);
        ReadVector(r, "At", p.At, true);
        r.Float("Yaw", p.Yaw);
        ReadRepeat(r, p);
        switch (p.Kind) {
            case PropKind::Decal:
                ReadDecal(r, p);
                break;
            case PropKind::Lamppost:
            case PropKind::Bench:
                break;
            case PropKind::Car:
                ReadColour(r, "Colour", p.Colour, true);
                ReadColour(r, "Trim", p.Trim, true);
                break;
            case PropKind::Building:
                ReadVector(r, "Size", p.Size, true);
                CheckSize(r, "Size", {p.Size.x, p.Size.y, p.Size.z});
                // Wall and Awning share the Colour and Trim fields with cars, as Leaves shares
                // Colour; LayoutMaker::Make hands them to the matching recipe.
                ReadColour(r, "Wall", p.Colour, true);
                ReadColour(r, "Awning", p.Trim, true);
                r.Int("Side", p.Side, true);
                // Building multiplies by Side to place the shop front: with a width of 10, Side 1
                // puts it at x = -5.02 and Side -1 at x = 5.02.
                if (p.Side != -1 && p.Side != 1) r.Problem("Side must be -1 or 1");
                break;
            case PropKind::Tree:
                r.Float("Height", p.Height, true);
                CheckSize(r, "Height", {p.Height});
                ReadColour(r, "Leaves", p.Colour, true);
                break;
            case PropKind::Container:
                ReadColour(r, "Colour", p.Colour, true);
                r.Int("Stack", p.Stack, true);
                // Each container is 2.6 units high, so the tallest stack allowed reaches 10.4.
                if (p.Stack < 1 || p.Stack > 4) r.Problem("Stack must be 1 to 4");
                break;
            case PropKind::Barrier:
                r.Float("Length", p.Length, true);
                CheckSize(r, "Length", {p.Length});
                Material(r, "Material", p.Material);
                Material(r, "Stripe", p.Stripe);
                break;
            case PropKind::Block:
                ReadBlock(r, j, where, p);
                break;
        }
        return p;
    }

private:
    // Must be kept in step with what Read takes for each kind: a new key has to be added in both
    // places. The views point at string literals, which live as long as the program.
    static std::vector<std::string_view> KeysOf(PropKind kind) {
        switch (kind) {
            case PropKind::Decal:
                return {"Kind", "Name", "At", "Yaw", "Repeat", "Size", "Lift", "Material"};
            case PropKind::Lamppost:
            case PropKind::Bench:
                return {"Kind", "Name", "At", "Yaw", "Repeat"};
            case PropKind::Car:
                return {"Kind", "Name", "At", "Yaw", "Repeat", "Colour", "Trim"};
            case PropKind::Building:
                return {"Kind", "Name", "At", "Yaw", "Repeat", "Size", "Wall", "Awning", "Side"};
            case PropKind::Tree:
                return {"Kind", "Name", "At", "Yaw", "Repeat", "Height", "Leaves"};
            case PropKind::Container:
                return {"Kind", "Name", "At", "Yaw", "Repeat", "Colour", "Stack"};
            case PropKind::Barrier:
                return {"Kind", "Name", "At", "Yaw", "Repeat", "Length", "Material", "Stripe"};
            case PropKind::Block:
                return {"Kind",  "Name",      "At",         "Yaw",  "Repeat",
                        "Solid", "Footprint", "StopsShots", "Parts"};
        }
        return {};
    }

    // Count includes the first copy, and LayoutMaker::Make adds Step for each one after it. At x =
    // -10 with Count 4 and a Step of 5 along x gives props at -10, -5, 0 and 5. Without Repeat,
    // Count and Step keep their defaults.
    void ReadRepeat(JsonFieldReader& r, PropSpec& p) {
        const Json* rep = r.Object("Repeat");
        if (!rep) return;
        JsonFieldReader rr(*rep, r.where() + ", Repeat", problems_);
        rr.OnlyKeys({"Count", "Step"});
        rr.Int("Count", p.Count, true);
        ReadVector(rr, "Step", p.Step, true);
        if (p.Count < 1 || p.Count > 200) rr.Problem("Count must be 1 to 200");
    }

    void ReadDecal(JsonFieldReader& r, PropSpec& p) {
        float size[2] = {1.0f, 1.0f};
        r.Floats("Size", size, 2, true);
        CheckSize(r, "Size", {size[0], size[1]});
        // The two numbers are the extent along x and z, so [4, 30] becomes {4, 1, 30}. The 1 is a
        // filler: the thickness of a decal comes from Lift.
        p.Size = engine::Vector3{size[0], 1.0f, size[1]};
        r.Float("Lift", p.Lift);
        CheckSize(r, "Lift", {p.Lift});
        Material(r, "Material", p.Material);
    }

    // Solid is read first because it decides whether Footprint is required or refused. The
    // footprint is kept in Size, which the builder uses for the collider and the navigation cut.
    void ReadBlock(JsonFieldReader& r, const Json& j, const std::string& where, PropSpec& p) {
        r.Bool("Solid", p.Solid);
        r.Bool("StopsShots", p.StopsShots);
        if (p.Solid) {
            ReadVector(r, "Footprint", p.Size, true);
            CheckSize(r, "Footprint", {p.Size.x, p.Size.y, p.Size.z});
        } else if (j.contains("Footprint") || j.contains("StopsShots")) {
            // The raw keys are tested, not their values, so even StopsShots set to false is
            // reported on a block that is not solid.
            r.Problem("Footprint and StopsShots are for a solid block only");
        }
        const Json* parts = r.List("Parts", true);
        if (parts && parts->empty()) r.Problem("Parts must list at least one part");
        // `parts` is null when there is no usable list; testing it in the loop condition skips the
        // loop then.
        for (size_t i = 0; parts && i < parts->size(); ++i) {
            const Json& q = (*parts)[i];
            JsonFieldReader pr(q, where + ", part " + std::to_string(i + 1), problems_);
            pr.OnlyKeys({"Name", "Shape", "Material", "At", "Size", "Turn"});
            PropPartSpec part;
            pr.String("Name", part.Name, true);
            int shape = 0;
            pr.Choice("Shape", {"Cube", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad"},
                      shape, true);
            // As with Kind, the list of shape names must follow the order of PrimitiveType.
            part.Shape = static_cast<engine::PrimitiveType>(shape);
            Material(pr, "Material", part.Material);
            ReadVector(pr, "At", part.At, true);
            ReadVector(pr, "Size", part.Size, true);
            // All three sizes must be above 0, even for the flat shapes Plane and Quad.
            CheckSize(pr, "Size", {part.Size.x, part.Size.y, part.Size.z});
            ReadVector(pr, "Turn", part.Turn);
            p.Parts.push_back(std::move(part));
        }
    }

    // A material named by the prop: required, and listed under the battlefield's Materials.
    void Material(JsonFieldReader& r, const char* key, std::string& out) {
        // Asked before the read to tell a missing key from an unknown name, so a missing key does
        // not also draw the message below. The lookup matters because LayoutMaker indexes its
        // material map by this name, and an unknown one would yield a null material.
        const bool given = r.Has(key);
        r.String(key, out, true);
        if (given && !out.empty() && !field_.Materials.count(out))
            r.Problem(std::string(key) + " \"" + out + "\" is not listed under Materials");
    }

    const BattlefieldSpec& field_;
    std::vector<std::string>& problems_;
};

// Labels a prop for messages, counting from 1: the third prop becomes `prop 3 ("Kiosk")`, or `prop
// 3 (Tree)` when it has no Name. It looks at the raw JSON because the label is needed before the
// prop is read, and a Name that is not a string falls back to Kind.
std::string PropWhere(const std::string& where, size_t index, const Json& j) {
    std::string w = where + ", prop " + std::to_string(index + 1);
    if (j.is_object()) {
        const auto name = j.find("Name");
        const auto kind = j.find("Kind");
        if (name != j.end() && name->is_string())
            w += " (\"" + name->get<std::string>() + "\")";
        else if (kind != j.end() && kind->is_string())
            w += " (" + kind->get<std::string>() + ")";
    }
    return w;
}

std::optional<BattlefieldSpec> ReadField(const Json& j, const std::string& where,
                                         std::vector<std::string>& problems) {
    // The list may already hold problems from earlier battlefields, so growth is what counts: if
    // it held 2 on entry, this field is kept when it still holds 2 at the end.
    const size_t before = problems.size();
    BattlefieldSpec f;
    JsonFieldReader r(j, where, problems);
    r.OnlyKeys({"Ground", "Light", "WindowSeed", "Materials", "Props"});
    if (!j.is_object()) return std::nullopt;
    if (const Json* g = r.Object("Ground", true))
        f.Ground = ReadMaterial(*g, "", where + ", Ground", problems, true);
    if (const Json* l = r.Object("Light", true))
        ReadLight(*l, where + ", Light", problems, f.Light);
    r.Int("WindowSeed", f.WindowSeed);
    if (const Json* mats = r.Object("Materials")) {
        for (auto it = mats->begin(); it != mats->end(); ++it)
            f.Materials[it.key()] = ReadMaterial(
                it.value(), it.key(), where + ", material \"" + it.key() + "\"", problems, false);
    }
    PropReader props(f, problems);
    if (const Json* list = r.List("Props", true))
        for (size_t i = 0; i < list->size(); ++i)
            f.Props.push_back(props.Read((*list)[i], PropWhere(where, i, (*list)[i])));
    if (problems.size() != before) return std::nullopt;
    return f;
}

}  // namespace

// Works on text alone; `source` just labels the messages. Fields and Problems can both be filled
// on return, so callers should look at both.
BattlefieldsLoad ReadBattlefields(const std::string& text, const std::string& source,
                                  const std::vector<std::string>& names) {
    BattlefieldsLoad load;
    std::string error;
    const std::optional<Json> parsed = engine::TryParseJson(text, &error);
    if (!parsed) {
        load.Problems.push_back(source + ": not valid JSON (" + error + ")");
        return load;
    }
    if (!parsed->is_object()) {
        load.Problems.push_back(source + ": must hold one JSON object, a battlefield per key");
        return load;
    }
    // Names must match exactly, case included: a key "street" is reported here as unknown, and
    // "Street" is reported below as missing. An unknown key does not cost the known battlefields
    // their place in Fields, but SpecOf will load the file again on its next call while any
    // problem remains.
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        bool known = false;
        for (const std::string& n : names) known = known || n == it.key();
        if (!known) load.Problems.push_back(source + ": unknown battlefield \"" + it.key() + "\"");
    }
    for (const std::string& name : names) {
        const auto it = parsed->find(name);
        if (it == parsed->end()) {
            load.Problems.push_back(source + ": battlefield \"" + name + "\" is missing");
            continue;
        }
        if (std::optional<BattlefieldSpec> f = ReadField(*it, source + ", " + name, load.Problems))
            load.Fields[name] = std::move(*f);
    }
    return load;
}

// A file that is not found or cannot be read gives one problem and no fields, so the caller
// handles it just like bad data.
BattlefieldsLoad LoadBattlefields(const std::vector<std::string>& names) {
    const std::filesystem::path path = engine::Resources::Find(kBattlefieldsResource);
    BattlefieldsLoad load;
    if (path.empty()) {
        load.Problems.push_back(std::string("assets/") + kBattlefieldsResource +
                                ".json: not found in the assets folders");
        return load;
    }
    const std::optional<std::string> text = engine::Files::ReadAllText(path);
    if (!text) {
        load.Problems.push_back(path.string() + ": cannot be read");
        return load;
    }
    return ReadBattlefields(*text, path.string(), names);
}

}  // namespace game
