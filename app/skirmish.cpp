// skirmish: the game. Opens a window and runs the demo scene (or the scene named with --scene);
// without a display, or with --headless, it runs a short fixed-step demo and says what happened.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "content/AppServices.h"
#include "content/BalanceCommand.h"
#include "content/BattleBackKey.h"
#include "content/BattleCommand.h"
#include "content/BattleSpeedBar.h"
#include "content/CommandLine.h"
#include "content/DemoScene.h"
#include "content/FrontEndScenes.h"
#include "content/GamePlayScene.h"
#include "content/LevelsCommand.h"
#include "content/MassBattle.h"
#include "content/ScriptPlayer.h"
#include "content/StatsCommand.h"
#include "content/UnitsDemoScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "game/battle/NPCManager.h"
#include "game/placement/LevelData.h"
#include "game/state/GameManager.h"
#include "game/state/Scenes.h"
#include "game/state/Tarn_SaveLoad.h"

namespace {

constexpr int kHeadlessDemoFrames = 600;  // 10 s at the default 1/60 s
constexpr double kMinFrameSeconds = 1e-4;
// A run whose progress did not all reach the disk (a save that failed, a save file that could not
// be read, another copy of the game holding the data folder).
constexpr int kExitProgressNotSaved = 4;

// Playing (no subcommand): the window, or the headless demo.
struct PlayOptions {
    bool headless = false;
    std::optional<int> frames;
    float dt = 0.0f;
    std::string screenshot;
    std::string scene = game::SceneName(game::Scenes::SplashScreen);
    uint32_t seed = 1;
    std::string dataDir;
    std::string script;  // steps to play (--script); empty: none
    bool listWidgets = false;
    bool offline = false;
    std::optional<int> level;  // GamePlay: the level to open
    bool sandbox = false;      // GamePlay: both armies placed by hand
    bool touch = false;        // as on a touch screen: on-screen controls from the start
    // MassBattle: the armies as the battle command's army text, and the battlefield.
    std::optional<std::string> armyA, armyB, battlefield;
};

// The whole text has to be one number inside [lo, hi]: "12x" fails because strtoll stops at the x,
// while a leading sign or blank passes, as strtoll skips it. On failure `out` keeps its old value.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so a value left by an earlier call would
    // otherwise make a good number fail.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// An option whose text is checked by `read`, which throws the usage error naming the option.
CLI::Option* AddChecked(CLI::App& app, const std::string& name,
                        std::function<void(const std::string&)> read, const std::string& type,
                        const std::string& help) {
    return app.add_option_function<std::string>(name, std::move(read), help)
        ->type_name(type)
        // Given twice, the last one counts.
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void AddPlayOptions(CLI::App& app, PlayOptions& o) {
    app.add_flag("--headless", o.headless,
                 "run without a window (fixed frame time, nothing drawn)");
    AddChecked(
        app, "--frames",
        [&o](const std::string& v) {
            long long n = 0;
            if (!ParseInt(v, 0, 100000000, n))
                throw CLI::ValidationError("--frames", "needs a whole number >= 0");
            o.frames = static_cast<int>(n);
        },
        "N", "stop after N presented frames (headless default: 600)");
    AddChecked(
        app, "--dt",
        [&o](const std::string& v) {
            char* end = nullptr;
            const double dt = std::strtod(v.c_str(), &end);
            // Below a ten-thousandth of a second a presented frame holds next to no game time:
            // a run would take billions of them to get anywhere.
            if (v.empty() || *end != '\0' || !(dt >= kMinFrameSeconds && dt <= 1.0))
                throw CLI::ValidationError("--dt",
                                           "needs a frame time in seconds from 0.0001 "
                                           "to 1");
            o.dt = static_cast<float>(dt);
        },
        "SECONDS",
        "seconds each presented frame stands for, 0.0001 <= SECONDS <= 1 (headless default: "
        "1/60; windowed: the wall clock); the game always runs frames of 1/300 s");
    AddChecked(
        app, "--screenshot",
        [&o](const std::string& v) {
            if (v.empty()) throw CLI::ValidationError("--screenshot", "needs a file name");
            o.screenshot = v;
        },
        "FILE", "write a PNG of the last frame (needs a display or xvfb-run)");
    AddChecked(
        app, "--scene",
        [&o](const std::string& v) {
            if (v.empty()) throw CLI::ValidationError("--scene", "needs a scene name");
            o.scene = v;
        },
        "NAME", "scene to open (default: SplashScreen, which leads to the main menu)");
    AddChecked(
        app, "--seed",
        [&o](const std::string& v) {
            long long n = 0;
            if (!ParseInt(v, 0, 4294967295LL, n))
                throw CLI::ValidationError("--seed", "needs a whole number from 0 to 4294967295");
            o.seed = static_cast<uint32_t>(n);
        },
        "N", "seed of the random generator (default: 1)");
    AddChecked(
        app, "--data-dir",
        [&o](const std::string& v) {
            if (v.empty()) throw CLI::ValidationError("--data-dir", "needs a folder");
            o.dataDir = v;
        },
        "DIR", "folder for saved progress (default: $XDG_DATA_HOME/skirmish)");
    app.add_flag("--offline", o.offline,
                 "play as if there were no internet: no leaderboard log-in, no score reports");
    AddChecked(
        app, "--level",
        [&o](const std::string& v) {
            long long n = 0;
            if (!ParseInt(v, 1, 1000000, n))
                throw CLI::ValidationError("--level", "needs a level number from 1");
            o.level = static_cast<int>(n);
        },
        "N", "with --scene GamePlay: the level to open (default: 1)");
    app.add_flag("--sandbox", o.sandbox,
                 "with --scene GamePlay: sandbox mode, both armies placed by hand");
    app.add_flag("--touch", o.touch,
                 "play as on a touch screen: the on-screen sticks and buttons show from the start");
    AddChecked(
        app, "--army-a", [&o](const std::string& v) { o.armyA = v; }, "TEXT",
        "with --scene MassBattle: team A, as the battle command's army text (Rifleman:500,...)");
    AddChecked(
        app, "--army-b", [&o](const std::string& v) { o.armyB = v; }, "TEXT",
        "with --scene MassBattle: team B, as the battle command's army text");
    AddChecked(
        app, "--battlefield",
        [&o](const std::string& v) {
            if (!game::BattlefieldFromName(v))
                throw CLI::ValidationError("--battlefield", "needs street, park or docks");
            o.battlefield = v;
        },
        "NAME", "with --scene MassBattle: street, park or docks (default: the open field)");
}

// The armies, battlefield and seed the mass battle opens with, checked before any window opens.
// Returns an exit code on failure.
std::optional<int> PrepareMassBattle(const PlayOptions& o) {
    const bool mass = o.scene == game::kMassBattleSceneName;
    if (!mass && (o.armyA || o.armyB || o.battlefield)) {
        std::fprintf(
            stderr, "skirmish: --army-a, --army-b and --battlefield apply to --scene MassBattle\n");
        return game::kUsageExitCode;
    }
    if (!mass) return std::nullopt;
    game::MassBattleSetup setup;
    setup.Seed = o.seed;
    if (o.battlefield) setup.Battlefield = game::BattlefieldFromName(*o.battlefield);
    std::string error;
    for (const auto& [text, army, name] :
         {std::tuple{o.armyA, &setup.A, "--army-a"}, std::tuple{o.armyB, &setup.B, "--army-b"}}) {
        if (text && !game::ParseArmy(*text, army->Ranks, error)) {
            std::fprintf(stderr, "skirmish: %s: %s\n", name, error.c_str());
            return game::kUsageExitCode;
        }
    }
    if (!game::CheckMassBattle(setup, error)) {
        std::fprintf(stderr, "skirmish: %s\n", error.c_str());
        return game::kUsageExitCode;
    }
    game::PendingMassBattle() = setup;
    return std::nullopt;
}

// The level and mode of the gameplay scene, checked against the level data before any window
// opens. Returns an exit code on failure.
std::optional<int> PrepareGamePlay(const PlayOptions& o) {
    const bool gamePlay = o.scene == game::kGamePlaySceneName;
    if (!gamePlay && (o.level || o.sandbox)) {
        std::fprintf(stderr, "skirmish: --level and --sandbox apply to --scene GamePlay\n");
        return game::kUsageExitCode;
    }
    // Other scenes stop here, so an unreadable level file keeps only the gameplay scene from
    // opening.
    if (!gamePlay) return std::nullopt;
    const int level = o.level.value_or(1);
    const std::shared_ptr<const game::LevelsData> data = game::LevelDataLoader::Current();
    if (!data) {
        std::fprintf(stderr, "skirmish: the level data (assets/levels.json) cannot be read\n");
        return 1;
    }
    // A level that does not exist is the caller's mistake and returns the usage code, unlike the
    // unreadable data above, which returns 1.
    if (!data->Level(level)) {
        std::fprintf(stderr, "skirmish: level %d has no data in %s (levels 1 to %zu)\n", level,
                     data->Source.c_str(), data->Levels.size());
        return game::kUsageExitCode;
    }
    // Set only once all checks have passed; the headless report at the end of RunPlay reads the
    // level back from here.
    game::GameManager::Instance().CurrentLevel = level;
    game::GameManager::Instance().Sandbox = o.sandbox;
    return std::nullopt;
}

// --script FILE and --list-widgets: a scripted player drives the game, or the widgets a script can
// name are listed.
void AddScriptOptions(CLI::App& app, PlayOptions& o) {
    auto* script = AddChecked(
        app, "--script",
        [&o](const std::string& v) {
            if (v.empty()) throw CLI::ValidationError("--script", "needs a file name");
            o.script = v;
        },
        "FILE", "play the steps of FILE (exit 0: all checks true, 3: a check failed)");
    // The two options exclude each other because both decide the run's length in RunPlay, and the
    // listing returns 0 without asking the script player for its result.
    app.add_flag("--list-widgets", o.listWidgets,
                 "print the names of the scene's active widgets and labels, then exit")
        ->excludes(script);
}

// The script is read and checked before anything runs: a script that cannot be read or does not
// parse is bad usage. Read like every data file: a regular file only (a folder, pipe or device
// is refused without waiting on it) and no larger than a script can sensibly be.
std::optional<game::Script> LoadScript(const std::string& path) {
    const engine::ReadResult file = engine::Files::Read(path, game::Script::kMaxBytes);
    if (!file.Text) {
        std::fprintf(stderr, "skirmish: cannot read the script '%s': %s\n", path.c_str(),
                     file.Reason.c_str());
        return std::nullopt;
    }
    std::string error;
    std::optional<game::Script> script = game::Script::Parse(*file.Text, &error);
    if (!script) std::fprintf(stderr, "skirmish: %s: %s\n", path.c_str(), error.c_str());
    return script;
}

// The scene is built at the end of frame 0 and starts in frame 1; scripts and the widget list
// begin once it has run one whole frame.
constexpr int kFirstScriptFrame = 2;

int RunPlay(const PlayOptions& o) {
    if (!o.dataDir.empty()) engine::DataFolder::SetPath(o.dataDir);
    engine::Application::SetOffline(o.offline);

    // Scene registrations outlive the engine reset of Start: check the name before any window
    // opens.
    game::RegisterDemoScene();
    game::RegisterUnitsDemoScene();
    game::RegisterGamePlayScene();
    game::RegisterMassBattleScene();
    game::RegisterFrontEndScenes();
    if (!engine::SceneManager::Exists(o.scene)) {
        std::string names;
        for (const std::string& n : engine::SceneManager::Names())
            names += (names.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "skirmish: no scene named '%s' (scenes: %s)\n", o.scene.c_str(),
                     names.c_str());
        return 2;
    }
    if (const std::optional<int> code = PrepareGamePlay(o)) return *code;
    if (const std::optional<int> code = PrepareMassBattle(o)) return *code;

    std::optional<game::Script> script;
    if (!o.script.empty() && !(script = LoadScript(o.script))) return game::kUsageExitCode;

    const bool windowed = engine::Application::Start({o.headless, engine::WindowDesc{}});
    engine::Random::InitState(o.seed);
    if (o.touch) engine::Input::SetTouchInput(true);
    game::CreateDemoServices();
    game::CreateAppServices();
    engine::Engine::Get().Service<game::BattleSpeedKeys>();
    engine::Engine::Get().Service<game::BackKeys>();
    engine::SceneManager::LoadScene(o.scene);

    engine::RunOptions run;
    run.presentSeconds = o.dt;
    run.screenshot = o.screenshot;
    run.frames = o.frames ? *o.frames : (windowed ? -1 : kHeadlessDemoFrames);
    const bool demo = o.scene == game::kDemoSceneName;
    std::optional<game::ScriptPlayer> player;
    if (script) {
        player.emplace(std::move(*script), std::cout, std::cerr);
        if (!o.frames) run.frames = -1;  // the script says when to stop
        run.beforeFrame = [&player](int frame) {
            if (frame >= kFirstScriptFrame) player->BeforeFrame();
        };
    } else if (o.listWidgets) {
        run.frames = kFirstScriptFrame;
        run.screenshot.clear();
    } else if (!windowed && demo) {
        // Headless nobody can press the button: a scripted click does, two seconds in.
        run.beforeFrame = [](int frame) {
            if (frame == 1)
                engine::Input::Play(
                    engine::ScriptedInput().Click(2.0f, game::DemoButtonScreenPoint()));
        };
    }
    int code = engine::Application::Run(run);
    if (o.listWidgets) {
        for (const std::string& name : game::ActiveWidgetNames()) std::printf("%s\n", name.c_str());
        engine::Application::Shutdown();
        return 0;
    }
    if (player) {
        code = player->ExitCode();
        if (!player->Finished())
            std::fprintf(stderr, "skirmish: the game stopped before the script ended (line %d)\n",
                         player->CurrentLine());
    }
    // A screenshot that was asked for and not written is a failed run, not a quiet success.
    if (!o.screenshot.empty() && !engine::RenderSystem::Get().lastScreenshotWritten())
        code = code ? code : 1;
    // So is progress that did not reach the disk.
    if (game::Tarn_SaveLoad::FailedThisRun()) {
        const std::string& notice = game::Tarn_SaveLoad::Notice();
        std::fprintf(stderr, "skirmish: %s\n",
                     notice.empty() ? "progress of this run could not be saved (see the log)"
                                    : notice.c_str());
        code = code ? code : kExitProgressNotSaved;
    }

    if (!windowed) {
        const float dt = o.dt > 0.0f ? o.dt : 1.0f / 60.0f;
        std::printf(
            "Headless run: %lld presented frames of %.4f s, %d game frames of 1/%d s (%.2f s of "
            "game time), scene '%s', seed %u, %zu objects.\n",
            engine::Application::presentStats().presentedFrames, dt, engine::Time::frameCount,
            engine::FrameClock::kFramesPerSecond, engine::Time::time,
            engine::SceneManager::GetActiveScene().name.c_str(), o.seed,
            engine::Engine::Get().ObjectCount());
        if (demo)
            if (engine::GameObject* root = engine::GameObject::Find("Demo"))
                if (auto* d = root->GetComponent<game::DemoDirector>())
                    std::printf("%s\n", d->Summary().c_str());
        if (o.scene == game::kGamePlaySceneName)
            if (const game::NPCManager* m = game::NPCManager::Instance())
                std::printf(
                    "Level %d%s: team A %d units, team B %d units, battle %s.\n",
                    game::GameManager::Instance().CurrentLevel, o.sandbox ? " (sandbox)" : "",
                    m->TeamACount, m->TeamBCount,
                    game::GameManager::Instance().BattleStarted ? "running" : "not started");
    }
    engine::Application::Shutdown();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Skirmish: place your army, press Fight, watch the battle. Opens a window and runs the "
        "demo scene (or the scene named with --scene); without a display, or with --headless, it "
        "runs a short fixed-step demo and says what happened.",
        "skirmish"};
    // Lives in main because the option callbacks hold references to it until parsing is done.
    PlayOptions play;
    AddPlayOptions(app, play);
    AddScriptOptions(app, play);
    // One line per subcommand; each registers its own options.
    const std::vector<game::Subcommand> subcommands = {
        game::AddBattleCommand(app),
        game::AddBalanceCommand(app),
        game::AddStatsCommand(app),
        game::AddLevelsCommand(app),
    };
    // A value means the program ends here with that code; an empty result means parsing went well
    // and there is something to run.
    if (const std::optional<int> code =
            game::ParseCommandLine(app, argc, argv, std::cout, std::cerr))
        return *code;
    for (const game::Subcommand& s : subcommands)
        if (s.Command->parsed()) return s.Run();
    return RunPlay(play);
}
