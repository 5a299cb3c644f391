// UiDrawSystem: draws every canvas (and the F1 overlay) into Dear ImGui draw lists once per
// presented frame, in the render phase just before the renderer, which puts them over the 3-D
// image. No ImGui window is ever opened: canvases go to the background draw list, the overlay to
// the foreground one. Headless runs skip drawing unless drawHeadless is set (tests of what is
// drawn). Cost: about 2 us per drawn widget plus one ImGui frame (~20 us).
#pragma once

#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

struct ImDrawData;

namespace engine {

class Graphic;

class UiDrawSystem final : public EngineService {
public:
    UiDrawSystem();
    int Order() const override { return 900; }  // render: before the renderer (1000)
    void LateUpdate() override;
    void Render() override;

    static UiDrawSystem& Get();

    // Lays out and draws every canvas now; the result stays valid until the next call.
    const ImDrawData* Build();

    struct Stats {
        int Graphics = 0;  // graphics drawn
        int TextRuns = 0;  // runs of text drawn
        int Vertices = 0;  // in the draw lists
        int Commands = 0;  // draw commands in the lists: the UI's draw calls
        // World-space graphics not drawn: behind the camera, off screen, too small or too far, or
        // without a main camera (a canvas the view leaves out whole counts once).
        int Skipped = 0;
        float CpuMilliseconds = 0.0f;  // the last Build: layout, painting and ImGui's frame
    };
    const Stats& LastStats() const { return stats_; }

    bool drawHeadless = false;

private:
    void Submit();
    Stats stats_;
    std::vector<std::pair<const Graphic*, Color>> tints_;  // scratch of Build
};

}  // namespace engine
