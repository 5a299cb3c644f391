// RenderSystem: the engine service that draws every enabled camera's view in the render phase of
// the frame (skipped headless), then the UI's draw lists on top, and writes screenshots.
//
// Per camera it culls renderers by layer and view box, groups opaque meshes that share a mesh
// and a texture into one instanced draw, sorts blended things back to front, and hands the lists
// to the backend: OpenGL 3.3 when the application opened a GPU window, the null backend
// otherwise (nothing drawn, no error: bounds, cameras and particles work the same).
// Cost: about 1 us of CPU per visible mesh renderer (bounds, cull, one 80-byte instance record);
// draw calls grow with the number of distinct meshes, not with the number of units.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"

struct ImDrawData;

namespace engine {

class CameraFrameBuilder;

struct RenderStats {
    int cameras = 0;
    int visibleRenderers = 0;
    int instances = 0;     // instance records uploaded
    int drawCommands = 0;  // 3-D draw commands built (instanced batches + dynamic ranges)
    int drawCalls = 0;     // GPU draw calls issued (0 with the null backend)
    int triangles = 0;
    bool postProcessed = false;      // the 3-D image went through the post-processing pass (GPU)
    float cpuMilliseconds = 0.0f;    // building the lists and issuing the draws
    float listsMilliseconds = 0.0f;  // building the lists alone: culling, posing, batching
};

class RenderSystem final : public EngineService {
public:
    RenderSystem();
    ~RenderSystem() override;

    // The engine's render service (created on first use).
    static RenderSystem& Get();

    int Order() const override { return 1000; }  // after other services' Render()
    void Render() override;
    void EndFrame() override;
    void OnSceneUnloaded() override;

    // Draws `drawData` over this frame's 3-D image, in submission order. The pointer must stay
    // valid until this frame's render phase; the queue empties at the end of every frame.
    void SubmitOverlay(const ImDrawData* drawData);

    // Writes a PNG of the next frame drawn (3-D and overlays) once it is drawn (a window draws
    // the last game frame of each presented frame). Without a GPU context nothing can be
    // captured: one warning at the end of the frame, no file.
    void CaptureScreenshot(std::string path);
    // A capture is asked for and waits for the next frame that is drawn.
    bool screenshotPending() const { return !pendingScreenshot_.empty(); }
    // Result of the last capture: true when the file was written.
    bool lastScreenshotWritten() const { return lastScreenshotOk_; }

    // Draws a frame now, whatever the engine's headless setting (benchmarks, tools).
    void RenderNow();

    bool IsGpu() const;
    // Whether frames are post-processed (PostProcessing::Enabled), with or without a GPU: the
    // switch headless runs and tests read. Stats().postProcessed says whether the last GPU frame
    // really went through the pass.
    bool PostProcessingOn() const;
    const RenderStats& Stats() const { return stats_; }
    // Time::frameCount of the last frame drawn (-1 before any).
    static int LastRenderedFrame();

    // Builds the lists of `camera` as the backend would get them (tests inspect batching);
    // CameraFrameBuilder.h says how.
    void BuildCameraFrame(const Camera& camera, CameraFrame& out);

private:
    void WriteScreenshot();
    std::unique_ptr<CameraFrameBuilder> builder_;
    std::vector<const ImDrawData*> overlays_;
    std::vector<CameraFrame> frames_;  // reused every frame: no allocation once warm
    std::string pendingScreenshot_;
    bool lastScreenshotOk_ = false;
    bool frameDrawnOnGpu_ = false;
    RenderStats stats_;
};

}  // namespace engine
