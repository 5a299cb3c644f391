// skirmish: the game. Opens a window and runs the demo scene (or the scene named with --scene);
// without a display, or with --headless, it runs a short fixed-step demo and says what happened.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "content/BattleCommand.h"
#include "content/DemoScene.h"
#include "content/UnitsDemoScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr int kHeadlessDemoFrames = 600;  // 10 s at the default 1/60 s
constexpr const char* kUsage =
    "Usage: skirmish [options]\n"
    "  --headless         run without a window (fixed frame time, nothing drawn)\n"
    "  --frames N         stop after N frames (headless default: 600)\n"
    "  --dt SECONDS       fixed frame time, 0 < SECONDS <= 1 (headless default: 1/60)\n"
    "  --screenshot FILE  write a PNG of the last frame (needs a display or xvfb-run)\n"
    "  --scene NAME       scene to open (default: Demo)\n"
    "  --seed N           seed of the random generator (default: 1)\n"
    "  --data-dir DIR     folder for saved progress (default: $XDG_DATA_HOME/skirmish)\n"
    "  --help             show this text\n"
    "\n"
    "       skirmish battle --army-a \"rifleman:20,sword:20\" --army-b \"rider:15,grenadier:10\"\n"
    "                       [--seed N] [--dt SECONDS] [--max-seconds S] [--list] [--verbose]\n"
    "  runs one battle headless and prints its result as one JSON line\n";

struct Options {
    bool headless = false;
    std::optional<int> frames;
    float dt = 0.0f;
    std::string screenshot;
    std::string scene = game::kDemoSceneName;
    uint32_t seed = 1;
    std::string dataDir;
    bool help = false;
};

bool Fail(const std::string& message) {
    std::fprintf(stderr, "skirmish: %s\n%s", message.c_str(), kUsage);
    return false;
}

bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool inlineValue = false;
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto next = [&](std::string& v) {
            if (inlineValue) {
                v = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            if (!next(v) || !ParseInt(v, 0, 100000000, n))
                return Fail("--frames needs a whole number >= 0");
            o.frames = static_cast<int>(n);
        } else if (arg == "--dt") {
            char* end = nullptr;
            if (!next(v)) return Fail("--dt needs a number of seconds");
            const float dt = std::strtof(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(dt > 0.0f && dt <= 1.0f))
                return Fail("--dt needs a frame time in seconds, above 0 and at most 1");
            o.dt = dt;
        } else if (arg == "--screenshot") {
            if (!next(v) || v.empty()) return Fail("--screenshot needs a file name");
            o.screenshot = v;
        } else if (arg == "--scene") {
            if (!next(v) || v.empty()) return Fail("--scene needs a scene name");
            o.scene = v;
        } else if (arg == "--seed") {
            if (!next(v) || !ParseInt(v, 0, 4294967295LL, n))
                return Fail("--seed needs a whole number from 0 to 4294967295");
            o.seed = static_cast<uint32_t>(n);
        } else if (arg == "--data-dir") {
            if (!next(v) || v.empty()) return Fail("--data-dir needs a folder");
            o.dataDir = v;
        } else {
            return Fail("unknown option '" + std::string(argv[i]) + "'");
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "battle")
        return game::RunBattleCommand(argc - 2, argv + 2);
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!o.dataDir.empty()) engine::DataFolder::SetPath(o.dataDir);

    // Scene registrations outlive the engine reset of Start: check the name before any window
    // opens.
    game::RegisterDemoScene();
    game::RegisterUnitsDemoScene();
    if (!engine::SceneManager::Exists(o.scene)) {
        std::string names;
        for (const std::string& n : engine::SceneManager::Names())
            names += (names.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "skirmish: no scene named '%s' (scenes: %s)\n", o.scene.c_str(),
                     names.c_str());
        return 2;
    }

    const bool windowed = engine::Application::Start({o.headless, engine::WindowDesc{}});
    engine::Random::InitState(o.seed);
    game::CreateDemoServices();
    engine::SceneManager::LoadScene(o.scene);

    engine::RunOptions run;
    run.fixedDeltaTime = o.dt;
    run.screenshot = o.screenshot;
    run.frames = o.frames ? *o.frames : (windowed ? -1 : kHeadlessDemoFrames);
    const bool demo = o.scene == game::kDemoSceneName;
    if (!windowed && demo) {
        // Headless nobody can press the button: a scripted click does, two seconds in.
        run.beforeFrame = [](int frame) {
            if (frame == 1)
                engine::Input::Play(
                    engine::ScriptedInput().Click(2.0f, game::DemoButtonScreenPoint()));
        };
    }
    int code = engine::Application::Run(run);
    // A screenshot that was asked for and not written is a failed run, not a quiet success.
    if (!o.screenshot.empty() && !engine::RenderSystem::Get().lastScreenshotWritten())
        code = code ? code : 1;

    if (!windowed) {
        const float dt = o.dt > 0.0f ? o.dt : 1.0f / 60.0f;
        std::printf(
            "Headless run: %d frames of %.4f s (%.2f s of game time), scene '%s', seed %u, %zu "
            "objects.\n",
            engine::Time::frameCount, dt, engine::Time::time, o.scene.c_str(), o.seed,
            engine::Engine::Get().ObjectCount());
        if (demo)
            if (engine::GameObject* root = engine::GameObject::Find("Demo"))
                if (auto* d = root->GetComponent<game::DemoDirector>())
                    std::printf("%s\n", d->Summary().c_str());
    }
    engine::Application::Shutdown();
    return code;
}
