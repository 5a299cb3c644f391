/*
 * Checks how a camera maps window pixels to world space and back, which camera counts as the main
 * one, and how the window size is kept. A parameterised suite sends one round trip through several
 * lenses, and a plain fixture holds the single cases. Both reset the world before each test,
 * because the window size and the set of cameras are global.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/render/Camera.h"

using namespace engine;
using namespace rendertest;

namespace {

struct CameraCase {
    const char* name;
    bool orthographic;
    Vector3 position;
    Vector3 lookAt;
    ViewportRect rect;
};

class CameraRoundTrip : public ::testing::TestWithParam<CameraCase> {
protected:
    void SetUp() override { ResetWorld(); }
};

// Screen point -> ray -> world point -> screen point comes back where it started, for points all
// over the window, for perspective and orthographic lenses, and for a camera drawing into part of
// the window only.
TEST_P(CameraRoundTrip, ScreenRayWorldScreen) {
    const CameraCase& c = GetParam();
    Camera* cam = MakeCamera(c.position, c.lookAt);
    cam->orthographic = c.orthographic;
    cam->orthographicSize = 7.0f;
    cam->rect = c.rect;
    // The rect is in fractions of the window: for the right half of 1280 pixels x0 is 640, so f.x
    // = 0.5 lands on pixel 960.
    const float x0 = c.rect.x * Screen::width(), y0 = c.rect.y * Screen::height();
    for (Vector2 f :
         {Vector2(0.5f, 0.5f), Vector2(0.02f, 0.03f), Vector2(0.97f, 0.1f), Vector2(0.3f, 0.9f)}) {
        const Vector3 screen(x0 + f.x * cam->pixelWidth(), y0 + f.y * cam->pixelHeight(), 0.0f);
        const Ray ray = cam->ScreenPointToRay(screen);
        EXPECT_NEAR(glm::length(ray.Direction), 1.0f, 1e-4f);
        // Under perspective a backward ray would project to the same x and y, so the sign checks
        // here and on back.z are what catch it.
        EXPECT_GT(glm::dot(ray.Direction, cam->transform()->forward()), 0.0f);
        // 23 is a distance along the ray, not a depth, so the way back has to use back.z instead.
        const Vector3 world = ray.GetPoint(23.0f);
        const Vector3 back = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, screen.x, 0.05f) << c.name;
        EXPECT_NEAR(back.y, screen.y, 0.05f) << c.name;
        EXPECT_GT(back.z, 0.0f);
        // And the other way: the world point at that depth is the point on the ray.
        const Vector3 again = cam->ScreenToWorldPoint(Vector3(screen.x, screen.y, back.z));
        EXPECT_NEAR(glm::distance(again, world), 0.0f, 0.01f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lenses, CameraRoundTrip,
    ::testing::Values(CameraCase{"perspective", false, {0, 15, -21}, {0, 0, 1}, {}},
                      CameraCase{"orthographic", true, {3, 20, 4}, {3, 0, 6}, {}},
                      CameraCase{"tilted", false, {-8, 4, 9}, {5, 1, -3}, {}},
                      CameraCase{
                          "right half", false, {0, 10, -10}, {0, 0, 0}, {0.5f, 0.0f, 0.5f, 1.0f}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest allows letters, digits and underscores in a test name, so "right half"
        // becomes right_half.
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
};

TEST_F(CameraTest, CentreRayHitsTheLookedAtGroundPoint) {
    Camera* cam = MakeCamera({0, 15, -21}, {0, 0, 1});
    const Ray ray = cam->ScreenPointToRay(Vector2(Screen::width() * 0.5f, Screen::height() * 0.5f));
    // Solves Origin.y + t * Direction.y = 0. The view drops 15 over a length of about 26.6, so
    // Direction.y is about -0.56 and t is positive; a level ray would divide by zero.
    const float t = -ray.Origin.y / ray.Direction.y;  // ground plane y = 0
    const Vector3 hit = ray.GetPoint(t);
    EXPECT_NEAR(hit.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.z, 1.0f, 1e-3f);
    // Up on the screen is farther away on the ground; right on the screen is +x.
    const Ray upper =
        cam->ScreenPointToRay(Vector2(Screen::width() * 0.5f, Screen::height() * 0.8f));
    EXPECT_GT(upper.GetPoint(-upper.Origin.y / upper.Direction.y).z, hit.z);
    const Ray right =
        cam->ScreenPointToRay(Vector2(Screen::width() * 0.8f, Screen::height() * 0.5f));
    EXPECT_GT(right.GetPoint(-right.Origin.y / right.Direction.y).x, 0.5f);
}

TEST_F(CameraTest, AspectFollowsTheWindowAndPointsBehindReadNegative) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
    Screen::SetSize(800, 800);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).z, 5.0f, 1e-4f);
}

TEST_F(CameraTest, ZeroSizeWindowKeepsTheLastSizeWithOneWarning) {
    LogCapture log;
    Screen::SetSize(1024, 600);
    Screen::SetSize(0, 0);
    // A second bad size in a row must not warn again, and the height kept from before stays
    // non-zero for the aspect ratio.
    Screen::SetSize(0, -3);
    EXPECT_EQ(Screen::width(), 1024);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_FALSE(Screen::drawable());
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    Screen::SetSize(640, 480);
    EXPECT_TRUE(Screen::drawable());
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    // Created before the tagged cameras, this one shows that the tag is checked and not just the
    // order.
    Camera* other = MakeCamera({0, 0, 0}, {0, 0, 1}, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera({0, 0, 0}, {0, 0, 1});
    Camera* b = MakeCamera({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->SetActive(false);  // the action camera hides the main camera this way
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // One camera left through its object and one through its component; the untagged one stays,
    // since this list ignores tags.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    EXPECT_EQ(Camera::allCameras()[0], other);
}

}  // namespace
