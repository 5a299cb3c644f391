/*
 * Turns a mass battle setup into unit positions, checks it, keeps it in numbered presets and
 * builds its units. A setup goes through CheckMassBattle both before it is written to a preset and
 * after it is read back, so an edited presets file meets the same limits as the panel.
 * SpawnMassBattle takes cells from MassArmySlots and moves each by a seeded offset; it leaves the
 * checking to its caller. Counting and placing share CellsAlong, which keeps the reported size of
 * a rectangle in step with the units that fill it. The waiting setup is one static object, handed
 * out by reference.
 */
#include "content/MassBattle.h"

#include <algorithm>
#include <cmath>

#include "content/BattleCommand.h"
#include "content/CharacterTemplates.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "game/catalogue/GameMeta.h"
#include "game/state/SaveData.h"

namespace game {

namespace {

// With a spacing of 2 this is 0.5, so two neighbours that move towards each other still stand at
// least 1 apart.
constexpr float kJitter = 0.25f * kMassSpacing;  // largest move off a cell centre, per axis

// The cast rounds down, so a rank on a city battlefield has only as many cells as there are whole
// spacings across the lane.
int RankWidthOn(const std::optional<BattlefieldKind>& battlefield) {
    return battlefield ? static_cast<int>(2.0f * kLaneHalfWidth / kMassSpacing) : kMassRankWidth;
}

// Cells of a rectangle along one axis: one per kMassSpacing, at least one for any drag.
int CellsAlong(float a, float b) {
    // The absolute value lets the two corners come in either order. Both ends of the span hold a
    // cell, hence the extra one: a span of 7 gives 3 + 1 = 4 cells, at 0, 2, 4 and 6.
    const float span = std::abs(b - a);
    // Converting NaN or infinity to int is undefined, so such a span yields no cells.
    if (!std::isfinite(span)) return 0;
    return std::min(static_cast<int>(span / kMassSpacing) + 1, kMassBattleMaxPerSide);
}

// The file form of a preset: the ranks as army text, the painted rectangles as records.
struct AreaRecord {
    int Character = 0;
    // Counted from 1, while UpgradeId counts from 0: ToRecord adds the one and FromRecord takes it
    // off.
    int Level = 1;
    float X0 = 0, Z0 = 0, X1 = 0, Z1 = 0;
    SKIRMISH_JSON_FIELDS(Character, Level, X0, Z0, X1, Z1)
};
struct SideRecord {
    std::string Army;
    std::vector<AreaRecord> Areas;
    SKIRMISH_JSON_FIELDS(Army, Areas)
};
struct PresetRecord {
    // Stays false for slots that saving adds as filler, which is how loading tells an empty slot
    // from a saved one.
    bool Used = false;
    SideRecord TeamA, TeamB;
    std::string Battlefield = "field";
    // Wider than the setup's uint32_t, so that a negative or too large number in the file is still
    // visible to the range test in LoadMassBattlePreset.
    int64_t Seed = 1;
    SKIRMISH_JSON_FIELDS(Used, TeamA, TeamB, Battlefield, Seed)
};
struct PresetFile {
    std::vector<PresetRecord> Slots;
    SKIRMISH_JSON_FIELDS(Slots)
};

std::filesystem::path PresetPath() {
    return engine::DataFolder::Path() / kMassBattlePresetFile;
}

SideRecord ToRecord(const MassArmy& army) {
    SideRecord r;
    r.Army = MassArmyText(army.Ranks);
    for (const MassArea& a : army.Areas)
        r.Areas.push_back({a.CharacterId, a.UpgradeId + 1, a.X0, a.Z0, a.X1, a.Z1});
    return r;
}

bool FromRecord(const SideRecord& r, MassArmy& army, std::string& error) {
    army = {};
    // An army that is only painted is saved with empty text; the parser is skipped then and Ranks
    // stays empty.
    if (!r.Army.empty() && !ParseArmy(r.Army, army.Ranks, error)) return false;
    for (const AreaRecord& a : r.Areas)
        army.Areas.push_back({a.Character, a.Level - 1, a.X0, a.Z0, a.X1, a.Z1});
    return true;
}

// Reads the presets file; a missing file is no presets, a broken one an error.
bool ReadPresets(PresetFile& file, std::string& error) {
    // Cleared first, so with no file on disk Slots is empty and loading reports the preset as
    // empty.
    file = {};
    if (!engine::Files::Exists(PresetPath())) return true;
    const std::optional<std::string> text = engine::Files::ReadAllText(PresetPath());
    if (!text || !engine::OverwriteFromText(*text, file, kMassBattlePresetFile)) {
        error = std::string("the presets file ") + kMassBattlePresetFile +
                " cannot be read; saving a preset writes it anew";
        return false;
    }
    return true;
}

}  // namespace

int AreaCount(const MassArea& area) {
    // A rectangle 7 wide and 3 deep holds 4 * 2 = 8 units.
    const long long n =
        static_cast<long long>(CellsAlong(area.X0, area.X1)) * CellsAlong(area.Z0, area.Z1);
    // The cap is one above the largest side limit: 5000 by 5000 cells returns 5001, which is still
    // refused as too many.
    return static_cast<int>(std::min<long long>(n, kMassBattleMaxPerSide + 1LL));
}

int ArmyCount(const MassArmy& army) {
    // Summed in 64 bits because several large counts could pass the range of int; the cap of 2^30
    // brings the total back into it and is still far above any side limit.
    long long n = 0;
    for (const ArmyEntry& e : army.Ranks) n += e.Count;
    for (const MassArea& a : army.Areas) n += AreaCount(a);
    return static_cast<int>(std::min<long long>(n, 1LL << 30));
}

int MassBattleLimit(const std::optional<BattlefieldKind>& battlefield) {
    return battlefield ? std::min(kMassBattleMaxPerSide, MaxArmyOnBattlefield())
                       : kMassBattleMaxPerSide;
}

std::vector<MassSlot> MassArmySlots(const MassArmy& army, NPCTeams team,
                                    const std::optional<BattlefieldKind>& battlefield) {
    std::vector<MassSlot> slots;
    const float side = team == NPCTeams::TeamA ? -1.0f : 1.0f;
    const int width = RankWidthOn(battlefield);
    int size = 0;
    for (const ArmyEntry& e : army.Ranks) size += e.Count;
    // Runs on across the entries, so a new character continues the rank the previous one left
    // unfinished.
    int index = 0;
    for (const ArmyEntry& e : army.Ranks)
        for (int i = 0; i < e.Count; ++i, ++index) {
            const int rank = index / width, inRank = index % width;
            // The last rank may be short and is centred by its own size. With 130 units in ranks
            // of 60 the third has 10, so x runs from -9 to 9 at a depth of 9 + 2 * 2 = 13, which
            // is z = -13 for team A.
            const int rankSize = std::min(width, size - rank * width);
            const float x = (static_cast<float>(inRank) - 0.5f * static_cast<float>(rankSize - 1)) *
                            kMassSpacing;
            const float depth = 0.5f * kMassFrontGap + static_cast<float>(rank) * kMassSpacing;
            slots.push_back({e.CharacterId, e.UpgradeId, {x, 0.0f, side * depth}});
        }
    for (const MassArea& a : army.Areas) {
        const int nx = CellsAlong(a.X0, a.X1), nz = CellsAlong(a.Z0, a.Z1);
        // Filling starts at the smaller x and z, whichever way the rectangle was dragged. The
        // corners are world positions already, so neither the team's sign nor the front gap is
        // applied.
        const float x0 = std::min(a.X0, a.X1), z0 = std::min(a.Z0, a.Z1);
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x)
                slots.push_back({a.CharacterId,
                                 a.UpgradeId,
                                 {x0 + static_cast<float>(x) * kMassSpacing, 0.0f,
                                  z0 + static_cast<float>(z) * kMassSpacing}});
    }
    return slots;
}

