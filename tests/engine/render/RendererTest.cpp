#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "RenderTestSupport.h"
#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/render/Font.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/support/TempDataFolder.h"

using namespace engine;
using namespace rendertest;

namespace {

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
};

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(RendererTest, PrimitiveSizesAndWorldBounds) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    for (const Case& c :
         {Case{PrimitiveType::Cube, {1, 1, 1}}, Case{PrimitiveType::Sphere, {1, 1, 1}},
          Case{PrimitiveType::Capsule, {1, 2, 1}}, Case{PrimitiveType::Cylinder, {1, 2, 1}},
          Case{PrimitiveType::Cone, {1, 1, 1}}, Case{PrimitiveType::Plane, {10, 0, 10}},
          Case{PrimitiveType::Quad, {1, 1, 0}}}) {
        const Mesh& m = *Mesh::Primitive(c.type);
        ExpectVec(m.bounds().Size, c.size, 1e-3f);
        ASSERT_EQ(m.normals.size(), m.vertices.size()) << PrimitiveTypeName(c.type);
        // Every face winds clockwise seen from outside: its winding normal agrees with the stored
        // vertex normals (a flipped face would be culled away on the GPU).
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vector3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
                          d = m.vertices[m.indices[i + 2]];
            const Vector3 n = glm::cross(b - a, d - a);
            const Vector3 avg =
                m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            if (glm::length(n) < 1e-6f) continue;  // degenerate pole triangles
            ASSERT_GT(glm::dot(n, avg), 0.0f) << PrimitiveTypeName(c.type) << " face " << i / 3;
        }
    }
    // A capsule lying on its side, scaled, moved: bounds follow the world matrix.
    MeshRenderer* r = MakeMesh(PrimitiveType::Capsule, {4, 1, -2}, {}, {2, 1, 1});
    r->transform()->SetEulerAngles({0, 0, 90});
    const Bounds b = r->bounds();
    ExpectVec(b.Center, {4, 1, -2});
    ExpectVec(b.Size, {2, 2, 1}, 1e-3f);
}

// The game reads a unit's skinned-mesh box (attack range, splat size): it must follow the pose
// of the bones, headless, and refresh when a bone moves.
TEST_F(RendererTest, SkinnedBoundsFollowTheBonesHeadless) {
    GameObject* root = GameObject::Create("Unit");
    GameObject* legs = GameObject::Create("Legs", root->transform());
    GameObject* arm = GameObject::Create("Arm", root->transform());
    arm->transform()->SetLocalPosition({0.5f, 1.5f, 0});
    // Legs: a unit cube at the origin on bone 0; arm: a unit cube at (0.5, 1.5, 0) on bone 1.
    auto mesh = Mesh::Combine({MeshPart{Mesh::Primitive(PrimitiveType::Cube), Matrix4(1.0f), 0},
                               MeshPart{Mesh::Primitive(PrimitiveType::Cube),
                                        glm::translate(Matrix4(1.0f), Vector3(0.5f, 1.5f, 0)), 1}});
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->bones = {legs->transform(), arm->transform()};
    skin->BindCurrentPose();
    ExpectVec(skin->bounds().Size, {1.5f, 2.5f, 1.0f});

    arm->transform()->SetLocalPosition({0.5f, 3.5f, 0});  // raise the arm by 2
    ExpectVec(skin->bounds().Size, {1.5f, 4.5f, 1.0f});
    root->transform()->SetPosition({10, 0, 0});  // the whole unit moves
    ExpectVec(skin->bounds().Center, {10.25f, 1.75f, 0.0f});
    arm->transform()->SetLocalScale({1, 1, 3});
    EXPECT_NEAR(skin->bounds().Size.z, 3.0f, 1e-4f);
    EXPECT_FALSE(skin->isVisible());  // nothing is drawn headless
}

