/*
 * Turns the text of the character looks file into a list of CharacterDesc rows, or into a list of
 * problems and no rows. LoadCharacterLooks finds and reads the file, then hands its text to
 * ReadCharacterLooks, which parses it and passes the array entries to ReadRow in order. ReadRow
 * fills a row from the fields first and only then checks ranges and combinations, because those
 * checks compare finished values. The steps append to one shared problem list, so a single run can
 * report many mistakes, and that list decides at the end whether the rows are kept.
 */
#include "content/CharacterLooks.h"

#include <cctype>
#include <set>
#include <string_view>

#include "engine/data/Files.h"
#include "engine/data/JsonFieldReader.h"
#include "engine/data/Resources.h"

namespace game {

namespace {

using engine::Json;
using engine::JsonFieldReader;

// Reads `key` as one of `names`, which list the enum's values in order.
template <class E>
void ReadEnum(JsonFieldReader& r, const char* key, std::initializer_list<std::string_view> names,
              E& out, bool required = false) {
    // The index starts from the value already in `out`, so a field that leaves it untouched gives
    // the caller's default back. The cast below relies on the position of the name: "Rifle" stands
    // at 6 in the Held list, counting from 0, and HeldItem::Rifle is 6. A new enum value must
    // therefore go into the matching list at the same place.
    int index = static_cast<int>(out);
    r.Choice(key, names, index, required);
    out = static_cast<E>(index);
}

// In bit order: Shield is kMarkShield, the lowest bit.
constexpr std::string_view kMarkNames[] = {"Shield",     "Cross",   "Bandolier",
                                           "RocketTube", "Satchel", "Gold"};

// Ors one bit into Marks for each listed name, so ["Shield", "Bandolier"] gives 1 | 4 = 5 and a
// repeated name changes nothing. An unknown name is reported and the remaining names are still
// read.
void ReadMarks(JsonFieldReader& r, CharacterDesc& d) {
    std::vector<std::string> names;
    r.Strings("Marks", names);
    for (const std::string& name : names) {
        uint32_t bit = 1;
        bool found = false;
        for (std::string_view known : kMarkNames) {
            if (known == name) {
                d.Marks |= bit;
                found = true;
            }
            // Moves on for every known name, matched or not, which keeps `bit` in step with the
            // position in kMarkNames. That order must stay the order of the CharacterMark bits.
            bit <<= 1;
        }
        if (!found)
            r.Problem("Marks: \"" + name +
                      "\" is none of Shield, Cross, Bandolier, RocketTube, Satchel, Gold");
    }
}

// True for a non-empty name such as "riot_shield"; "Riot" or "riot-shield" fails.
bool PlainRole(const std::string& role) {
    if (role.empty()) return false;
    // The cast to unsigned char matters: a byte of a non-ASCII letter can be a negative char,
    // which islower and isdigit must not be given.
    for (char c : role)
        if (!std::islower(static_cast<unsigned char>(c)) &&
            !std::isdigit(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// The numbers a builder can use: each a range and what it is.
void CheckRanges(JsonFieldReader& r, const CharacterDesc& d) {
    // Reports a failed range and carries on, so one row can collect several problems. The name
    // passed in is the file's spelling, which for SequencialDelay differs from the member's.
    auto need = [&r](bool ok, const char* field, const char* range) {
        if (!ok) r.Problem(std::string(field) + " must be " + range);
    };
    need(d.Muzzles >= 1 && d.Muzzles <= 8, "Muzzles", "1 to 8");
    need(d.MuzzleSpread >= 0.0f && d.MuzzleSpread <= 2.0f, "MuzzleSpread", "0 to 2");
    need(d.ProjectileSpeed >= 0.0f && d.ProjectileSpeed <= 500.0f, "ProjectileSpeed", "0 to 500");
    need(d.SequencialDelay > 0.0f && d.SequencialDelay <= 10.0f, "SequentialDelay",
         "above 0, at most 10");
    need(d.Size > 0.0f && d.Size <= 5.0f, "Size", "above 0, at most 5");
    need(d.AgentRadius > 0.0f && d.AgentRadius <= 5.0f, "AgentRadius", "above 0, at most 5");
    need(d.AttackerAngle >= -1.0f && d.AttackerAngle <= 1.0f, "AttackerAngle", "-1 to 1");
    need(d.RetreatPointOffset >= 0.0f, "RetreatPointOffset", "0 or more");
    need(d.RetreatCoolDown >= 0.0f, "RetreatCoolDown", "0 or more");
    need(d.LookAtSpeed > 0.0f, "LookAtSpeed", "above 0");
    // Equal times pass, so 0.6 and 0.6 give a fixed pause. The check also runs when ShootsOnOwn is
    // off; the defaults 0.6 and 1.6 satisfy it.
    need(d.BurstDelay[0] > 0.0f && d.BurstDelay[1] >= d.BurstDelay[0], "BurstDelay",
         "two times above 0, the least first");
}

// What no builder can make: a soldier with a gun and nothing to shoot, a melee soldier with a
// shot, a vehicle without a vehicle body.
void CheckParts(JsonFieldReader& r, const CharacterDesc& d, bool vehicleGiven) {
    const bool soldier = d.Body == BodyKind::Soldier;
    if (soldier && d.Weapon != NPCWeapons::MELEE && d.Shot == ShotKind::None)
        r.Problem("Shot is missing: a soldier with a Projectile or Sequential weapon needs one");
    if (d.Weapon == NPCWeapons::MELEE && d.Shot != ShotKind::None)
        r.Problem("Shot must be left out for a Melee weapon");
    // d.Vehicle cannot show whether the field was written, since it defaults to PatrolCar, so the
    // caller passes that in.
    if (!soldier && !vehicleGiven) r.Problem("Vehicle is missing: Body Vehicle needs one");
    if (soldier && vehicleGiven) r.Problem("Vehicle is for Body Vehicle only");
    if (!soldier && d.Shot != ShotKind::None)
        r.Problem("Shot must be left out for a vehicle: it shoots from its own guns");
    if (d.Vehicle == VehicleKind::PatrolDrone)
        r.Problem("Vehicle PatrolDrone is carried by the Command Truck, not a character");
}

// `index` is the row's place in the array, counted from 0. The row comes back even when problems
// were found, so it may be used only if `problems` stayed empty.
CharacterDesc ReadRow(const Json& j, int index, const std::string& source,
                      std::vector<std::string>& problems) {
    CharacterDesc d;
    std::string where = source + ", character " + std::to_string(index);
    // Object, key and type are tested in that order before the Role is read, so a malformed row is
    // still labelled by its number.
    if (j.is_object() && j.contains("Role") && j["Role"].is_string())
        where += " (\"" + j["Role"].get<std::string>() + "\")";
    JsonFieldReader r(j, where, problems);
    r.OnlyKeys({"Id",
                "Role",
                "Kind",
                "Weapon",
                "Shot",
                "Muzzles",
                "MuzzleSpread",
                "ProjectileSpeed",
                "SequentialDelay",
                "ShootsOnOwn",
                "ThrowsBombs",
                "ContactWeapon",
                "Body",
                "Vehicle",
                "Held",
                "Marks",
                "Mount",
                "Special",
                "Size",
                "Death",
                "AgentRadius",
                "AttackerAngle",
                "RetreatPointOffset",
                "RetreatCoolDown",
                "LookAtSpeed",
                "BurstDelay"});
    // The lookups by key below need an object; anything else returns the defaults and skips the
    // range checks.
    if (!j.is_object()) return d;
    r.Int("Id", d.Id, true);
    // The third row must carry Id 2. A missing Id would also differ from the index, as the default
    // is -1, so the test applies only when the key is present.
    if (j.contains("Id") && d.Id != index)
        r.Problem("Id must be " + std::to_string(index) +
                  ": the rows follow the catalogue's id order, one row each");
    r.String("Role", d.Role, true);
    if (j.contains("Role") && !PlainRole(d.Role))
        r.Problem("Role must be lower-case letters, digits and '_' (it names the templates)");
    ReadEnum(
        r, "Kind",
        {"Melee", "Ranged", "Cavalry", "AirWithContinueFire", "AirWithStaticFire", "Cars", "Ships"},
        d.Type, true);
    ReadEnum(r, "Weapon", {"Melee", "Projectile", "Sequential"}, d.Weapon, true);
    ReadEnum(r, "Shot", {"None", "Bullet", "Pellet", "Burst", "Beam", "Shell", "Rocket"}, d.Shot);
    r.Int("Muzzles", d.Muzzles);
    r.Float("MuzzleSpread", d.MuzzleSpread);
    r.Float("ProjectileSpeed", d.ProjectileSpeed);
    r.Float("SequentialDelay", d.SequencialDelay);
    r.Bool("ShootsOnOwn", d.ShootsOnOwn);
    r.Bool("ThrowsBombs", d.ThrowsBombs);
    r.Bool("ContactWeapon", d.ContactWeapon);
    ReadEnum(r, "Body", {"Soldier", "Vehicle"}, d.Body);
    ReadEnum(r, "Vehicle", {"PatrolCar", "ArmoredVan", "Gunship", "CommandTruck", "PatrolDrone"},
             d.Vehicle);
    ReadEnum(r, "Held",
             {"Fists", "Bat", "Knife", "Baton", "Hammer", "Handgun", "Rifle", "Shotgun", "Smg",
              "Taser", "Launcher", "Dynamite", "Lance"},
             d.Held);
    ReadMarks(r, d);
    ReadEnum(r, "Mount", {"None", "Steed"}, d.Mount);
    ReadEnum(r, "Special", {"None", "Giant", "Kamikaze"}, d.Era);
    r.Float("Size", d.Size);
    ReadEnum(r, "Death",
             {"ByAnimation", "ByRagdoll", "ByThrowingChild", "ByReplacingObject",
              "ByAnimationAndReplacingChild"},
             d.Death, true);
    r.Float("AgentRadius", d.AgentRadius);
    r.Float("AttackerAngle", d.AttackerAngle);
    r.Float("RetreatPointOffset", d.RetreatPointOffset);
    r.Float("RetreatCoolDown", d.RetreatCoolDown);
    r.Float("LookAtSpeed", d.LookAtSpeed);
    r.Floats("BurstDelay", d.BurstDelay, 2);
    CheckRanges(r, d);
    CheckParts(r, d, j.contains("Vehicle"));
    // Carries is not a field of the file: it follows from the vehicle body, so Body and Vehicle
    // must have been read by now. Soldiers keep 0.
    if (d.Body == BodyKind::Vehicle) d.Carries = CarriedUnits(d.Vehicle);
    return d;
}

}  // namespace

CharacterLooksLoad ReadCharacterLooks(const std::string& text, const std::string& source) {
    CharacterLooksLoad load;
    std::string error;
    const std::optional<Json> parsed = engine::TryParseJson(text, &error);
    if (!parsed) {
        load.Problems.push_back(source + ": not valid JSON (" + error + ")");
        return load;
    }
    JsonFieldReader r(*parsed, source, load.Problems);
    r.OnlyKeys({"Characters"});
    const Json* rows = parsed->is_object() ? r.List("Characters", true) : nullptr;
    if (rows && rows->empty()) r.Problem("Characters must list at least one character");
    std::vector<CharacterDesc> read;
    std::set<std::string> roles;
    // `rows` is null when there is no usable list; the loop then does nothing.
    for (size_t i = 0; rows && i < rows->size(); ++i) {
        CharacterDesc d = ReadRow((*rows)[i], static_cast<int>(i), source, load.Problems);
        // insert returns false in `second` for a role already seen. Empty roles are left out, or
        // two rows without a Role would also be reported as duplicates.
        if (!d.Role.empty() && !roles.insert(d.Role).second)
            load.Problems.push_back(source + ", character " + std::to_string(i) + ": Role \"" +
                                    d.Role + "\" is taken by an earlier character");
        read.push_back(std::move(d));
    }
    // All or nothing: one problem in any row leaves Rows empty. When rows are returned, each one's
    // Id equals its position.
    if (load.Problems.empty()) load.Rows = std::move(read);
    return load;
}

CharacterLooksLoad LoadCharacterLooks() {
    const std::filesystem::path path = engine::Resources::Find(kCharacterLooksResource);
    if (path.empty()) {
        CharacterLooksLoad load;
        load.Problems.push_back(std::string("assets/") + kCharacterLooksResource +
                                ".json: not found in the assets folders; no character can be "
                                "built");
        return load;
    }
    const std::optional<std::string> text = engine::Files::ReadAllText(path);
    if (!text) {
        CharacterLooksLoad load;
        load.Problems.push_back(path.string() + ": cannot be read");
        return load;
    }
    // The full path serves as the source name, so each problem tells which file on disk was read.
    return ReadCharacterLooks(*text, path.string());
}

}  // namespace game
