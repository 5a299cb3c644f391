// Frame time of drawing N primitive soldiers (4 parts each: body, head, two legs) with the GL
// backend, as mesh renderers or as the game builds them (a rigid skin plus a head),
// plus the CPU side alone (culling, batching, instance records). Per-unit cost is
// reported as `per_unit`; with instanced batching it stays flat as N grows. Run under a virtual
// display for llvmpipe figures:  xvfb-run -a build/bin/bench_render_units
// Without any display the GL cases draw offscreen (SDL's offscreen driver) when Mesa allows it,
// else they are skipped.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

std::unique_ptr<GlWindow>& Window() {
    static std::unique_ptr<GlWindow> w;
    return w;
}

void Part(Transform* parent, PrimitiveType t, const std::shared_ptr<Material>& m, Vector3 p,
          Vector3 s) {
    GameObject* go = GameObject::Create("Part", parent);
    go->transform()->SetLocalPosition(p);
    go->transform()->SetLocalScale(s);
    go->AddComponent<MeshFilter>(t);
    go->AddComponent<MeshRenderer>(m);
}

Camera* BuildScene(int units, bool skinned = false) {
    EngineSettings settings;
    settings.Headless = Window() == nullptr;
    Engine::Reset(settings);
    RenderSystem::Get();  // services exist before the first frame, as the application makes them
    GameObject* camObj = GameObject::Create("Camera");
    camObj->tag = "MainCamera";
    camObj->transform()->SetPosition({0, 45, -60});
    camObj->transform()->LookAt(Vector3(0, 0, 5));
    Camera* cam = camObj->AddComponent<Camera>();
    cam->farClipPlane = 400.0f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetLocalScale({12, 1, 12});
    ground->AddComponent<MeshFilter>(PrimitiveType::Plane);
    ground->AddComponent<MeshRenderer>(Material::Create({0.4f, 0.5f, 0.35f, 1}))->castShadows =
        false;
    const auto blue = Material::Create({0.15f, 0.35f, 0.95f, 1});
    const auto red = Material::Create({0.92f, 0.16f, 0.12f, 1});
    const auto skin = Material::Create({0.87f, 0.70f, 0.56f, 1});
    const int perRow = 80;
    for (int i = 0; i < units; ++i) {
        GameObject* u = GameObject::Create("Unit");
        const bool teamA = (i % perRow) < perRow / 2;
        u->transform()->SetPosition(
            {(i % perRow - perRow / 2) * 1.2f, 0, (i / perRow) * 1.5f - 20.0f});
        const auto& uniform = teamA ? blue : red;
        Part(u->transform(), PrimitiveType::Sphere, skin, {0, 1.75f, 0}, {0.42f, 0.42f, 0.42f});
        if (skinned) {
            // The game's soldiers: body and legs are one rigid skin riding three bones.
            static const std::shared_ptr<Mesh> kUniform = Mesh::Combine(
                {MeshPart{Mesh::Primitive(PrimitiveType::Capsule),
                          glm::scale(glm::translate(Matrix4(1.0f), Vector3(0, 1.0f, 0)),
                                     Vector3(0.7f, 0.5f, 0.5f)),
                          0},
                 MeshPart{Mesh::Primitive(PrimitiveType::Cube),
                          glm::scale(glm::translate(Matrix4(1.0f), Vector3(-0.17f, 0.3f, 0)),
                                     Vector3(0.22f, 0.6f, 0.25f)),
                          1},
                 MeshPart{Mesh::Primitive(PrimitiveType::Cube),
                          glm::scale(glm::translate(Matrix4(1.0f), Vector3(0.17f, 0.3f, 0)),
                                     Vector3(0.22f, 0.6f, 0.25f)),
                          2}});
            auto* s = u->AddComponent<SkinnedMeshRenderer>();
            s->SetSharedMaterial(uniform);
            s->sharedMesh = kUniform;
            for (const char* bone : {"Body", "LegL", "LegR"})
                s->bones.push_back(GameObject::Create(bone, u->transform())->transform());
            s->BindCurrentPose();
            continue;
        }
        Part(u->transform(), PrimitiveType::Capsule, uniform, {0, 1.0f, 0}, {0.7f, 0.5f, 0.5f});
        Part(u->transform(), PrimitiveType::Cube, uniform, {-0.17f, 0.3f, 0}, {0.22f, 0.6f, 0.25f});
        Part(u->transform(), PrimitiveType::Cube, uniform, {0.17f, 0.3f, 0}, {0.22f, 0.6f, 0.25f});
    }
    return cam;
}

void PerUnit(benchmark::State& state, int units) {
    state.counters["units"] = units;
    state.counters["per_unit"] = benchmark::Counter(
        units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Whole frames: simulate, cull, batch, draw, swap (the swap waits for llvmpipe to finish).
void BM_GlFrame(benchmark::State& state) {
    if (!Window()) {
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    const int units = static_cast<int>(state.range(0));
    BuildScene(units, state.range(1) != 0);
    Window()->SetSwapInterval(0);
    for (int i = 0; i < 3; ++i)
        Engine::Get().Frame(1.0f / 60.0f), Window()->Swap();  // warm up uploads
    for (auto _ : state) {
        Engine::Get().Frame(1.0f / 60.0f);
        Window()->Swap();
    }
    PerUnit(state, units);
    const RenderStats& s = RenderSystem::Get().Stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["cpu_ms"] = s.cpuMilliseconds;
}

// The CPU half only: what the render system does per frame before the GPU sees anything.
void BM_BuildLists(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    Camera* cam = BuildScene(units, state.range(1) != 0);
    CameraFrame frame;
    for (auto _ : state) {
        RenderSystem::Get().BuildCameraFrame(*cam, frame);
        benchmark::DoNotOptimize(frame.instances.data());
    }
    PerUnit(state, units);
    state.counters["commands"] = static_cast<double>(frame.opaque.size());
}

// Second argument: 0 = four mesh renderers per unit, 1 = a rigid three-bone skin plus a head.
BENCHMARK(BM_GlFrame)
    ->ArgsProduct({{250, 500, 1000, 2000, 4000}, {0}})
    ->Args({2000, 1})
    ->ArgNames({"units", "skinned"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLists)
    ->ArgsProduct({{250, 500, 1000, 2000, 4000}, {0, 1}})
    ->ArgNames({"units", "skinned"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Debug::SetConsoleEnabled(false);
    WindowDesc desc;
    desc.hidden = true;
    std::string why;
    Window() = GlWindow::Open(desc, &why);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Engine::Reset();
    Window().reset();
    return 0;
}