// Thousands of units stay cheap: opaque parts that share a mesh and a texture go into one
// instanced command, so the number of commands does not grow with the number of units.
TEST_F(RendererTest, OpaqueMeshesBatchByMeshNotByUnit) {
    Camera* cam = MakeCamera({0, 60, -60}, {0, 0, 0});
    cam->farClipPlane = 500.0f;
    auto blue = Material::Create({0.1f, 0.3f, 1.0f, 1});
    auto red = Material::Create({1.0f, 0.1f, 0.1f, 1});
    auto addUnits = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const Vector3 p((i % 50) - 25.0f, 0.0f, (i / 50) - 20.0f);
            for (PrimitiveType t :
                 {PrimitiveType::Capsule, PrimitiveType::Sphere, PrimitiveType::Cube}) {
                MeshRenderer* r = MakeMesh(t, p, {});
                r->SetSharedMaterial(i % 2 ? red : blue);
            }
        }
    };
    CameraFrame frame;
    addUnits(100);
    RenderSystem::Get().BuildCameraFrame(*cam, frame);
    const size_t commandsSmall = frame.opaque.size();
    EXPECT_EQ(frame.instances.size(), 300u);
    addUnits(1900);
    RenderSystem::Get().BuildCameraFrame(*cam, frame);
    EXPECT_EQ(frame.opaque.size(), commandsSmall);
    EXPECT_EQ(commandsSmall, 3u);  // one per mesh: the colour rides in the instance record
    EXPECT_EQ(frame.instances.size(), 6000u);
    EXPECT_EQ(frame.visibleRenderers, 6000);
}

// Units are skinned (one rigid part per bone): each part becomes an instance of a batch shared by
// every unit, placed exactly where the CPU skin puts it.
TEST_F(RendererTest, RigidSkinsDrawAsInstancedParts) {
    Camera* cam = MakeCamera({0, 30, -40}, {0, 0, 0});
    auto mesh = Mesh::Combine({MeshPart{Mesh::Primitive(PrimitiveType::Capsule), Matrix4(1.0f), 0},
                               MeshPart{Mesh::Primitive(PrimitiveType::Cube),
                                        glm::translate(Matrix4(1.0f), Vector3(0.4f, 1.0f, 0)), 1}});
    ASSERT_EQ(mesh->RigidBoneParts().size(), 2u);
    SkinnedMeshRenderer* last = nullptr;
    for (int i = 0; i < 50; ++i) {
        GameObject* root = GameObject::Create("Unit");
        root->transform()->SetPosition({(i % 10) * 2.0f - 10.0f, 0, (i / 10) * 2.0f});
        GameObject* body = GameObject::Create("Body", root->transform());
        GameObject* arm = GameObject::Create("Arm", root->transform());
        auto* skin = root->AddComponent<SkinnedMeshRenderer>();
        skin->sharedMesh = mesh;
        skin->bones = {body->transform(), arm->transform()};
        skin->BindCurrentPose();
        arm->transform()->SetLocalEulerAngles({0, 0, 30.0f * (i % 3)});  // posed differently
        last = skin;
    }
    CameraFrame frame;
    RenderSystem::Get().BuildCameraFrame(*cam, frame);
    EXPECT_EQ(frame.opaque.size(), 2u);
    EXPECT_EQ(frame.instances.size(), 100u);
    EXPECT_TRUE(frame.vertices.empty());  // nothing skinned on the CPU
    // The arm part of the last unit, placed by its instance matrix, lands on the CPU-skinned arm.
    const DrawCommand& armBatch = frame.opaque[1];
    const Mesh& armPart = *frame.opaque[1].mesh;
    const Matrix4 model = frame.instances[armBatch.first + armBatch.count - 1].model;
    const Vector3 gpu = Vector3(model * Vector4(armPart.vertices[0], 1.0f));
    const auto& cpu = last->SkinnedPositions();
    float best = 1e9f;
    for (const Vector3& p : cpu) best = std::min(best, glm::distance(p, gpu));
    EXPECT_LT(best, 1e-4f);
}

