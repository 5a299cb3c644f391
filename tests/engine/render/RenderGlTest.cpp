// Draws with the OpenGL backend into a hidden window. Needs a display: CTest runs this suite under
// xvfb-run (render_gl_under_xvfb, which sets SKIRMISH_REQUIRE_GL so that a missing context fails
// there); run plainly without a display, the suite skips.
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "RenderTestSupport.h"
#include "engine/core/Time.h"
#include "engine/render/GlWindow.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

using namespace engine;
using namespace rendertest;

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    const uint8_t* at(int x, int y) const {
        return &px[(static_cast<size_t>(y) * w + x) * 4];
    }  // y from top
};

Image ReadPng(const std::filesystem::path& p) {
    Image img;
    int n = 0;
    stbi_uc* data = stbi_load(p.string().c_str(), &img.w, &img.h, &n, 4);
    if (!data) return img;
    img.px.assign(data, data + static_cast<size_t>(img.w) * img.h * 4);
    stbi_image_free(data);
    return img;
}

// Pixels where one channel clearly dominates: "blue team" and "red team".
int CountDominant(const Image& img, int channel) {
    int n = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = img.at(x, y);
            const int c = p[channel], o1 = p[(channel + 1) % 3], o2 = p[(channel + 2) % 3];
            if (c > 90 && c > o1 + 50 && c > o2 + 50) ++n;
        }
    return n;
}

class RenderGl : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorld(/*headless=*/false);
        WindowDesc desc;
        desc.hidden = true;
        desc.width = 640;
        desc.height = 360;
        std::string why;
        window_ = GlWindow::Open(desc, &why);
        if (!window_) {
            if (std::getenv("SKIRMISH_REQUIRE_GL")) FAIL() << "no GL window under xvfb: " << why;
            GTEST_SKIP() << "no display for the GL backend: " << why;
        }
        ResetWorld(false);
        window_->RefreshScreenSize();
    }
    void TearDown() override {
        PostProcessing::Reset();
        Engine::Reset();
        window_.reset();
        Screen::Reset();
    }
    std::filesystem::path Shot(const char* name) {
        // One file per process: two runs of this test at once must not read each other's shots.
        return std::filesystem::temp_directory_path() /
               (std::string("skirmish_") + name + "_" + std::to_string(::getpid()) + ".png");
    }
    std::unique_ptr<GlWindow> window_;
};

// The demo's promise in one picture: a lit ground with a blue and a red army on it.
TEST_F(RenderGl, ScreenshotShowsBothTeamColours) {
    for (int level : {0, 4}) {  // without and with shadows and anti-aliasing
        SCOPED_TRACE(level);
        ResetWorld(false);
        QualitySettings::SetQualityLevel(level);
        window_->RefreshScreenSize();
        Camera* cam = MakeCamera({0, 8, -12}, {0, 0, 0});
        cam->backgroundColor = Color{0.5f, 0.5f, 0.5f, 1};
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({50, -30, 0});
        sun->AddComponent<Light>();
        MakeMesh(PrimitiveType::Plane, {0, 0, 0}, {0.4f, 0.5f, 0.35f, 1});
        for (int i = 0; i < 5; ++i) {
            MakeMesh(PrimitiveType::Capsule, {-5.0f + i * 0.9f, 1, 0}, {0.1f, 0.25f, 1.0f, 1},
                     {0.6f, 1, 0.6f});
            MakeMesh(PrimitiveType::Capsule, {1.5f + i * 0.9f, 1, 0}, {1.0f, 0.12f, 0.1f, 1},
                     {0.6f, 1, 0.6f});
        }
        GameObject* label = GameObject::Create("Label");
        label->transform()->SetPosition({0, 3, 0});
        label->AddComponent<TextMesh>()->text = "Fight";

        const auto path = Shot("teams");
        std::filesystem::remove(path);
        Engine::Get().Frame(1.0f / 60.0f);
        RenderSystem::Get().CaptureScreenshot(path.string());
        Engine::Get().Frame(1.0f / 60.0f);
        window_->Swap();
        ASSERT_TRUE(RenderSystem::Get().lastScreenshotWritten());
        EXPECT_GE(RenderSystem::Get().Stats().drawCalls, 3);
        EXPECT_LE(RenderSystem::Get().Stats().drawCalls, 8);  // ten units, two meshes: batched

        const Image img = ReadPng(path);
        ASSERT_EQ(img.w, 640);
        ASSERT_EQ(img.h, 360);
        EXPECT_GT(CountDominant(img, 2), 2000);  // blue soldiers, left half
        EXPECT_GT(CountDominant(img, 0), 2000);  // red soldiers, right half
        // Not blank: many distinct colours (light, shade, ground, sky, two teams).
        std::set<uint32_t> colours;
        for (size_t i = 0; i < img.px.size(); i += 4 * 7)
            colours.insert((img.px[i] >> 3) << 10 | (img.px[i + 1] >> 3) << 5 |
                           (img.px[i + 2] >> 3));
        EXPECT_GT(colours.size(), 50u);
        // Blue on the left, red on the right, as placed (screen x grows with world x here).
        Image leftHalf = img, rightHalf = img;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                uint8_t* l = &leftHalf.px[(static_cast<size_t>(y) * img.w + x) * 4];
                uint8_t* r = &rightHalf.px[(static_cast<size_t>(y) * img.w + x) * 4];
                if (x >= img.w / 2)
                    l[0] = l[1] = l[2] = 0;
                else
                    r[0] = r[1] = r[2] = 0;
            }
        EXPECT_GT(CountDominant(leftHalf, 2), 10 * CountDominant(rightHalf, 2) + 100);
        EXPECT_GT(CountDominant(rightHalf, 0), 10 * CountDominant(leftHalf, 0) + 100);
    }
}

