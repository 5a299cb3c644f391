// Engine-internal: the drawing side of the render system. The null backend (headless, or when no
// GPU context could be made) draws nothing; the GL backend (GlBackend.cpp) draws with OpenGL 3.3.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/PostProcessing.h"
#include "engine/render/RenderFrame.h"

struct ImDrawData;

namespace engine {

struct BackendStats {
    int drawCalls = 0;
    int triangles = 0;
    bool postProcessed = false;  // the 3-D image went through the post-processing pass
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool IsGpu() const = 0;
    // Frame of `width` x `height` pixels with `msaaSamples` (0 = none), post-processed with
    // `post` at the end of the 3-D part (nullptr = no post-processing).
    virtual void BeginFrame(int width, int height, int msaaSamples,
                            const PostProcessProfile* post) = 0;
    virtual void DrawCamera(const CameraFrame& frame) = 0;
    // Ends the 3-D part: resolves multisampling and runs the post-processing pass into the
    // window.
    virtual void EndScene() = 0;
    virtual void DrawOverlay(const ImDrawData& data) = 0;
    // The window's pixels of the frame just drawn, top row first, RGBA8.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // Frees GPU copies of resources whose ids are given.
    virtual void Release(const std::vector<uint64_t>& ids) = 0;
    virtual BackendStats TakeStats() = 0;
};

class NullBackend final : public RenderBackend {
public:
    bool IsGpu() const override { return false; }
    void BeginFrame(int, int, int, const PostProcessProfile*) override {}
    void DrawCamera(const CameraFrame&) override {}
    void EndScene() override {}
    void DrawOverlay(const ImDrawData&) override {}
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    void Release(const std::vector<uint64_t>&) override {}
    BackendStats TakeStats() override { return {}; }
};

// The backend of the current GPU window, or nullptr (set by GlWindow).
RenderBackend* CurrentGpuBackend();
void SetCurrentGpuBackend(RenderBackend* backend);

}  // namespace engine
