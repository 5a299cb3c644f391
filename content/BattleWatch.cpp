/*
 * Plays a battle in a window and prints its result as JSON. WatchBattle starts the application,
 * builds the BattleRun, adds the view around it and lets the application's loop step the frames,
 * with an afterFrame callback that counts each one and asks whether another is due. The result is
 * taken and printed first, then come the optional screenshot, the banner and the teardown. Without
 * a window the battle goes to RunBattle instead.
 */
#include "content/BattleWatch.h"

#include <algorithm>
#include <chrono>
#include <ostream>

#include "content/BattleCommand.h"
#include "content/BattleSpeedBar.h"
#include "content/GameplayCameras.h"
#include "content/MenuWidgets.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Parallel.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiFactory.h"
#include "game/battle/NPCManager.h"

namespace game {

namespace {

constexpr float kBannerSeconds = 4.0f;  // wall seconds the result stays up before the window shuts

// The battle camera behind team A, far enough back to see both front ranks, free to fly over the
// whole field.
GameplayCameraDesc ViewOf(const BattleOptions& options, float fieldSize) {
    GameplayCameraDesc view;
    if (options.Battlefield) return view;  // the game's own view of its lane
    const float half = 0.5f * fieldSize;
    // The distance grows with the field between two limits: a field of 100 would give 22 and is
    // raised to 42, one of 400 gives 88, and from about 727 on it stays at 160.
    const float back = std::clamp(0.22f * fieldSize, 42.0f, 160.0f);
    view.BattlePosition = {0.0f, 0.55f * back, -back};
    view.OpeningPosition = view.BattlePosition;
    // The box reaches `back` beyond the field's edge on team A's side, so the starting position
    // lies inside it at every field size.
    view.BoxMin = {-half, 4.0f, -half - back};
    view.BoxMax = {half, std::max(70.0f, back), half};
    // Larger fields are crossed faster: the speed is 16 up to a field of about 107, and 60 at 400.
    view.BattleMoveSpeed = std::max(16.0f, 0.15f * fieldSize);
    return view;
}

}  // namespace

// The flat field has no looks of its own: a ground plane the size of the field and a sun.
void DressFlatField(float size) {
    engine::RenderSettings::ambientLight = engine::Color{0.50f, 0.52f, 0.58f, 1.0f};
    engine::GameObject* sun = engine::GameObject::Create("Directional Light");
    sun->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<engine::Light>();
    engine::GameObject* ground = engine::GameObject::Create("GroundLook");
    // A field of 200 gives a scale of 20.
    ground->transform()->SetLocalScale(
        {size / 10.0f, 1.0f, size / 10.0f});  // the plane is 10 a side
    ground->AddComponent<engine::MeshFilter>(engine::PrimitiveType::Plane);
    auto* look = ground->AddComponent<engine::MeshRenderer>(
        engine::Material::Create(engine::Color{0.36f, 0.42f, 0.33f, 1.0f}, "WatchGround"));
    look->castShadows = false;
}

engine::Text* BuildWatchView(const BattleOptions& options, float fieldSize) {
    if (!options.Battlefield) DressFlatField(fieldSize);
    const GameplayCameras rig = AddGameplayCameras(ViewOf(options, fieldSize));
    // Without a lens the sky, the far plane and the listener are left alone, and the rest of the
    // view is still built.
    if (engine::Camera* lens = rig.Lens) {
        lens->clearFlags = engine::CameraClearFlags::Skybox;
        // The far plane is only ever raised: a field of 400 needs at least 1000, well past its
        // diagonal of about 566.
        lens->farClipPlane = std::max(lens->farClipPlane, 2.5f * fieldSize);
        engine::AudioListener::Follow(lens->transform());
    }
    SwitchToBattleCamera(rig.Placement, rig.Battle);
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("WatchCanvas");
    BuildBattleSpeedBar(canvas->transform());
    return engine::UiFactory::CreateText(canvas->transform(), "WatchResult", "", 40,
                                         {{0, -90}, {900, 60}, {0.5f, 1}},
                                         engine::TextAnchor::MiddleCenter, ui::kGold);
}

int WatchBattle(const BattleOptions& options, std::ostream& out, std::ostream& err) {
    if (!engine::Application::Start({false, engine::WindowDesc{}})) {
        err << "skirmish battle: no window can be opened here (no display); the battle runs "
               "headless instead\n";
        const BattleResult result = RunBattle(options);
        out << result.ToJson() << std::endl;
        engine::Application::Shutdown();
        return 0;
    }
    // Requested before BattleRun is built, because its constructor already runs a frame.
    engine::Engine::Get().Service<BattleSpeedKeys>();
    // Holds the worker count until this function returns, so it also covers the banner's frames
    // and the engine reset.
    const engine::Parallel::ScopedWorkers workers(options.Threads);
    // false skips the engine reset, which would otherwise come after the application has started
    // and the key service has been requested.
    BattleRun battle(options, false);

    engine::Text* banner = BuildWatchView(options, battle.FieldSize());

    // The battle may have no frame due at all; the loop is then skipped and this does not count as
    // closing early.
    bool ended = !battle.FrameDue();
    bool closedEarly = false;
    if (!ended) {
        engine::RunOptions run;
        run.afterFrame = [&battle, &ended] {
            // Counted before the end test, so that FrameDue judges with this frame included.
            // FrameDue is not const: it is asked once a frame and its answer kept in `ended`.
            battle.FrameRan();
            ended = !battle.FrameDue();
            return !ended;
        };
        engine::Application::Run(run);
        // The callback stops the loop only by setting `ended`, so a loop that returns without it
        // was stopped from outside, as by closing the window.
        closedEarly = !ended;
    }
    // A copy, taken before the banner's frames run on, so they cannot alter what is reported.
    const BattleResult result = battle.Result();
    out << result.ToJson() << std::endl;
    if (!options.Screenshot.empty()) {
        // The order matters: the capture is requested, Redraw draws the frame, and only then is
        // the written flag read. The banner is still empty here, so the picture does not show the
        // winner's text.
        engine::RenderSystem::Get().CaptureScreenshot(options.Screenshot);
        engine::Engine::Get().Redraw();
        if (!engine::RenderSystem::Get().lastScreenshotWritten()) {
            err << "skirmish battle: the screenshot " << options.Screenshot
                << " could not be written\n";
            closedEarly = true;  // a failed run, whatever the battle did
        }
    }

    if (!closedEarly) {
        // The battle is over and its result printed: what follows is only the view settling.
        banner->text = result.Winner == "TeamA"   ? "Team A (US Police) wins"
                       : result.Winner == "TeamB" ? "Team B (Mob) wins"
                       : result.Winner == "Draw"  ? "A draw"
                                                  : "Time is up: no winner";
        engine::RunOptions linger;
        // Measured on the steady clock, so neither the battle speed nor a change of the system
        // time alters how long the banner stays.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kBannerSeconds);
        linger.afterFrame = [until] { return std::chrono::steady_clock::now() < until; };
        engine::Application::Run(linger);
    } else {
        err << "skirmish battle: the window was closed before the battle ended\n";
    }
    // The reset tears down the battle and its scene, so it comes after the last use of `banner`
    // and before the application shuts down.
    engine::Engine::Reset();
    engine::Application::Shutdown();
    // The winner plays no part in the exit code: a draw or a battle that ran out of time also
    // returns 0.
    return closedEarly ? 1 : 0;
}

}  // namespace game