std::string MassArmyText(const std::vector<ArmyEntry>& ranks) {
    std::string text;
    const auto& list = GameMeta::GetMetaList();
    for (const ArmyEntry& e : ranks) {
        if (!text.empty()) text += ',';
        // An id outside the catalogue is written as its number, so the lookup cannot run past the
        // list.
        text += e.CharacterId >= 0 && e.CharacterId < static_cast<int>(list.size())
                    ? list[e.CharacterId].CharacterName
                    : std::to_string(e.CharacterId);
        if (e.UpgradeId > 0) text += "@" + std::to_string(e.UpgradeId + 1);
        text += ":" + std::to_string(e.Count);
    }
    return text;
}

MassBattleSetup& PendingMassBattle() {
    // Outlives the scenes, which is what carries a change from one build of the scene to the next.
    // Callers get the object itself, not a copy.
    static MassBattleSetup setup;
    return setup;
}

bool CheckMassBattle(const MassBattleSetup& setup, std::string& error) {
    const std::vector<int> playable = PlayableCharacters();
    const int limit = MassBattleLimit(setup.Battlefield);
    for (int s = 0; s < 2; ++s) {
        const MassArmy& army = s == 0 ? setup.A : setup.B;
        const char* name = s == 0 ? "team A" : "team B";
        // The character must be playable and also have catalogue data for this particular level.
        auto usable = [&](int id, int upgrade) {
            return std::find(playable.begin(), playable.end(), id) != playable.end() &&
                   GameMeta::GetCharacterMeta(id, upgrade) != nullptr;
        };
        for (const ArmyEntry& e : army.Ranks)
            if (!usable(e.CharacterId, e.UpgradeId) || e.Count < 0) {
                error = std::string(name) + " names a character or level the catalogue has not";
                return false;
            }
        for (const MassArea& a : army.Areas) {
            if (!usable(a.CharacterId, a.UpgradeId)) {
                error = std::string(name) + " paints a character or level the catalogue has not";
                return false;
            }
            // The centre line z = 0 belongs to both halves, so a rectangle may touch it but not
            // cross it.
            const bool own = s == 0 ? std::max(a.Z0, a.Z1) <= 0.0f : std::min(a.Z0, a.Z1) >= 0.0f;
            // A single NaN or infinity makes the sum non-finite, so one test covers all four
            // coordinates.
            if (!own || !std::isfinite(a.X0 + a.X1 + a.Z0 + a.Z1)) {
                error = std::string(name) + " paints outside its own half of the field";
                return false;
            }
        }
        // Negative counts were refused above, so they cannot hide an excess in this total.
        if (ArmyCount(army) > limit) {
            error = std::string(name) + " has " + std::to_string(ArmyCount(army)) +
                    " units; at most " + std::to_string(limit) + " fit " +
                    (setup.Battlefield ? "this battlefield's lane" : "a side");
            return false;
        }
    }
    return true;
}

