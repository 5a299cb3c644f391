#include "content/BattleCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include "content/BattleWatch.h"
#include "content/Battlefield.h"
#include "content/CharacterTemplates.h"
#include "content/ShotsAndEffects.h"
#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Parallel.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/data/Strings.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsMesh.h"
#include "engine/pool/PoolManager.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "game/battle/NPCManager.h"
#include "game/cameras/CameraMovement.h"
#include "game/catalogue/GameMeta.h"
#include "game/state/GameManager.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCProjectileBullet.h"

namespace game {

namespace {

constexpr int kMaxCount = kMaxArmyUnits;
// Below 1e-4 s a battle of any length is billions of frames; above 0.1 s shots pass through
// units between two steps.
constexpr double kMinFrameSeconds = 1e-4;
constexpr double kMaxFrameSeconds = 0.1;
constexpr double kMaxBattleSeconds = 86400.0;  // a day of game time: at most 8.64e8 frames
constexpr int kMaxCrowdSlots = 65535;          // the navigation crowd's limit
constexpr int kRankWidth = 40;                 // cells per rank
constexpr float kSpacing = 2.0f;               // world units between cell centres
constexpr float kJitter = 0.25f * kSpacing;    // largest move off a cell centre, per axis
constexpr double kShotGraceSeconds = 10.0;     // longest wait for shots still on their way
// World units between the two front ranks: the game's grids stand 9 units each side of the centre
// line (assets/levels.json, Grid.Gap), with cells 2 apart like kSpacing.
constexpr float kFrontGap = 18.0f;
constexpr float kFieldMargin = 40.0f;  // world units of ground around the armies
constexpr float kMinFieldSize = 200.0f;
// On a city battlefield the ranks are as wide as the play lane, and the armies stand on its
// ground (100 x 120 units): ranks may go past the lane's ends, never past the ground.
constexpr int kLaneRankWidth = static_cast<int>(2.0f * kLaneHalfWidth / kSpacing);
constexpr float kCityGroundHalfLength = 60.0f;
constexpr float kCityGroundMargin = 2.0f;

// Range checks happen on the double: a value outside float's range must never be cast.
bool ParseNumber(const std::string& text, double& value) {
    // from_chars for floats is not in every standard library we build with; strtod is.
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string FormatNumber(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Names compare without case, spaces or underscores: "SMG Gunner", "smg_gunner", "smggunner".
std::string NameKey(const std::string& name) {
    std::string key;
    for (char c : name)
        if (c != ' ' && c != '_' && c != '\t')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string KnownNames() {
    std::string names;
    const std::vector<int> playable = PlayableCharacters();  // registers content, then loads
    const auto& list = GameMeta::GetMetaList();
    for (int id : playable) {
        if (!names.empty()) names += ", ";
        names += list[id].CharacterName;
    }
    return names;
}

int ArmySize(const std::vector<ArmyEntry>& army) {
    long long total = 0;
    for (const ArmyEntry& e : army) total += e.Count;
    return static_cast<int>(std::min<long long>(total, kMaxCount));
}

// Cells per rank: kRankWidth on the flat field, the play lane's width on a city battlefield.
int RankWidth(const std::optional<BattlefieldKind>& battlefield) {
    return battlefield ? kLaneRankWidth : kRankWidth;
}

// Ranks of `rankWidth` centred on x = 0; team A's first rank at -gap/2, further ranks behind it.
engine::Vector3 SlotPosition(NPCTeams team, int index, int armySize, int rankWidth) {
    const int rank = index / rankWidth;
    const int inRank = index % rankWidth;
    const int rankSize = std::min(rankWidth, armySize - rank * rankWidth);
    const float x =
        (static_cast<float>(inRank) - 0.5f * static_cast<float>(rankSize - 1)) * kSpacing;
    const float depth = 0.5f * kFrontGap + static_cast<float>(rank) * kSpacing;
    return {x, 0.0f, team == NPCTeams::TeamA ? -depth : depth};
}

void SpawnArmy(const std::vector<ArmyEntry>& army, NPCTeams team, int rankWidth) {
    // Team A wears the US Police colours, team B the Mob's.
    const TeamType faction = team == NPCTeams::TeamA ? TeamType::USPolice : TeamType::Mob;
    const int size = ArmySize(army);
    int index = 0;
    for (const ArmyEntry& entry : army) {
        for (int i = 0; i < entry.Count && index < size; ++i, ++index) {
            // The seed moves each unit a little off its cell centre, so seeds give different
            // battles; drawn in placement order, so a seed gives the same battle every time.
            const float dx = engine::Random::Range(-kJitter, kJitter);
            const float dz = engine::Random::Range(-kJitter, kJitter);
            SpawnCharacter(
                entry.CharacterId, entry.UpgradeId, team, faction,
                SlotPosition(team, index, size, rankWidth) + engine::Vector3{dx, 0.0f, dz});
        }
    }
}

// Navigation slots an army needs: one per unit, and one per unit each of them carries.
long long CrowdSlots(const std::vector<ArmyEntry>& army) {
    long long slots = 0, units = 0;
    const int size = ArmySize(army);
    for (const ArmyEntry& entry : army) {
        const long long count = std::min<long long>(entry.Count, size - units);
        if (count <= 0) break;
        const CharacterDesc* desc = FindCharacterDesc(entry.CharacterId);
        slots += count * (1 + (desc ? desc->Carries : 0));
        units += count;
    }
    return slots;
}

// The shots of the fight (bullets, shells, rockets, bombs, beams) out of the pool, counting up to
// `limit`.
int CountShotsInFlight(int limit) {
    engine::Transform* group = engine::PoolManager::Pools(NPCProjectileBullet::kPoolName).group();
    if (!group) return 0;
    int shots = 0;
    for (engine::Transform* child : group->children()) {
        engine::GameObject* go = child ? child->gameObject() : nullptr;
        if (go && go->activeSelf() && go->GetComponent<NPCProjectileBullet>() && ++shots >= limit)
            break;
    }
    return shots;
}

bool ShotsInFlight() {
    return CountShotsInFlight(1) > 0;
}

}  // namespace

// A large battlefield needs larger tiles than the default: the mesh holds a limited number of
// them, and a field it cannot hold does not bake (nobody could move). A flat field needs no fine
// voxels, so the cells grow first (coarser cells also bake faster), then the tiles.
void FitTilesToField(engine::NavMeshSettings& nav, float size) {
    constexpr float kCoarsestCell = 1.0f;  // world units
    constexpr int kLargestTile = 255;      // cells a side
    auto fits = [&] {
        const float tile = static_cast<float>(nav.TileSize) * nav.CellSize;
        const long long perSide = static_cast<long long>(std::ceil(size / tile));
        return perSide * perSide <= engine::NavMesh::MaxTileCount();
    };
    while (!fits() && nav.CellSize < kCoarsestCell)
        nav.CellSize = std::min(kCoarsestCell, nav.CellSize * 1.25f);
    while (!fits() && nav.TileSize < kLargestTile)
        nav.TileSize = std::min(kLargestTile, nav.TileSize * 2);
}

namespace {

// A flat square of `size` with its top at y = 0: a plane the navigation mesh is baked from and a
// slab below it that bombs and wrecks land on. False when the bake fails.
bool BuildFlatField(float size) {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->SetLayer(engine::Layers::kGround);
    const int cells = std::max(1, static_cast<int>(size / 25.0f));
    ground->AddComponent<engine::NavMeshSource>()->mesh =
        engine::PhysicsMesh::Plane(size, size, cells, cells);
    engine::GameObject* slab = engine::GameObject::Create("Slab", ground->transform());
    slab->SetLayer(engine::Layers::kGround);
    slab->transform()->SetLocalPosition({0.0f, -0.5f, 0.0f});
    slab->AddComponent<engine::BoxCollider>()->SetSize({size, 1.0f, size});
    return engine::NavMesh::Current().Bake();
}

std::string FormatSeconds(double s) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", s);
    return buffer;
}

}  // namespace

std::string BattleResult::ToJson() const {
    std::ostringstream o;
    o << "{\"winner\":\"" << Winner << "\",\"frames\":" << Frames
      << ",\"sim_seconds\":" << FormatSeconds(SimSeconds)
      << ",\"wall_seconds\":" << FormatSeconds(WallSeconds) << ",\"teamA\":{\"total\":" << TotalA
      << ",\"alive\":" << AliveA << "},\"teamB\":{\"total\":" << TotalB << ",\"alive\":" << AliveB
      << "},\"seed\":" << Seed << "}";
    return o.str();
}

std::vector<int> PlayableCharacters() {
    game::RegisterCharacterTemplates();
    // The catalogue reports names it cannot find as it loads; that is the game's concern, not
    // this command's, so it loads quietly here.
    const bool console = engine::Debug::IsConsoleEnabled();
    engine::Debug::SetConsoleEnabled(false);
    const auto& list = GameMeta::GetMetaList();
    engine::Debug::SetConsoleEnabled(console);
    std::vector<int> ids;
    for (int id = 0; id < static_cast<int>(list.size()); ++id)
        if (list[id].TemplateTeamA && list[id].TemplateTeamB) ids.push_back(id);
    return ids;
}

int FindPlayableCharacter(const std::string& name) {
    const std::vector<int> playable = PlayableCharacters();
    const auto& list = GameMeta::GetMetaList();
    long long id = -1;
    if (engine::Strings::ParseInt(engine::Strings::Trim(name), id))
        return std::find(playable.begin(), playable.end(), id) != playable.end()
                   ? static_cast<int>(id)
                   : -1;
    const std::string key = NameKey(name);
    for (int i : playable)
        if (NameKey(list[i].CharacterName) == key) return i;
    return -1;
}

bool ParseArmy(const std::string& text, std::vector<ArmyEntry>& out, std::string& error) {
    auto resolve = [](const std::string& name, int level, const std::string& entry, int& id,
                      std::string& why) {
        id = FindPlayableCharacter(name);
        if (id < 0) {
            why = "unknown character \"" + name + "\"; playable characters: " + KnownNames() +
                  " (or their ids; --list shows them)";
            return false;
        }
        if (!GameMeta::GetCharacterMeta(id, level - 1)) {
            why = "army entry \"" + entry + "\": the catalogue has no level " +
                  std::to_string(level) + " of \"" + GameMeta::GetMetaList()[id].CharacterName +
                  "\"";
            return false;
        }
        return true;
    };
    return ParseArmyText(text, kMaxCount, resolve, out, error);
}

namespace {

// Reads an option's text into `value` or throws the usage error naming the option.
using Reader = std::function<void(const std::string&)>;

CLI::Option* AddChecked(CLI::App& command, const std::string& name, Reader read,
                        const std::string& type, const std::string& help) {
    return command
        .add_option_function<std::string>(
            name, [name, read](const std::string& v) { read(v); }, help)
        ->type_name(type)
        // Given twice, the last one counts.
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void Refuse(const std::string& name, const std::string& why) {
    throw CLI::ValidationError(name, why);
}

}  // namespace

void AddBattleOptions(CLI::App& command, BattleOptions& options) {
    command.description("run one battle headless and print its result as JSON");
    command.footer(
        "Runs one battle headless and prints its result as one JSON line:\n"
        "  {\"winner\":\"TeamA|TeamB|Draw|None\",\"frames\":N,\"sim_seconds\":S,"
        "\"wall_seconds\":W,\n"
        "   \"teamA\":{\"total\":T,\"alive\":A},\"teamB\":{...},\"seed\":N}\n"
        "The same arguments give the same result, apart from wall_seconds.\n");
    BattleOptions* o = &options;
    const std::string armyHelp =
        "the army as name[@level]:count,... of catalogue characters (--list shows them); "
        "at most " +
        std::to_string(kMaxCount) +
        " units (20,000 a side set up in about 3 s and need about 0.8 GB)";
    for (const char* name : {"--army-a", "--army-b"}) {
        const bool a = name[7] == 'a';
        AddChecked(
            command, name,
            [o, a, name](const std::string& v) {
                // Names are checked against the catalogue as the text is read.
                std::string why;
                if (!ParseArmy(v, a ? o->ArmyA : o->ArmyB, why)) Refuse(name, why);
            },
            "ARMY", std::string("team ") + (a ? "A" : "B") + ": " + armyHelp);
    }
    AddChecked(
        command, "--seed",
        [o](const std::string& v) {
            long long seed = 0;
            if (!engine::Strings::ParseInt(v, seed) || seed < 0 || seed > 0xFFFFFFFFll)
                Refuse("--seed", "needs a whole number from 0 to 4294967295, not \"" + v + "\"");
            o->Seed = static_cast<uint32_t>(seed);
        },
        "N", "seed of the random generator (default: 1)");
    AddChecked(
        command, "--dt",
        [o](const std::string& v) {
            double dt = 0.0;
            if (!ParseNumber(v, dt) || dt < kMinFrameSeconds || dt > kMaxFrameSeconds)
                Refuse("--dt", "needs a frame time in seconds from " +
                                   FormatNumber(kMinFrameSeconds) + " to " +
                                   FormatNumber(kMaxFrameSeconds) + ", not \"" + v + "\"");
            o->FrameSeconds = static_cast<float>(dt);
        },
        "SECONDS",
        "fixed frame time, " + FormatNumber(kMinFrameSeconds) + " to " +
            FormatNumber(kMaxFrameSeconds) + " (default: 1/300)");
    AddChecked(
        command, "--max-seconds",
        [o](const std::string& v) {
            double s = 0.0;
            if (!ParseNumber(v, s) || !(s > 0.0) || s > kMaxBattleSeconds)
                Refuse("--max-seconds", "needs a number of seconds above 0 and at most " +
                                            FormatNumber(kMaxBattleSeconds) + " (a day), not \"" +
                                            v + "\"");
            o->MaxSeconds = static_cast<float>(s);
        },
        "S",
        "game time after which the battle ends undecided, at most " +
            FormatNumber(kMaxBattleSeconds) + " (default: 300)");
    AddChecked(
        command, "--threads",
        [o](const std::string& v) {
            long long n = 0;
            if (!engine::Strings::ParseInt(v, n) || n < 0 || n > kMaxThreads)
                Refuse("--threads", "needs a whole number of workers from 0 (every core) to " +
                                        std::to_string(kMaxThreads) + ", not \"" + v + "\"");
            o->Threads = static_cast<int>(n);
        },
        "N",
        "workers for the frame's parallel phases; the result is the same for any N (default: 0, "
        "every core)");
    AddChecked(
        command, "--battlefield",
        [o](const std::string& v) {
            const std::optional<BattlefieldKind> kind = BattlefieldFromName(v);
            if (!kind) Refuse("--battlefield", "needs street, park or docks, not \"" + v + "\"");
            o->Battlefield = kind;
        },
        "street|park|docks",
        "fight on one of the game's city battlefields (at most " +
            std::to_string(MaxArmyOnBattlefield()) +
            " units a side) instead of a flat field sized to the armies");
    command.add_flag("--watch", options.Watch,
                     "play the battle in a window (battle camera, speed controls: Space, 1-4) and "
                     "print the same JSON at its end");
    AddChecked(
        command, "--screenshot",
        [o](const std::string& v) {
            if (v.empty()) Refuse("--screenshot", "needs a file name");
            o->Screenshot = v;
        },
        "FILE", "with --watch: write a PNG of the window as the battle ends");
    command.add_flag("--list", options.List,
                     "print the catalogue (id, name, class, coin price per level) and stop");
    command.add_flag("--verbose", options.Verbose, "show the game's log during the battle");

    CLI::App* c = &command;
    command.callback([o, c] {
        if (o->List) return;
        if (c->count("--army-a") == 0 || c->count("--army-b") == 0)
            throw CLI::ValidationError(
                "both --army-a and --army-b are needed (for example --army-a \"Brawler:10\" "
                "--army-b \"Rifleman@2:10\")");
        if (o->Battlefield) {
            const int most = MaxArmyOnBattlefield();
            if (ArmySize(o->ArmyA) > most || ArmySize(o->ArmyB) > most)
                throw CLI::ValidationError("--battlefield",
                                           "holds at most " + std::to_string(most) +
                                               " units a side; leave it out for a flat field sized "
                                               "to the armies");
        }
        if (!o->Screenshot.empty() && !o->Watch)
            throw CLI::ValidationError("--screenshot", "needs --watch (a window to take it of)");
        if (o->Watch && c->count("--dt") > 0 &&
            std::abs(o->FrameSeconds - static_cast<float>(engine::FrameClock::kFrameSeconds)) >
                1e-7f)
            throw CLI::ValidationError("--watch",
                                       "plays at the game's frame of 1/300 s; leave out --dt");
    });
}

Subcommand AddBattleCommand(CLI::App& app) {
    auto options = std::make_shared<BattleOptions>();
    CLI::App* command = app.add_subcommand("battle");
    AddBattleOptions(*command, *options);
    return {command, [options] { return RunBattleCommand(*options, std::cout, std::cerr); }};
}

bool ParseBattleArguments(int argc, char** argv, BattleOptions& options, std::string& error) {
    CLI::App command{"", "skirmish battle"};
    AddBattleOptions(command, options);
    std::ostringstream out, err;
    const std::vector<std::string> args(argv, argv + argc);
    if (const std::optional<int> code = ParseCommandLine(command, args, out, err)) {
        error = err.str();
        return false;
    }
    return true;
}

BattleRun::BattleRun(const BattleOptions& options, bool resetEngine)
    : options_(options), setupStart_(std::chrono::steady_clock::now()) {
    result_.Seed = options.Seed;

    // A fresh, repeatable world.
    if (resetEngine) engine::Engine::Reset();
    if (options.PoseEveryFrame)
        engine::Engine::Get().Service<engine::AnimationService>().PoseEveryFrame = true;
    engine::Random::InitState(options.Seed);
    GameManager::ResetForTests();
    NPCManager::ResetInstanceForTests();
    CameraMovement::ResetInstanceForTests();
    game::RegisterCharacterTemplates();
    game::ConfigureCombatLayers();

    const int sizeA = ArmySize(options.ArmyA), sizeB = ArmySize(options.ArmyB);
    const int rankWidth = RankWidth(options.Battlefield);
    const int ranks = (std::max(sizeA, sizeB) + rankWidth - 1) / rankWidth;
    const float extent =
        options.Battlefield ? 2.0f * kCityGroundHalfLength
                            : std::max(kMinFieldSize, 2.0f * (0.5f * kFrontGap + kSpacing * ranks) +
                                                          2.0f * kFieldMargin);
    engine::NavMeshSettings nav = engine::NavMesh::Current().settings();
    // A unit holds one crowd slot at a time (its agent while it walks, its obstacle while it
    // stands), and every slot costs the crowd about 1.7 KB whether used or not: the crowd gets
    // one per unit and per unit it carries in (the only units that join a battle), and a few more.
    const long long wanted = CrowdSlots(options.ArmyA) + CrowdSlots(options.ArmyB) + 64;
    if (wanted > kMaxCrowdSlots)
        engine::Debug::LogWarning("The armies need " + std::to_string(wanted) +
                                  " navigation slots but the crowd holds at most " +
                                  std::to_string(kMaxCrowdSlots) +
                                  "; the units beyond that stand where they are placed.");
    FitTilesToField(nav, extent);
    nav.MaxAgents =
        std::max(nav.MaxAgents, static_cast<int>(std::min<long long>(wanted, kMaxCrowdSlots)));
    engine::NavMesh::Current().SetSettings(nav);
    result_.FieldSize = extent;
    bool baked = false;
    if (options.Battlefield) {
        BuildBattlefield(*options.Battlefield);
        baked = engine::NavMesh::Current().Bake();
    } else {
        baked = BuildFlatField(extent);
    }
    if (!baked)
        engine::Debug::LogError(
            "The battlefield's navigation mesh could not be baked; units "
            "will stand where they are placed.");

    engine::GameObject* managerObject = engine::GameObject::Create("NPCManager");
    manager_ = managerObject->AddComponent<NPCManager>();
    game::ConfigureCombatManager(*manager_);
    // A modest start: the pool grows with the battle, and every idle instance is one more entry
    // the engine walks past each frame.
    game::PreloadCombatPool(32);

    SpawnArmy(options.ArmyA, NPCTeams::TeamA, rankWidth);
    SpawnArmy(options.ArmyB, NPCTeams::TeamB, rankWidth);

    // One frame for every unit's first activation (registration, layer, facing).
    engine::Engine::Get().Frame(options.FrameSeconds, false);
    result_.TotalA = manager_->TeamACount;
    result_.TotalB = manager_->TeamBCount;
    manager_->StartBattle();

    wallStart_ = std::chrono::steady_clock::now();
    result_.SetupSeconds = std::chrono::duration<double>(wallStart_ - setupStart_).count();
    maxFrames_ = static_cast<long long>(
        std::ceil(static_cast<double>(options.MaxSeconds) / options.FrameSeconds));
}

int MaxArmyOnBattlefield() {
    const float room = kCityGroundHalfLength - kCityGroundMargin - 0.5f * kFrontGap;
    return (static_cast<int>(room / kSpacing) + 1) * kLaneRankWidth;
}

bool BattleRun::FrameDue() {
    if (graceEnd_ < 0) {
        if (frames_ < maxFrames_ && manager_->TeamACount > 0 && manager_->TeamBCount > 0)
            return true;
        // A side is gone; what it fired is still on its way and may yet take the other side
        // with it.
        graceEnd_ = frames_ + static_cast<long long>(std::ceil(
                                  kShotGraceSeconds / static_cast<double>(options_.FrameSeconds)));
    }
    return frames_ < maxFrames_ && frames_ < graceEnd_ && ShotsInFlight() &&
           (manager_->TeamACount > 0 || manager_->TeamBCount > 0);
}

void BattleRun::FrameRan() {
    if (++frames_ == 1)
        result_.FirstFrameSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    if (!options_.RecordCounts) return;
    const double seconds = static_cast<double>(frames_) * options_.FrameSeconds;
    const auto due = static_cast<size_t>(seconds / BattleResult::kCountInterval);
    while (result_.WalkingAgents.size() < due) {
        result_.WalkingAgents.push_back(engine::NavMesh::Current().AgentCount());
        result_.ShotsInFlight.push_back(CountShotsInFlight(std::numeric_limits<int>::max()));
    }
}

BattleResult BattleRun::Result() const {
    BattleResult result = result_;
    result.Frames = frames_;
    result.SimSeconds = static_cast<double>(frames_) * static_cast<double>(options_.FrameSeconds);
    result.WallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    result.AliveA = manager_->TeamACount;
    result.AliveB = manager_->TeamBCount;
    result.Searches = manager_->SearchesMade;
    result.EntriesScanned = manager_->EntriesScanned;
    if (result.AliveA == 0 && result.AliveB == 0)
        result.Winner = "Draw";
    else if (result.AliveB == 0)
        result.Winner = "TeamA";
    else if (result.AliveA == 0)
        result.Winner = "TeamB";
    else
        result.Winner = "None";
    return result;
}

BattleResult RunBattle(const BattleOptions& options) {
    const engine::Parallel::ScopedWorkers workers(options.Threads);
    BattleRun battle(options, true);
    engine::Engine& engine = engine::Engine::Get();
    // A camera over team A's rear looking across the field: near units are posed and drawn part
    // by part, far ones as their far models.
    engine::Camera* view = nullptr;
    engine::CameraFrame lists;
    if (options.DrawLists) {
        engine::GameObject* eye = engine::GameObject::Create("ListsCamera");
        eye->transform()->SetPosition({0.0f, 6.0f, -0.5f * kFrontGap - 8.0f});
        eye->transform()->LookAt(engine::Vector3(0.0f, 0.0f, 0.5f * kFrontGap));
        view = eye->AddComponent<engine::Camera>();
    }
    long long frames = 0;
    while (battle.FrameDue()) {
        engine.Frame(options.FrameSeconds);
        battle.FrameRan();
        if (view && ++frames % 5 == 0) engine::RenderSystem::Get().BuildCameraFrame(*view, lists);
    }
    BattleResult result = battle.Result();
    const auto teardownStart = std::chrono::steady_clock::now();
    engine::Engine::Reset();
    result.TeardownSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - teardownStart).count();
    return result;
}

namespace {

// One line per catalogue character: id, name, class and the coin price of each level; a
// character without unit templates yet is marked and cannot be named in an army.
void PrintCatalogue(std::ostream& out) {
    const std::vector<int> playable = PlayableCharacters();
    const auto& list = GameMeta::GetMetaList();
    char line[160];
    std::snprintf(line, sizeof line, "%-3s %-16s %-8s %s\n", "id", "name", "class",
                  "coins (level 1/2/3/4)");
    out << line;
    for (int id = 0; id < static_cast<int>(list.size()); ++id) {
        const GameMetaData& e = list[id];
        std::string prices;
        for (const CharacterAttribute& a : e.CharacterAttributes)
            prices += (prices.empty() ? "" : "/") + std::to_string(a.CoinsPrice);
        const bool canPlay = std::find(playable.begin(), playable.end(), id) != playable.end();
        std::snprintf(line, sizeof line, "%-3d %-16s %-8s %s%s\n", id, e.CharacterName.c_str(),
                      CharacterTypeName(e.CharacterType), prices.c_str(),
                      canPlay ? "" : "  (no unit template yet)");
        out << line;
    }
}

}  // namespace

int RunBattleCommand(const BattleOptions& options, std::ostream& out, std::ostream& err) {
    (void)err;
    if (options.List) {
        PrintCatalogue(out);
        return 0;
    }
    engine::Debug::SetConsoleEnabled(options.Verbose);
    if (options.Watch) {
        const int code = WatchBattle(options, out, err);
        engine::Debug::SetConsoleEnabled(true);
        return code;
    }
    const BattleResult result = RunBattle(options);
    engine::Debug::SetConsoleEnabled(true);
    out << result.ToJson() << std::endl;
    return 0;
}

int RunBattleCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App command{"", "skirmish battle"};
    BattleOptions options;
    AddBattleOptions(command, options);
    const std::vector<std::string> args(argv, argv + argc);
    if (const std::optional<int> code = ParseCommandLine(command, args, out, err)) return *code;
    return RunBattleCommand(options, out, err);
}

}  // namespace game
