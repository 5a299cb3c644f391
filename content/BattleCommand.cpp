#include "content/BattleCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "content/CombatTemplates.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsMesh.h"
#include "game/battle/NPCManager.h"
#include "game/cameras/CameraMovement.h"
#include "game/frontend/GameManager.h"
#include "game/units/NPCBehaviour.h"

namespace game {

namespace {

constexpr int kMaxCount = kMaxArmyUnits;
// Below 1e-4 s a battle of any length is billions of frames; above 0.1 s shots pass through
// units between two steps.
constexpr double kMinFrameSeconds = 1e-4;
constexpr double kMaxFrameSeconds = 0.1;
constexpr double kMaxBattleSeconds = 86400.0;  // a day of game time: at most 8.64e8 frames
constexpr int kRankWidth = 40;                 // units per rank
constexpr float kSpacing = 2.0f;               // world units between neighbours
constexpr float kFrontGap = 24.0f;             // world units between the two front ranks
constexpr float kFieldMargin = 40.0f;          // world units of ground around the armies
constexpr float kMinFieldSize = 200.0f;

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool ParseInt(const std::string& text, long long& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && !text.empty();
}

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

std::string KnownNames() {
    std::string names;
    for (const std::string& n : game::CombatUnitNames()) {
        if (!names.empty()) names += ", ";
        names += n;
    }
    return names;
}

int ArmySize(const std::vector<ArmyEntry>& army) {
    long long total = 0;
    for (const ArmyEntry& e : army) total += e.second;
    return static_cast<int>(std::min<long long>(total, kMaxCount));
}

// Ranks of kRankWidth centred on x = 0; team A's first rank at -gap/2, further ranks behind it.
engine::Vector3 SlotPosition(NPCTeams team, int index, int armySize) {
    const int rank = index / kRankWidth;
    const int inRank = index % kRankWidth;
    const int rankSize = std::min(kRankWidth, armySize - rank * kRankWidth);
    const float x =
        (static_cast<float>(inRank) - 0.5f * static_cast<float>(rankSize - 1)) * kSpacing;
    const float depth = 0.5f * kFrontGap + static_cast<float>(rank) * kSpacing;
    return {x, 0.0f, team == NPCTeams::TeamA ? -depth : depth};
}

void SpawnArmy(const std::vector<ArmyEntry>& army, NPCTeams team) {
    const int size = ArmySize(army);
    int index = 0;
    for (const ArmyEntry& entry : army) {
        const engine::Template unitTemplate = game::CombatUnitTemplate(entry.first, team);
        for (int i = 0; i < entry.second && index < size; ++i, ++index) {
            engine::GameObject* go = engine::Instantiate(
                unitTemplate, SlotPosition(team, index, size), engine::Quat::Identity());
            // The unit initialises on its first activation, after this hand-over.
            if (NPCBehaviour* unit = go ? go->GetComponent<NPCBehaviour>() : nullptr)
                unit->Team = team;
        }
    }
}

// A flat square of `size` with its top at y = 0: a plane the navigation mesh is baked from and a
// slab below it that bombs and wrecks land on. False when the bake fails.
bool BuildBattlefield(float size) {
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

bool ParseArmy(const std::string& text, std::vector<ArmyEntry>& out, std::string& error) {
    out.clear();
    const std::string whole = Trim(text);
    if (whole.empty()) {
        error =
            "the army is empty; write it as name:count,name:count (for example "
            "\"rifleman:20,sword:20\")";
        return false;
    }
    long long total = 0;
    std::stringstream entries(whole);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        entry = Trim(entry);
        const size_t colon = entry.find(':');
        if (entry.empty() || colon == std::string::npos) {
            error = "army entry \"" + entry + "\" is not name:count (for example \"sword:20\")";
            return false;
        }
        const std::string name = Trim(entry.substr(0, colon));
        const std::string countText = Trim(entry.substr(colon + 1));
        long long count = 0;
        if (!ParseInt(countText, count) || count < 1 || count > kMaxCount) {
            error = "army entry \"" + entry + "\" needs a whole count from 1 to " +
                    std::to_string(kMaxCount);
            return false;
        }
        if (!game::CombatUnitTemplate(name, NPCTeams::TeamA)) {
            error = "unknown unit \"" + name + "\"; known units: " + KnownNames();
            return false;
        }
        total += count;
        if (total > kMaxCount) {
            error = "an army may hold at most " + std::to_string(kMaxCount) + " units";
            return false;
        }
        out.emplace_back(name, static_cast<int>(count));
    }
    if (out.empty() || whole.back() == ',') {
        error = "army text \"" + whole + "\" ends with an empty entry";
        return false;
    }
    return true;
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
        "the army as name:count,name:count (--list names the units); "
        "at most " +
        std::to_string(kMaxCount) + " units";
    for (const char* name : {"--army-a", "--army-b"}) {
        const bool a = name[7] == 'a';
        AddChecked(
            command, name,
            [o, a, name](const std::string& v) {
                // Unit names are checked against the templates as the text is read.
                game::RegisterCombatTemplates();
                std::string why;
                if (!ParseArmy(v, a ? o->ArmyA : o->ArmyB, why)) Refuse(name, why);
            },
            "ARMY", std::string("team ") + (a ? "A" : "B") + ": " + armyHelp);
    }
    AddChecked(
        command, "--seed",
        [o](const std::string& v) {
            long long seed = 0;
            if (!ParseInt(v, seed) || seed < 0 || seed > 0xFFFFFFFFll)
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
    command.add_flag("--list", options.List, "print the unit names and stop");
    command.add_flag("--verbose", options.Verbose, "show the game's log during the battle");

    CLI::App* c = &command;
    command.callback([o, c] {
        if (o->List) return;
        if (c->count("--army-a") == 0 || c->count("--army-b") == 0)
            throw CLI::ValidationError(
                "both --army-a and --army-b are needed (for example --army-a \"sword:10\" "
                "--army-b \"rifleman:10\")");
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

BattleResult RunBattle(const BattleOptions& options) {
    BattleResult result;
    result.Seed = options.Seed;

    // A fresh, repeatable world.
    engine::Engine::Reset();
    engine::Random::InitState(options.Seed);
    GameManager::ResetForTests();
    NPCManager::ResetInstanceForTests();
    CameraMovement::ResetInstanceForTests();
    game::RegisterCombatTemplates();
    game::ConfigureCombatLayers();

    const int sizeA = ArmySize(options.ArmyA), sizeB = ArmySize(options.ArmyB);
    const int ranks = (std::max(sizeA, sizeB) + kRankWidth - 1) / kRankWidth;
    const float extent =
        std::max(kMinFieldSize, 2.0f * (0.5f * kFrontGap + kSpacing * ranks) + 2.0f * kFieldMargin);
    engine::NavMeshSettings nav = engine::NavMesh::Current().settings();
    nav.MaxAgents = std::max(nav.MaxAgents, 2 * (sizeA + sizeB) + 64);
    engine::NavMesh::Current().SetSettings(nav);
    if (!BuildBattlefield(extent))
        engine::Debug::LogError(
            "The battlefield's navigation mesh could not be baked; units "
            "will stand where they are placed.");

    engine::GameObject* managerObject = engine::GameObject::Create("NPCManager");
    NPCManager* manager = managerObject->AddComponent<NPCManager>();
    game::ConfigureCombatManager(*manager);
    // A modest start: the pool grows with the battle, and every idle instance is one more entry
    // the engine walks past each frame.
    game::PreloadCombatPool(32);

    SpawnArmy(options.ArmyA, NPCTeams::TeamA);
    SpawnArmy(options.ArmyB, NPCTeams::TeamB);

    engine::Engine& engine = engine::Engine::Get();
    const float dt = options.FrameSeconds;
    // One frame for every unit's first activation (registration, layer, facing).
    engine.Frame(dt);
    result.TotalA = manager->TeamACount;
    result.TotalB = manager->TeamBCount;
    manager->StartBattle();

    const auto wallStart = std::chrono::steady_clock::now();
    const long long maxFrames =
        static_cast<long long>(std::ceil(static_cast<double>(options.MaxSeconds) / dt));
    long long frames = 0;
    while (frames < maxFrames && manager->TeamACount > 0 && manager->TeamBCount > 0) {
        engine.Frame(dt);
        ++frames;
    }
    const auto wallEnd = std::chrono::steady_clock::now();

    result.Frames = frames;
    result.SimSeconds = static_cast<double>(frames) * static_cast<double>(dt);
    result.WallSeconds = std::chrono::duration<double>(wallEnd - wallStart).count();
    result.AliveA = manager->TeamACount;
    result.AliveB = manager->TeamBCount;
    if (result.AliveA == 0 && result.AliveB == 0)
        result.Winner = "Draw";
    else if (result.AliveB == 0)
        result.Winner = "TeamA";
    else if (result.AliveA == 0)
        result.Winner = "TeamB";
    else
        result.Winner = "None";

    engine::Engine::Reset();
    return result;
}

int RunBattleCommand(const BattleOptions& options, std::ostream& out, std::ostream& err) {
    (void)err;
    if (options.List) {
        game::RegisterCombatTemplates();
        for (const std::string& name : game::CombatUnitNames()) out << name << "\n";
        return 0;
    }
    engine::Debug::SetConsoleEnabled(options.Verbose);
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
