/*
 * Builds small scenes, asks RenderSystem for the frame a camera would draw, and checks the draw
 * commands and instances that come out, with no window or GPU. The tests share one fixture, which
 * starts each of them from a reset world and supplies a standard figure of two solid parts and a
 * particle emitter. They cover how a group takes over its parts' drawing, when a distant figure
 * becomes one merged mesh, when animated poses are written, and how culling, blending and text
 * limits choose what is drawn. A scene change shows up in a frame after the next BuildCameraFrame,
 * so tests that move something build again before looking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/render/CullGrid.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/Frustum.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"

using namespace engine;
using namespace rendertest;

namespace {

// Fixture for the tests below. Its helpers are static and keep no state, so what carries over
// between steps of a test lives in the engine's world.
class DrawGroupTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }

    // A little figure: a body, a head and a particle emitter (which stays out of the group).
    static GameObject* Figure(Vector3 at, bool grouped = true, Color body = {0.1f, 0.2f, 0.6f, 1}) {
        GameObject* root = GameObject::Create("Figure");
        root->transform()->SetPosition(at);
        GameObject* b = GameObject::Create("Body", root->transform());
        b->transform()->SetLocalPosition({0, 1, 0});
        // The body is a unit cube stretched to 1.2 high and centred at y = 1, so it spans y 0.4 to
        // 1.6. The far model test relies on these numbers.
        b->transform()->SetLocalScale({0.8f, 1.2f, 0.5f});
        b->AddComponent<MeshFilter>(PrimitiveType::Cube);
        b->AddComponent<MeshRenderer>(Material::Create(body));
        GameObject* h = GameObject::Create("Head", root->transform());
        h->transform()->SetLocalPosition({0, 1.9f, 0});
        h->transform()->SetLocalScale(Vector3(0.5f));
        h->AddComponent<MeshFilter>(PrimitiveType::Sphere);
        h->AddComponent<MeshRenderer>(Material::Create({0.9f, 0.7f, 0.6f, 1}));
        GameObject::Create("Dust", root->transform())->AddComponent<ParticleSystem>();
        // The group is added last, when the parts already exist, so it has to collect renderers
        // made before it as well as those that come later.
        if (grouped) root->AddComponent<DrawGroup>();
        return root;
    }
    // Compares addresses without reading through r, which lets a test ask about a renderer whose
    // object has been destroyed.
    static bool Listed(const Renderer* r) {
        const auto& list = RenderRegistry::Get().renderers;
        return std::find(list.begin(), list.end(), r) != list.end();
    }
    // Sums instances, not commands: one command with a count of 50 adds 50. A mesh that appears in
    // no command gives 0.
    static size_t InstancesOf(const CameraFrame& f, const std::string& meshName) {
        size_t n = 0;
        for (const DrawCommand& c : f.opaque)
            if (c.mesh && c.mesh->name == meshName) n += c.count;
        return n;
    }
};

TEST_F(DrawGroupTest, TheGroupListsItsSolidPartsAndHandsThemBackWhenBroken) {
    GameObject* fig = Figure({0, 0, 0});
    auto* group = fig->GetComponent<DrawGroup>();
    auto* body = fig->transform()->Find("Body")->gameObject()->GetComponent<MeshRenderer>();
    auto* dust = fig->transform()->Find("Dust")->gameObject()->GetComponent<ParticleSystem>();
    EXPECT_EQ(group->members().size(), 2u);
    EXPECT_FALSE(Listed(body));
    EXPECT_TRUE(Listed(dust));  // particles are drawn one by one, blended

    // A part switched off leaves; one made later under the group joins.
    body->SetEnabled(false);
    EXPECT_EQ(group->members().size(), 1u);
    // A disabled part is in neither place: it has left the group, but it must not fall back to the
    // registry and be drawn alone.
    EXPECT_FALSE(Listed(body));
    body->SetEnabled(true);
    EXPECT_EQ(group->members().size(), 2u);
    // The cap hangs under the head, two levels below the group, so joining has to work for deeper
    // descendants and not just direct children.
    GameObject* cap = GameObject::Create("Cap", fig->transform()->Find("Head"));
    cap->AddComponent<MeshFilter>(PrimitiveType::Cylinder);
    cap->AddComponent<MeshRenderer>();
    EXPECT_EQ(group->members().size(), 3u);

    group->Break();
    EXPECT_TRUE(group->members().empty());
    EXPECT_TRUE(Listed(body));
    EXPECT_TRUE(Listed(cap->GetComponent<MeshRenderer>()));
    // Broken for good: a part enabled again is drawn on its own.
    body->SetEnabled(false);
    body->SetEnabled(true);
    EXPECT_TRUE(Listed(body));
    Destroy(fig);
    Engine::Get().RunFrames(1, 0.02f);
    // By now body serves as an address to search for and nothing more; its figure was destroyed
    // before the frame ran.
    EXPECT_FALSE(Listed(body));
}

TEST_F(DrawGroupTest, AFarModelIsOneInstanceOfAMeshSharedByEveryFigureOfItsLook) {
    Camera* cam = MakeCamera({0, 2, -8}, {0, 1, 0});
    GameObject* a = Figure({0, 0, 0});
    Figure({2, 0, 600});
    GameObject* other = Figure({-2, 0, 600}, true, {0.6f, 0.1f, 0.1f, 1});  // another look
    // Aims almost level down the z axis, dropping 1 unit in 308, so the figure 8 units away and
    // the pair 608 away are in view together.
    cam->transform()->LookAt(Vector3(0, 1, 300));
    CameraFrame f;
    RenderSystem::Get().BuildCameraFrame(*cam, f);
    // The near figure draws its two parts; the far ones one merged instance each, of two looks.
    EXPECT_EQ(
        InstancesOf(f, "Cube") + InstancesOf(f, "Sphere") + InstancesOf(f, "Sphere (low detail)"),
        2u);
    EXPECT_EQ(InstancesOf(f, "FarModel"), 2u);
    int farCommands = 0;
    // Counts commands, where the check above counted instances. A single command holding two
    // instances would pass that one and fail here; the colours sit in the far model's texture, so
    // two looks cannot share a command.
    for (const DrawCommand& c : f.opaque) farCommands += c.mesh && c.mesh->name == "FarModel";
    EXPECT_EQ(farCommands, 2);  // one per look (palette)
    (void)a;
    (void)other;

    // Up close the same figure is drawn part by part again.
    cam->transform()->SetPosition({2, 2, 592});
    cam->transform()->LookAt(Vector3(2, 1, 600));
    RenderSystem::Get().BuildCameraFrame(*cam, f);
    // The same frame object is filled again, so this also fails if a build leaves commands of the
    // previous one behind. The camera is now 8 units from the pair, and the first figure is behind
    // it.
    EXPECT_EQ(InstancesOf(f, "FarModel"), 0u);
}

TEST_F(DrawGroupTest, TheFarModelKeepsThePartsColoursAndPlaces) {
    Camera* cam = MakeCamera({0, 1, -600}, {0, 1, 0});
    GameObject* fig = Figure({0, 0, 0});
    CameraFrame f;
    RenderSystem::Get().BuildCameraFrame(*cam, f);
    const DrawCommand* far = nullptr;
    for (const DrawCommand& c : f.opaque)
        if (c.mesh && c.mesh->name == "FarModel") far = &c;
    ASSERT_NE(far, nullptr);
    ASSERT_EQ(far->texture->width(), 2);
    // One texel for each part's colour. Which part comes first is left open, so the lookup below
    // accepts a colour in either place, and its 0.01 margin covers rounding to eight bits: 0.1
    // becomes 26/255, about 0.102.
    std::vector<Color> colours = {far->texture->GetPixel(0, 0), far->texture->GetPixel(1, 0)};
    auto has = [&](Color c) {
        return std::any_of(colours.begin(), colours.end(), [&](const Color& p) {
            return std::abs(p.r - c.r) < 0.01f && std::abs(p.g - c.g) < 0.01f &&
                   std::abs(p.b - c.b) < 0.01f;
        });
    };
    EXPECT_TRUE(has({0.1f, 0.2f, 0.6f, 1}));
    EXPECT_TRUE(has({0.9f, 0.7f, 0.6f, 1}));
    // In the figure's own space the merged mesh spans the body's foot to the head's top.
    const Bounds b = far->mesh->bounds();
    // The foot is 1 - 1.2 / 2 = 0.4.
    EXPECT_NEAR(b.Min().y, 0.4f, 1e-3f);
    // The top is the head's centre plus its radius, 1.9 + 0.25 = 2.15.
    EXPECT_NEAR(b.Max().y, 2.15f, 1e-2f);
    // Its instance is the figure's root: moving the figure moves it.
    fig->transform()->SetPosition({3, 0, 0});
    // Rebuilding rewrites f.opaque, and far points into it, so the command is searched for again
    // before it is used.
    RenderSystem::Get().BuildCameraFrame(*cam, f);
    for (const DrawCommand& c : f.opaque)
        if (c.mesh && c.mesh->name == "FarModel") far = &c;
    // A command's first is an index into the frame's shared instance array, and column 3 of a glm
    // matrix holds the translation.
    EXPECT_NEAR(f.instances[far->first].model[3].x, 3.0f, 1e-5f);
}

TEST_F(DrawGroupTest, FiguresOutOfViewAreNotDrawnAndPosesAreWrittenOnlyForFiguresSeenUpClose) {
    AnimatorController controller;
    controller.Name = "Walker";
    AnimatorState walk;
    walk.Name = "Walk";
    walk.Pose = PoseKind::Walk;
    controller.States.push_back(walk);
    // The controller is copied here, so its states must be in place before this line. All three
    // animators then share the one read-only copy.
    auto shared = std::make_shared<const AnimatorController>(controller);
    auto figureWithAnimator = [&](Vector3 at) {
        GameObject* fig = Figure(at);
        fig->AddComponent<Animator>()->SetController(shared);
        return fig->GetComponent<Animator>();
    };
    Camera* cam = MakeCamera({0, 2, -6}, {0, 1, 0});
    Animator* near = figureWithAnimator({0, 0, 0});
    Animator* far = figureWithAnimator({0, 0, 900});
    Animator* behind = figureWithAnimator({0, 0, -40});
    CameraFrame f;
    RenderSystem::Get().BuildCameraFrame(*cam, f);  // first sight: the groups measure themselves
    Engine::Get().RunFrames(3, 0.1f);
    // Running frames moves the animators on but leaves the bones unwritten, so it is the build
    // below that clears the near figure's flag.
    EXPECT_TRUE(near->PosePending());
    EXPECT_TRUE(far->PosePending());
    RenderSystem::Get().BuildCameraFrame(*cam, f);
    EXPECT_FALSE(near->PosePending());
    EXPECT_TRUE(far->PosePending());     // drawn as its far model
    EXPECT_TRUE(behind->PosePending());  // not drawn at all
    EXPECT_EQ(InstancesOf(f, "FarModel"), 1u);
    // Whoever reads a bone still gets the pose the animator is at.
    Animator::SyncPoseAbove(*far->transform()->Find("Body"));
    EXPECT_FALSE(far->PosePending());
}

TEST_F(DrawGroupTest, TheGridKeepsExactlyTheSpheresTheFrustumTouches) {
    // A fixed seed gives the same spheres on each run.
    Random::InitState(7);
    Camera* cam = MakeCamera({0, 40, -60}, {0, 0, 20});
    const Frustum frustum(cam->projectionMatrix() * cam->worldToCameraMatrix());
    struct Sphere {
        Vector3 c;
        float r;
    };
    std::vector<Sphere> spheres;
    CullGrid grid;
    // The sizes strain the grid in different ways: with cells of 1, a sphere of radius 3 reaches
    // over several, while one cell of 500 is nearly as wide as the whole 600-unit field.
    for (float cellSize : {1.0f, 12.0f, 500.0f}) {
        spheres.clear();
        grid.Clear(cellSize);
        for (uint32_t i = 0; i < 3000; ++i) {
            Sphere s{{Random::Range(-300.0f, 300.0f), Random::Range(-5.0f, 30.0f),
                      Random::Range(-300.0f, 300.0f)},
                     Random::Range(0.0f, 3.0f)};
            spheres.push_back(s);
            grid.Add(s.c, s.r, i);
        }
        // Comparisons with NaN are false, so a test that rejects a sphere for being outside would
        // let this one through. Its id lies beyond the 3000 real ones and would break the equality
        // below.
        grid.Add({NAN, 0, 0}, 1.0f, 99999);  // a body flung out of the world is never seen
        std::vector<uint32_t> seen;
        grid.Visible(frustum, seen);
        // The grid may report ids in any order, so they are sorted to match the ascending expected
        // list. An id reported twice still fails the comparison.
        std::sort(seen.begin(), seen.end());
        std::vector<uint32_t> expected;
        for (uint32_t i = 0; i < spheres.size(); ++i)
            if (frustum.TouchesSphere(spheres[i].c, spheres[i].r)) expected.push_back(i);
        EXPECT_EQ(seen, expected) << "cells of " << cellSize;
        // Keeps the equality from passing on two empty or nearly empty lists.
        EXPECT_GT(expected.size(), 100u);
        if (cellSize == 12.0f) {
            // The right answer alone could come from testing all 3000 spheres. Here fewer than
            // 1500 may be tested one by one, so whole cells must be settled at once.
            EXPECT_LT(grid.spheresTested(), static_cast<int>(spheres.size()) / 2);
        }
    }
}

TEST_F(DrawGroupTest, ManyBlendedThingsAreDrawnInAFewGroupsAFewStrictlyFarToNear) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    auto glow = [](Vector3 at, PrimitiveType type) {
        MeshRenderer* r = MakeMesh(type, at, {1, 0.8f, 0.2f, 1});
        // Each object gets a material of its own, yet they are expected to merge, so grouping
        // cannot depend on sharing a material object.
        r->material()->blend = BlendMode::Additive;
    };
    for (int i = 0; i < 10; ++i)
        glow({0, 0, static_cast<float>(i) * 2}, i % 2 ? PrimitiveType::Quad : PrimitiveType::Cube);
    CameraFrame f;
    RenderSystem::Get().BuildCameraFrame(*cam, f);
    EXPECT_EQ(f.blended.size(), 10u);  // alternating kinds, far to near: no two neighbours merge
    for (int i = 10; i < 300; ++i)
        glow({static_cast<float>(i % 7), 0, static_cast<float>(i) * 0.3f},
             i % 2 ? PrimitiveType::Quad : PrimitiveType::Cube);
    RenderSystem::Get().BuildCameraFrame(*cam, f);
    ASSERT_EQ(f.blended.size(), 2u);
    // Even numbers are cubes and odd ones quads, 150 of each. With this many, strict order between
    // the two kinds is given up in exchange for two commands.
    EXPECT_EQ(f.blended[0].count + f.blended[1].count, 300u);
    // Within a group, far to near.
    for (const DrawCommand& c : f.blended)
        for (uint32_t i = c.first + 1; i < c.first + c.count; ++i)
            EXPECT_GE(glm::distance(Vector3(f.instances[i - 1].model[3]), f.position),
                      glm::distance(Vector3(f.instances[i].model[3]), f.position));
}

TEST_F(DrawGroupTest, TextTooSmallOrBeyondItsDistanceIsNotDrawn) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    auto label = [](Vector3 at, float cullDistance) {
        GameObject* go = GameObject::Create("Label");
        go->transform()->SetPosition(at);
        auto* t = go->AddComponent<TextMesh>();
        t->text = "-12";
        t->characterSize = 0.45f;
        t->cullDistance = cullDistance;
    };
    // A cullDistance of 0 sets no limit, so size alone decides those cases. At 40 units the text
    // is about 10 pixels high; at 610 units that shrinks to 10 * 40 / 610, under one pixel.
    struct Case {
        Vector3 at;
        float cullDistance;
        bool drawn;
    } cases[] = {
        {{0, 0, 0}, 0.0f, true},     // 10 units away
        {{0, 0, 30}, 20.0f, false},  // past its distance
        {{0, 0, 30}, 0.0f, true},    // 40 units away, still some 10 pixels high
        {{0, 0, 600}, 0.0f, false},  // under a few pixels
    };
    for (const Case& c : cases) {
        ResetWorld();
        // The reset clears away the previous case's label and camera, so a new camera is needed
        // before each build.
        cam = MakeCamera({0, 0, -10}, {0, 0, 0});
        label(c.at, c.cullDistance);
        CameraFrame f;
        RenderSystem::Get().BuildCameraFrame(*cam, f);
        // The label is the one thing in the scene besides the camera, so a blended command can
        // come from nothing else.
        EXPECT_EQ(!f.blended.empty(), c.drawn) << c.at.z << " " << c.cullDistance;
    }
}

}  // namespace
