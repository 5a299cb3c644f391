#include "content/BattleCommand.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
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

constexpr int kMaxCount = 100000;
constexpr int kRankWidth = 40;         // units per rank
constexpr float kSpacing = 2.0f;       // world units between neighbours
constexpr float kFrontGap = 24.0f;     // world units between the two front ranks
constexpr float kFieldMargin = 40.0f;  // world units of ground around the armies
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

bool ParseFloat(const std::string& text, float& value) {
    // from_chars for floats is not in every standard library we build with; strtod is.
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    value = static_cast<float>(v);
    return true;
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

bool ParseBattleArguments(int argc, char** argv, BattleOptions& options, std::string& error) {
    bool haveA = false, haveB = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        auto value = [&](std::string& v) {
            if (i + 1 >= argc || !argv[i + 1]) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--list") {
            options.List = true;
        } else if (arg == "--verbose") {
            options.Verbose = true;
        } else if (arg == "--army-a" || arg == "--army-b") {
            if (!value(v)) return false;
            std::string why;
            auto& army = arg == "--army-a" ? options.ArmyA : options.ArmyB;
            if (!ParseArmy(v, army, why)) {
                error = arg + ": " + why;
                return false;
            }
            (arg == "--army-a" ? haveA : haveB) = true;
        } else if (arg == "--seed") {
            long long seed = 0;
            if (!value(v)) return false;
            if (!ParseInt(v, seed) || seed < 0 || seed > 0xFFFFFFFFll) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
            options.Seed = static_cast<uint32_t>(seed);
        } else if (arg == "--dt") {
            if (!value(v)) return false;
            if (!ParseFloat(v, options.FrameSeconds) || options.FrameSeconds <= 0.0f ||
                options.FrameSeconds > 0.1f) {
                error =
                    "--dt needs a frame time in seconds above 0 and at most 0.1, not \"" + v + "\"";
                return false;
            }
        } else if (arg == "--max-seconds") {
            if (!value(v)) return false;
            if (!ParseFloat(v, options.MaxSeconds) || options.MaxSeconds <= 0.0f) {
                error = "--max-seconds needs a number of seconds above 0, not \"" + v + "\"";
                return false;
            }
        } else {
            error = "unknown option \"" + arg +
                    "\"; use --army-a, --army-b, --seed, --dt, --max-seconds, --list, --verbose";
            return false;
        }
    }
    if (options.List) return true;
    if (!haveA || !haveB) {
        error =
            "both --army-a and --army-b are needed (for example --army-a \"sword:10\" "
            "--army-b \"rifleman:10\")";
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

int RunBattleCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // Unit names are checked against the templates while the arguments are read.
    game::RegisterCombatTemplates();
    BattleOptions options;
    std::string error;
    if (!ParseBattleArguments(argc, argv, options, error)) {
        err << "skirmish battle: " << error << "\n";
        return 2;
    }
    if (options.List) {
        for (const std::string& name : game::CombatUnitNames()) out << name << "\n";
        return 0;
    }
    engine::Debug::SetConsoleEnabled(options.Verbose);
    const BattleResult result = RunBattle(options);
    engine::Debug::SetConsoleEnabled(true);
    out << result.ToJson() << std::endl;
    return 0;
}

int RunBattleCommand(int argc, char** argv) {
    return RunBattleCommand(argc, argv, std::cout, std::cerr);
}

}  // namespace game