TEST_F(RendererTest, CullingByLayerMaskAndView) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    MakeMesh(PrimitiveType::Cube, {0, 0, 0}, {}, Vector3(1), Layers::kTeamA);
    MakeMesh(PrimitiveType::Cube, {0, 0, 0}, {}, Vector3(1), Layers::kTeamB);
    MakeMesh(PrimitiveType::Cube, {0, 0, -30}, {}, Vector3(1), Layers::kTeamA);  // behind
    MakeMesh(PrimitiveType::Cube, {200, 0, 0}, {}, Vector3(1), Layers::kTeamA);  // off to the side
    CameraFrame frame;
    RenderSystem::Get().BuildCameraFrame(*cam, frame);
    EXPECT_EQ(frame.instances.size(), 2u);
    cam->cullingMask = LayerMask::Bit(Layers::kTeamB);
    RenderSystem::Get().BuildCameraFrame(*cam, frame);
    EXPECT_EQ(frame.instances.size(), 1u);
}

TEST_F(RendererTest, BlendedThingsDrawFarToNear) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    MakeMesh(PrimitiveType::Cube, {0, 0, -5}, {1, 0, 0, 0.5f});  // near
    MakeMesh(PrimitiveType::Cube, {0, 0, 20}, {0, 1, 0, 0.5f});  // far
    GameObject* s = GameObject::Create("Splat");
    s->transform()->SetPosition({0, 0, 5});  // middle
    s->AddComponent<SpriteRenderer>()->sprite = Sprite::Dot();
    CameraFrame frame;
    RenderSystem::Get().BuildCameraFrame(*cam, frame);
    ASSERT_EQ(frame.blended.size(), 3u);
    EXPECT_EQ(frame.instances[frame.blended[0].first].color.y, 1.0f);
    EXPECT_EQ(frame.blended[1].source, DrawCommand::Source::Dynamic);
    EXPECT_EQ(frame.instances[frame.blended[2].first].color.x, 1.0f);
    EXPECT_TRUE(frame.opaque.empty());
}