// The UI's ImGui draw lists land on top of the 3-D frame, in window pixels, top-left origin.
TEST_F(RenderGl, OverlayDrawsOverTheScene) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    cam->backgroundColor = Color{0, 0, 0, 1};
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    auto atlas = Texture::FromPixels(w, h, pixels);
    io.Fonts->SetTexID(atlas.get());
    io.DisplaySize =
        ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    ImGui::NewFrame();
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(10, 10), ImVec2(110, 60),
                                                  IM_COL32(0, 255, 0, 255));
    ImGui::Render();
    RenderSystem::Get().SubmitOverlay(ImGui::GetDrawData());
    const auto path = Shot("overlay");
    RenderSystem::Get().CaptureScreenshot(path.string());
    Engine::Get().Frame(1.0f / 60.0f);
    window_->Swap();
    ImGui::DestroyContext(ctx);
    const Image img = ReadPng(path);
    ASSERT_EQ(img.w, Screen::width());
    const uint8_t* inside = img.at(50, 30);
    EXPECT_GT(inside[1], 200);
    EXPECT_LT(inside[0], 40);
    const uint8_t* outside = img.at(200, 200);
    EXPECT_LT(outside[1], 40);
}

// The post-processing switch changes the drawn image: the same grey frame comes out flat without
// it, and with it brighter in the middle (the tone curve lifts mid-tones) and darker toward the
// corners (the vignette). With and without multisampling, whose resolve then lands in the
// half-float target instead of the window.
TEST_F(RenderGl, PostProcessingTonesAndVignettesTheFrame) {
    auto shoot = [&](bool post, int level) {
        ResetWorld(false);
        QualitySettings::SetQualityLevel(level);
        PostProcessing::SetEnabled(post);
        window_->RefreshScreenSize();
        Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
        cam->backgroundColor = Color{0.5f, 0.5f, 0.5f, 1};
        const auto path = Shot(post ? "post_on" : "post_off");
        std::filesystem::remove(path);
        Engine::Get().Frame(1.0f / 60.0f);
        RenderSystem::Get().CaptureScreenshot(path.string());
        Engine::Get().Frame(1.0f / 60.0f);
        window_->Swap();
        EXPECT_TRUE(RenderSystem::Get().lastScreenshotWritten());
        EXPECT_EQ(RenderSystem::Get().Stats().postProcessed, post);
        EXPECT_EQ(RenderSystem::Get().PostProcessingOn(), post);
        return ReadPng(path);
    };
    // Mean grey of a 20 x 20 block whose top-left corner is (x, y).
    auto grey = [](const Image& img, int x, int y) {
        int sum = 0;
        for (int j = y; j < y + 20; ++j)
            for (int i = x; i < x + 20; ++i) sum += img.at(i, j)[1];
        return sum / 400;
    };
    for (int level : {0, 4}) {
        SCOPED_TRACE(level);
        const Image off = shoot(false, level);
        const Image on = shoot(true, level);
        ASSERT_EQ(off.w, 640);
        ASSERT_EQ(on.w, 640);
        const int cx = off.w / 2 - 10, cy = off.h / 2 - 10;
        const int offCentre = grey(off, cx, cy), offCorner = grey(off, 0, 0);
        const int onCentre = grey(on, cx, cy), onCorner = grey(on, 0, 0);
        EXPECT_NEAR(offCentre, 128, 2);
        EXPECT_NEAR(offCorner, offCentre, 2);    // no effect: one flat grey
        EXPECT_GT(onCentre, offCentre + 8);      // mid-tones lifted by the curve
        EXPECT_LT(onCorner, onCentre * 7 / 10);  // corners darkened
        EXPECT_LT(grey(on, on.w - 20, on.h - 20), onCentre * 7 / 10);
        // The darkening grows toward the corner: halfway out is between the two.
        const int halfway = grey(on, on.w / 4 - 10, on.h / 4 - 10);
        EXPECT_LT(halfway, onCentre);
        EXPECT_GT(halfway, onCorner);
    }
}

}  // namespace
