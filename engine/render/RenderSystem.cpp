#include "engine/render/RenderSystem.h"

#include <stb/stb_image_write.h>

#include <chrono>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFrameBuilder.h"
#include "engine/render/GpuResource.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

int gLastRenderedFrame = -1;
RenderBackend* gGpuBackend = nullptr;

}  // namespace

RenderBackend* CurrentGpuBackend() {
    return gGpuBackend;
}
// Stores the pointer only. Whoever destroys the backend must set nullptr first, or the next frame
// would call into a dead object.
void SetCurrentGpuBackend(RenderBackend* backend) {
    gGpuBackend = backend;
}

RenderSystem::RenderSystem() : builder_(std::make_unique<CameraFrameBuilder>()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Get() {
    return Engine::Get().Service<RenderSystem>();
}

int RenderSystem::LastRenderedFrame() {
    return gLastRenderedFrame;
}

bool RenderSystem::IsGpu() const {
    return gGpuBackend != nullptr;
}

bool RenderSystem::PostProcessingOn() const {
    return PostProcessing::Enabled();
}

// Keeps the pointer, not a copy: the draw data must stay valid until RenderNow has run. Overlays
// are drawn in the order submitted, later ones on top; null is ignored.
void RenderSystem::SubmitOverlay(const ImDrawData* drawData) {
    if (drawData) overlays_.push_back(drawData);
}

// Only records the path; the image is written in EndFrame, once the frame is complete. A second
// request before then replaces the first, and an empty path requests nothing.
void RenderSystem::CaptureScreenshot(std::string path) {
    pendingScreenshot_ = std::move(path);
}

// Overlays not drawn yet may point at data that goes away with the scene.
void RenderSystem::OnSceneUnloaded() {
    overlays_.clear();
}

void RenderSystem::Render() {
    RenderNow();
    // A screenshot shows the frame just drawn, overlays included; the next draw starts afresh.
    if (!pendingScreenshot_.empty() && frameDrawnOnGpu_) {
        WriteScreenshot();
        pendingScreenshot_.clear();
    }
    overlays_.clear();
    frameDrawnOnGpu_ = false;
}

void RenderSystem::RenderNow() {
    const auto start = std::chrono::steady_clock::now();
    RenderBackend* gpu = gGpuBackend;
    if (!gpu || !Screen::drawable()) return;
    gpu->Release(detail::TakeGpuReleases());

    // Kept between frames; by depth, then registration (an insertion sort: a handful of
    // cameras, and no temporary buffer as a stable sort would take).
    static std::vector<Camera*> cams;
    cams.clear();
    for (Camera* c : RenderRegistry::Get().cameras)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    for (size_t i = 1; i < cams.size(); ++i)
        for (size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j)
            std::swap(cams[j], cams[j - 1]);
    if (frames_.size() < cams.size()) frames_.resize(cams.size());

    stats_ = RenderStats{};
    gpu->BeginFrame(Screen::width(), Screen::height(), QualitySettings::antiAliasing(),
                    PostProcessing::Enabled() ? &PostProcessing::Profile() : nullptr);
    for (size_t i = 0; i < cams.size(); ++i) {
        CameraFrame& f = frames_[i];
        const auto lists = std::chrono::steady_clock::now();
        BuildCameraFrame(*cams[i], f);
        stats_.listsMilliseconds +=
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - lists)
                .count();
        gpu->DrawCamera(f);
        stats_.visibleRenderers += f.visibleRenderers;
        stats_.instances += static_cast<int>(f.instances.size());
        stats_.drawCommands += static_cast<int>(f.opaque.size() + f.blended.size());
    }
    gpu->EndScene();
    for (const ImDrawData* d : overlays_) gpu->DrawOverlay(*d);
    const BackendStats b = gpu->TakeStats();
    stats_.cameras = static_cast<int>(cams.size());
    stats_.drawCalls = b.drawCalls;
    stats_.triangles = b.triangles;
    stats_.postProcessed = b.postProcessed;
    frameDrawnOnGpu_ = true;
    gLastRenderedFrame = Time::frameCount;
    stats_.cpuMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::EndFrame() {
    // With a GPU the screenshot waits for the next frame that is drawn (a window runs several
    // game frames per presented frame); without one it can never be taken.
    if (!pendingScreenshot_.empty() && !gGpuBackend) {
        Debug::LogWarning("Screenshot '" + pendingScreenshot_ +
                          "' not written: there is no GPU context (run with a display, or "
                          "under xvfb-run).");
        lastScreenshotOk_ = false;
        pendingScreenshot_.clear();
    }
    if (!gGpuBackend) detail::TakeGpuReleases();  // nothing on a GPU to free
    // Overlays submitted in a frame that is not drawn are stale by the next one that is.
    overlays_.clear();
}

void RenderSystem::WriteScreenshot() {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // Set to false up front, so each early return below reports a failure; only the end of the
    // function sets it to true.
    lastScreenshotOk_ = false;
    if (!gGpuBackend || !gGpuBackend->ReadPixels(px, w, h) || w <= 0 || h <= 0) {
        Debug::LogError("Screenshot '" + pendingScreenshot_ +
                        "' failed: the frame could not be read back.");
        return;
    }
    // Encoded in memory, then written whole: a full disk or a device at the path is an error
    // here, and a half-written image never replaces a good one.
    const std::optional<std::string> png = EncodePng(w, h, px.data(), w * 4);
    if (!png || !Files::WriteAllText(pendingScreenshot_, *png)) {
        Debug::LogError("Screenshot '" + pendingScreenshot_ +
                        "' could not be written; check that the folder exists and is writable.");
        return;
    }
    lastScreenshotOk_ = true;
    Debug::Log("Screenshot written to " + pendingScreenshot_ + " (" + std::to_string(w) + " x " +
               std::to_string(h) + ").");
}

void RenderSystem::BuildCameraFrame(const Camera& camera, CameraFrame& out) {
    builder_->Build(camera, out);
}

}  // namespace engine