TEST_F(RendererTest, OwnMaterialLeavesTheSharedOneAlone) {
    auto shared = Material::Create({1, 1, 1, 1});
    MeshRenderer* a = MakeMesh(PrimitiveType::Cube, {}, {});
    MeshRenderer* b = MakeMesh(PrimitiveType::Cube, {}, {});
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    a->material()->color = Color{1, 0, 0, 0.2f};  // a damage number fading on its own
    EXPECT_EQ(b->sharedMaterial()->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(shared->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(a->material(), a->sharedMaterial());
}

TEST_F(RendererTest, ParticlesBurstFallAndExpireWithinTheBudget) {
    GameObject* go = GameObject::Create("Blood");
    go->transform()->SetPosition({0, 5, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnEnable = false;
    ps->burstCount = 30;
    ps->lifetime = 1.0f;
    ps->lifetimeVariation = 0.0f;
    ps->speed = 0.0f;
    ps->gravity = 1.0f;
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 30);
    Engine::Get().RunFrames(30, 1.0f / 60.0f);  // 0.5 s
    ASSERT_EQ(ps->particleCount(), 30);
    for (const Particle& p : ps->particles()) EXPECT_LT(p.position.y, 5.0f - 1.0f);  // ~1.2 fallen
    EXPECT_LT(ps->ColorOf(ps->particles()[0]).a, 0.6f);  // fading toward endColor
    Engine::Get().RunFrames(40, 1.0f / 60.0f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(ParticleSystem::LiveParticleCount(), 0);

    QualitySettings::SetQualityLevel(0);  // budget 64
    ps->burstCount = 50;
    ps->Play();
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 64);
    ps->Clear();
    EXPECT_EQ(ParticleSystem::LiveParticleCount(), 0);
}

// Systems with nothing left to do are not stepped; whatever wakes one (a play, an emit, its
// object switched on again) has it stepped again from the next frame, and a system whose object
// is off keeps what it holds frozen.
TEST_F(RendererTest, ParticlesSleepWhenDoneAndWakeOnPlayEnableOrEmit) {
    GameObject* go = GameObject::Create("Flash");
    auto* ps = go->AddComponent<ParticleSystem>();  // plays at its first frame
    ps->burstCount = 5;
    ps->lifetime = 0.1f;
    ps->lifetimeVariation = 0.0f;
    ps->gravity = 0.0f;
    auto frames = [](int n) { Engine::Get().RunFrames(n, 1.0f / 60.0f); };
    frames(1);
    EXPECT_EQ(ps->particleCount(), 5);
    frames(10);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    ps->Emit(3);  // asleep: an emit wakes it, and its particles age again
    frames(10);
    EXPECT_EQ(ps->particleCount(), 0);

    go->SetActive(false);  // a pooled effect going back
    go->SetActive(true);   // and out again: replays
    frames(1);
    EXPECT_EQ(ps->particleCount(), 5);

    go->SetActive(false);
    ps->Play();  // played while off: held, not aged
    frames(20);
    EXPECT_EQ(ps->particleCount(), 5);
    for (const Particle& p : ps->particles()) EXPECT_EQ(p.age, 0.0f);
    go->SetActive(true);  // the enable clears nothing here (OnDisable did), replays once
    frames(1);
    EXPECT_EQ(ps->particleCount(), 10);
    frames(10);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->looping = true;  // a looping emission keeps it awake even with no particles yet
    ps->burstCount = 0;
    ps->rate = 60.0f;
    ps->Play();
    frames(30);
    EXPECT_GT(ps->particleCount(), 3);
    ps->Stop();
    frames(10);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(ParticleSystem::LiveParticleCount(), 0);
}

TEST_F(RendererTest, QualityLevelsOutOfRangeAreRefused) {
    LogCapture log;
    QualitySettings::SetQualityLevel(4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Soft);
    QualitySettings::SetQualityLevel(6);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
    EXPECT_EQ(QualitySettings::names().size(), 6u);
    EXPECT_LT(QualitySettings::levels()[0].particleBudget,
              QualitySettings::levels()[5].particleBudget);
}

TEST_F(RendererTest, TextMeshTakesItsMeshRendererColourAndFacesTheCamera) {
    Camera* cam = MakeCamera({0, 10, -10}, {0, 0, 0});
    GameObject* go = GameObject::Create("Damage");
    auto* text = go->AddComponent<TextMesh>();
    text->text = "-25";
    text->characterSize = 2.0f;
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->material()->color = Color{1, 0, 0, 0.5f};
    EXPECT_EQ(text->DrawColor(), (Color{1, 0, 0, 0.5f}));
    EXPECT_NEAR(text->BlockSize().y, 2.0f, 1e-4f);
    EXPECT_GT(text->BlockSize().x, 1.0f);

    std::vector<WorldGlyph> glyphs;
    text->BuildGlyphs(cam->transform()->right(), cam->transform()->up(), glyphs);
    ASSERT_EQ(glyphs.size(), 3u);
    for (const WorldGlyph& g : glyphs) {  // each glyph lies in the camera's screen plane
        EXPECT_NEAR(glm::dot(g.corner[1] - g.corner[0], cam->transform()->forward()), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(g.corner[3] - g.corner[0], cam->transform()->forward()), 0.0f, 1e-4f);
    }
    EXPECT_LT(glyphs[0].corner[0].x, glyphs[2].corner[0].x);  // reads left to right

    CameraFrame frame;
    RenderSystem::Get().BuildCameraFrame(*cam, frame);
    EXPECT_EQ(frame.blended.size(), 1u);
    mr->SetEnabled(false);  // hiding the renderer hides the text
    RenderSystem::Get().BuildCameraFrame(*cam, frame);
    EXPECT_TRUE(frame.blended.empty());
}

TEST_F(RendererTest, LineRibbonFacesTheCameraAndBadIndicesAreRefused) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    GameObject* go = GameObject::Create("Beam");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {-3, 0, 0});
    line->SetPosition(1, {3, 0, 0});
    line->startWidth = line->endWidth = 0.5f;
    {
        LogCapture log;
        line->SetPosition(2, {9, 9, 9});
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    }
    ExpectVec(line->bounds().Size, {6.5f, 0.5f, 0.5f});
    CameraFrame frame;
    RenderSystem::Get().BuildCameraFrame(*cam, frame);
    ASSERT_EQ(frame.blended.size(), 1u);
    ASSERT_EQ(frame.blended[0].count, 6u);
    float minY = 1e9f, maxY = -1e9f;
    for (const DynamicVertex& v : frame.vertices)
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    EXPECT_NEAR(maxY - minY, 0.5f, 1e-4f);  // the ribbon's width is across the view, not along it
}

TEST_F(RendererTest, MissingFilesFallBackWithOneWarning) {
    LogCapture log;
    auto sprite = Sprite::Load("/nonexistent/blood.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFallback());
    EXPECT_NEAR(sprite->worldSize().x, 1.0f, 1e-5f);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    auto font = Font::Load("/nonexistent/font.ttf", 32.0f);
    EXPECT_TRUE(font->isFallback());
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 2);
    std::vector<GlyphQuad> quads;
    const Vector2 size = font->Layout("Hi\nthere", TextAlignment::Left, quads);
    EXPECT_EQ(quads.size(), 7u);
    EXPECT_NEAR(size.y, 2.0f * font->lineHeight(), 1e-4f);
    // Malformed UTF-8 does not stop the layout.
    quads.clear();
    font->Layout(std::string("a\xff\xfe"
                             "b"),
                 TextAlignment::Center, quads);
    EXPECT_GE(quads.size(), 2u);
}

TEST_F(RendererTest, ScreenshotWithoutGpuWarnsAndWritesNothing) {
    const auto path = std::filesystem::temp_directory_path() / "skirmish_render_headless.png";
    std::filesystem::remove(path);
    LogCapture log;
    RenderSystem::Get().CaptureScreenshot(path.string());
    Engine::Get().Frame(1.0f / 60.0f);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(RenderSystem::Get().lastScreenshotWritten());
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
}

// A renderer that holds its mesh itself draws it without a filter, batched with the filtered ones
// of the same mesh; its own mesh wins over a filter's.
TEST_F(RendererTest, ARendererCanHoldItsOwnSharedMesh) {
    Camera* cam = MakeCamera({0, 10, -10}, {0, 0, 0});
    MeshRenderer* filtered = MakeMesh(PrimitiveType::Cube, {-2, 0, 0}, {});
    GameObject* go = GameObject::Create("Own");
    go->transform()->SetPosition({2, 0, 0});
    go->transform()->SetLocalScale({2, 2, 2});
    auto* own = go->AddComponent<MeshRenderer>();
    EXPECT_EQ(own->mesh(), nullptr);
    own->sharedMesh = Mesh::Primitive(PrimitiveType::Cube);
    EXPECT_EQ(own->mesh(), Mesh::Primitive(PrimitiveType::Cube).get());
    ExpectVec(own->bounds().Center, {2, 0, 0});
    ExpectVec(own->bounds().Size, {2, 2, 2});
    CameraFrame frame;
    RenderSystem::Get().BuildCameraFrame(*cam, frame);
    EXPECT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.instances.size(), 2u);
    filtered->sharedMesh = Mesh::Primitive(PrimitiveType::Sphere);
    EXPECT_EQ(filtered->mesh(), Mesh::Primitive(PrimitiveType::Sphere).get());
}

}  // namespace

// An image that cannot be written is reported, whatever the reason, and a good one is a PNG.
TEST(TexturePng, AWriteThatFailsIsReportedNotPassedOff) {
    Texture image(4, 2, std::vector<uint8_t>(4 * 2 * 4, 200));
    const test_support::TempDataFolder folder("png");
    const std::string good = (folder / "shot.png").string();
    ASSERT_TRUE(image.WritePng(good));
    const std::optional<std::string> bytes = Files::ReadAllText(good);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    for (const std::string& bad : {std::string("/dev/full"), (folder / "no" / "x.png").string()}) {
        SCOPED_TRACE(bad);
        LogCapture log;
        EXPECT_FALSE(image.WritePng(bad));
        EXPECT_TRUE(
            log.Contains("The image \"" + bad + "\" could not be written.", LogLevel::Warning));
    }
}