bool SaveMassBattlePreset(int slot, const MassBattleSetup& setup, std::string& error) {
    if (slot < 1 || slot > kMassBattlePresetSlots) {
        error = "presets are numbered 1 to " + std::to_string(kMassBattlePresetSlots);
        return false;
    }
    if (!CheckMassBattle(setup, error)) return false;
    PresetFile file;
    std::string ignored;
    ReadPresets(file, ignored);  // a broken file is replaced whole
    // Slots absent from the file are added as unused and any beyond the last preset number are
    // dropped; the other presets just read are written back along with the new one.
    file.Slots.resize(kMassBattlePresetSlots);
    PresetRecord& r = file.Slots[static_cast<size_t>(slot - 1)];
    r.Used = true;
    r.TeamA = ToRecord(setup.A);
    r.TeamB = ToRecord(setup.B);
    r.Battlefield = setup.Battlefield ? BattlefieldName(*setup.Battlefield) : "field";
    r.Seed = setup.Seed;
    if (!engine::Files::WriteAllText(PresetPath(), engine::ToJsonText(file))) {
        error = std::string("the presets file ") + kMassBattlePresetFile +
                " could not be written (is the data folder writable?)";
        return false;
    }
    return true;
}

std::optional<MassBattleSetup> LoadMassBattlePreset(int slot, std::string& error) {
    if (slot < 1 || slot > kMassBattlePresetSlots) {
        error = "presets are numbered 1 to " + std::to_string(kMassBattlePresetSlots);
        return std::nullopt;
    }
    PresetFile file;
    if (!ReadPresets(file, error)) return std::nullopt;
    // The size is tested first, because the file may hold fewer slots than the number asked for.
    if (static_cast<int>(file.Slots.size()) < slot || !file.Slots[slot - 1].Used) {
        error = "preset " + std::to_string(slot) + " is empty";
        return std::nullopt;
    }
    const PresetRecord& r = file.Slots[static_cast<size_t>(slot - 1)];
    MassBattleSetup setup;
    if (!FromRecord(r.TeamA, setup.A, error) || !FromRecord(r.TeamB, setup.B, error))
        return std::nullopt;
    // The word "field" stands for the open field and leaves Battlefield unset; other names must be
    // known.
    if (r.Battlefield != "field") {
        setup.Battlefield = BattlefieldFromName(r.Battlefield);
        if (!setup.Battlefield) {
            error = "preset " + std::to_string(slot) + " names an unknown battlefield \"" +
                    r.Battlefield + "\"";
            return std::nullopt;
        }
    }
    if (r.Seed < 0 || r.Seed > 4294967295LL) {
        error = "preset " + std::to_string(slot) + " has a seed outside 0 to 4294967295";
        return std::nullopt;
    }
    setup.Seed = static_cast<uint32_t>(r.Seed);
    // The file can be edited by hand, so its contents are held to the same rules as a setup made
    // in the panel.
    if (!CheckMassBattle(setup, error)) return std::nullopt;
    return setup;
}

std::pair<int, int> SpawnMassBattle(const MassBattleSetup& setup) {
    // Seeding comes before the first draw, so equal setups draw from the same sequence. Team B
    // continues the sequence where team A stopped, so a change to A's army also shifts B's
    // offsets.
    engine::Random::InitState(setup.Seed);
    int built[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        const NPCTeams team = s == 0 ? NPCTeams::TeamA : NPCTeams::TeamB;
        const TeamType faction = s == 0 ? TeamType::USPolice : TeamType::Mob;
        const MassArmy& army = s == 0 ? setup.A : setup.B;
        const int limit = MassBattleLimit(setup.Battlefield);
        for (const MassSlot& slot : MassArmySlots(army, team, setup.Battlefield)) {
            // Counts units really built, not cells tried; a setup that passed CheckMassBattle has
            // no more cells than this limit.
            if (built[s] >= limit) break;
            const float dx = engine::Random::Range(-kJitter, kJitter);
            const float dz = engine::Random::Range(-kJitter, kJitter);
            if (SpawnCharacter(slot.CharacterId, slot.UpgradeId, team, faction,
                               slot.Position + engine::Vector3{dx, 0.0f, dz}))
                ++built[s];
        }
    }
    return {built[0], built[1]};
}

}  // namespace game
