#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LineChart.h"
#include "engine/ui/UiDrawSystem.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

// A 1280 x 720 window with one canvas whose reference resolution matches it (1 unit = 1 pixel).
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset(EngineSettings{});
        Screen::Reset();
        canvas = UiFactory::CreateCanvas("Canvas");
        root = canvas->transform();
    }
    void TearDown() override { Engine::Reset(EngineSettings{}); }

    void Frames(int n) { Engine::Get().RunFrames(n, kDt); }
    static UiPlace At(Vector2 pos, Vector2 size) { return {pos, size, {0.5f, 0.5f}}; }
    // Window point of a canvas position (canvas centre = window centre here).
    static Vector2 Px(Vector2 canvasPos) { return canvasPos + Vector2{640, 360}; }

    Canvas* canvas = nullptr;
    Transform* root = nullptr;
};

}  // namespace

TEST_F(UiTest, PanelGroupsCombineUpTheTree) {
    CanvasGroup* outer = UiFactory::CreatePanel(root, "Outer", At({0, 0}, {400, 400}));
    CanvasGroup* inner =
        UiFactory::CreatePanel(outer->transform(), "Inner", At({0, 0}, {200, 200}));
    Button* b = UiFactory::CreateButton(inner->transform(), "B", "Go", At({0, 0}, {100, 40}));

    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    auto s = CanvasGroup::Combined(b->gameObject());
    EXPECT_FLOAT_EQ(s.Alpha, 0.25f);
    EXPECT_TRUE(s.Interactable);
    EXPECT_TRUE(b->IsInteractable());

    outer->interactable = false;  // an outer switch turns off everything below
    EXPECT_FALSE(b->IsInteractable());
    EXPECT_FALSE(CanvasGroup::Combined(b->gameObject()).Interactable);

    inner->ignoreParentGroups = true;  // ... unless a group below ignores its parents
    s = CanvasGroup::Combined(b->gameObject());
    EXPECT_TRUE(s.Interactable);
    EXPECT_FLOAT_EQ(s.Alpha, 0.5f);

    inner->ignoreParentGroups = false;
    outer->SetEnabled(false);  // a disabled group has no effect
    EXPECT_TRUE(b->IsInteractable());

    // The layout pass walks down with the same rule.
    outer->SetEnabled(true);
    outer->blocksRaycasts = false;
    UiSystem::Get().Layout();
    const UiNode* n = UiSystem::Get().NodeOf(b->gameObject());
    ASSERT_NE(n, nullptr);
    EXPECT_FLOAT_EQ(n->Group.Alpha, 0.25f);
    EXPECT_FALSE(n->Group.Interactable);
    EXPECT_FALSE(n->Group.BlocksRaycasts);
}

TEST_F(UiTest, HitTestingIsTopmostFirstAndHonoursBlocksInput) {
    Image* back = UiFactory::CreateImage(root, "Back", {1, 1, 1, 1}, At({0, 0}, {300, 300}));
    CanvasGroup* panel =
        UiFactory::CreatePanel(root, "Panel", At({0, 0}, {200, 200}), {0, 0, 0, 1});
    Image* front =
        UiFactory::CreateImage(panel->transform(), "Front", {1, 0, 0, 1}, At({0, 0}, {100, 100}));
    UiSystem& ui = UiSystem::Get();
    ui.Layout();

    auto hits = ui.RaycastAll(Px({0, 0}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], front->gameObject());
    EXPECT_EQ(hits[1], panel->gameObject());
    EXPECT_EQ(hits[2], back->gameObject());
    EXPECT_EQ(ui.Raycast(Px({120, 0})), back->gameObject());  // outside the panel
    EXPECT_EQ(ui.Raycast(Px({400, 0})), nullptr);

    // A panel that does not block input lets touches through to what lies behind it.
    panel->blocksRaycasts = false;
    ui.Layout();
    EXPECT_EQ(ui.Raycast(Px({0, 0})), back->gameObject());

    // Order follows the hierarchy: moving the back image last puts it on top.
    panel->blocksRaycasts = true;
    back->transform()->SetSiblingIndex(5);
    ui.Layout();
    EXPECT_EQ(ui.Raycast(Px({0, 0})), back->gameObject());

    // A later canvas lies over an earlier one, a higher sorting order over both.
    Canvas* top = UiFactory::CreateCanvas("Top", {1280, 720}, 1);
    Image* cover =
        UiFactory::CreateImage(top->transform(), "Cover", {1, 1, 1, 1}, At({0, 0}, {50, 50}));
    canvas->sortingOrder = 2;
    ui.Layout();
    EXPECT_EQ(ui.Raycast(Px({0, 0})), back->gameObject());
    canvas->sortingOrder = 0;
    ui.Layout();
    EXPECT_EQ(ui.Raycast(Px({0, 0})), cover->gameObject());
    // A canvas turned into a world-space one (a badge) takes no touches; turned back, it does.
    top->SetRenderMode(RenderMode::WorldSpace);
    ui.Layout(false);
    EXPECT_EQ(ui.Raycast(Px({0, 0})), back->gameObject());
    EXPECT_EQ(ui.NodeOf(cover->gameObject()), nullptr);  // the input pass left it out entirely
    top->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    ui.Layout(false);
    EXPECT_EQ(ui.Raycast(Px({0, 0})), cover->gameObject());
    // Non-raycast graphics are skipped.
    cover->raycastTarget = false;
    ui.Layout();
    EXPECT_EQ(ui.Raycast(Px({0, 0})), back->gameObject());
}

TEST_F(UiTest, ScriptedClickPressesButtonAndSelectsIt) {
    Button* a = UiFactory::CreateButton(root, "A", "First", At({-200, 0}, {160, 60}));
    Button* b = UiFactory::CreateButton(root, "B", "Second", At({200, 0}, {160, 60}));
    int clicksA = 0, clicksB = 0;
    a->onClick.AddListener([&] { ++clicksA; });
    b->onClick.AddListener([&] {
        ++clicksB;
        // Inside its action the pressed button is already the selected one.
        EXPECT_EQ(EventSystem::currentSelectedGameObject(), b->gameObject());
    });

    auto centre = UiSystem::Get().ScreenCenterOf(b->gameObject());
    ASSERT_TRUE(centre.has_value());
    EXPECT_EQ(*centre, Px({200, 0}));
    Input::Play(ScriptedInput().Click(0.0f, *centre));
    Frames(1);
    EXPECT_EQ(clicksB, 0);  // pressed, not yet released
    EXPECT_TRUE(b->isPressed());
    Frames(1);
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), b->gameObject());

    // Pressing on a button and lifting the finger elsewhere is no click, but selects it.
    Input::Play(ScriptedInput().PointerDown(0.0f, Px({-200, 0})).PointerUp(0.05f, Px({0, 200})));
    Frames(5);
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), a->gameObject());

    // A button that is not interactable takes the press (nothing behind gets it) but does not
    // click, and pressing it clears the selection.
    b->interactable = false;
    Input::Play(ScriptedInput().Click(0.0f, Px({200, 0})));
    Frames(3);
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
    b->interactable = true;

    // Pressing empty space clears the selection too.
    EventSystem::SetSelectedGameObject(b->gameObject());
    Input::Play(ScriptedInput().Click(0.0f, Px({0, -300})));
    Frames(3);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
    EXPECT_EQ(b->label()->text, "Second");
}

TEST_F(UiTest, AClickActionCanReplaceTheButtonsActions) {
    Button* b = UiFactory::CreateButton(root, "Upgrade", "200", At({0, 0}, {160, 60}));
    std::vector<int> bought;
    std::function<void(int)> bind = [&](int level) {
        b->onClick.AddListener([&, level] {
            bought.push_back(level);
            b->onClick.RemoveAllListeners();
            bind(level + 1);
        });
    };
    bind(1);
    Input::Play(ScriptedInput().Click(0.0f, Px({0, 0})).Click(0.1f, Px({0, 0})));
    Frames(10);
    EXPECT_EQ(bought, (std::vector<int>{1, 2}));  // one level per click
    EXPECT_EQ(b->onClick.listenerCount(), 1);
}

TEST_F(UiTest, SliderWithWholeNumbers) {
    Slider* s = UiFactory::CreateSlider(root, "Quality", 0, 2, 0, true, At({0, 0}, {200, 20}));
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    const struct {
        float In, Out;
    } table[] = {{1.4f, 1.0f}, {1.6f, 2.0f}, {-3.0f, 0.0f}, {7.0f, 2.0f}, {0.5f, 1.0f}};
    for (const auto& c : table) {
        s->SetValue(c.In);
        EXPECT_EQ(s->value(), c.Out) << "set " << c.In;
    }
    // Only changes notify: 1, 2, 0, 2, 1.
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 0, 2, 1}));

    // Pressing and dragging along the track picks the nearest whole value.
    seen.clear();
    Frames(1);
    Input::Play(ScriptedInput()
                    .PointerDown(0.0f, Px({-95, 0}))   // near the left end: 0
                    .PointerMove(0.04f, Px({-10, 0}))  // 45%: 0.9 -> 1
                    .PointerMove(0.08f, Px({60, 0}))   // 80%: 1.6 -> 2
                    .PointerUp(0.12f, Px({60, 0})));
    Frames(10);
    EXPECT_EQ(s->value(), 2.0f);
    EXPECT_EQ(seen, (std::vector<float>{0, 1, 2}));
    // The handle follows the value.
    EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 1.0f);

    s->SetWholeNumbers(false);
    s->SetValueWithoutNotify(0.25f);
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.125f);
}

TEST_F(UiTest, ToggleFlipsOnClickAndReportsChanges) {
    Toggle* t =
        UiFactory::CreateToggle(root, "Post", "Post-processing", false, At({0, 0}, {200, 30}));
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    Input::Play(ScriptedInput().Click(0.0f, Px({-90, 0})).Click(0.1f, Px({50, 0})));
    Frames(10);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    t->SetIsOnWithoutNotify(true);
    t->SetIsOn(true);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(t->graphic->crossFadeAlpha, 1.0f);
    t->SetIsOn(false);
    EXPECT_FLOAT_EQ(t->graphic->crossFadeAlpha, 0.0f);
}

TEST_F(UiTest, CanvasScalesFromTheReferenceResolutionAndDrivesTransforms) {
    Button* b = UiFactory::CreateButton(root, "Corner", "x", {{-20, -20}, {100, 50}, {1, 1}});
    Screen::SetSize(2560, 1440);
    UiSystem::Get().Layout();
    EXPECT_FLOAT_EQ(canvas->currentScale(), 2.0f);
    // Pinned to the top-right corner: 20 units in = 40 pixels.
    Vector3 p = b->transform()->position();
    EXPECT_NEAR(p.x, 2560 - 40, 1e-3);
    EXPECT_NEAR(p.y, 1440 - 40, 1e-3);

    // Width and height ratios blend: a wide window with matchWidthOrHeight 1 follows the height.
    Screen::SetSize(2560, 720);
    canvas->matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(canvas->currentScale(), 1.0f);
    canvas->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->currentScale(), std::sqrt(2.0f), 1e-5);

    // Moving a UI object's Transform (as tweens do) moves its rectangle too.
    Screen::SetSize(1280, 720);
    UiSystem::Get().Layout();
    b->transform()->SetPosition({100, 100, 0});
    UiSystem::Get().Layout();
    EXPECT_NEAR(b->transform()->position().x, 100, 1e-3);
    auto* rt = b->GetComponent<RectTransform>();
    EXPECT_NEAR(rt->anchoredPosition().x, 100 - 1280, 1e-3);
    EXPECT_EQ(UiSystem::Get().Raycast({80, 80}), b->gameObject());  // spans 0..100 x 50..100

    // A canvas kept under some other object (a scene root) still covers the window.
    GameObject* holder = GameObject::Create("UI Root");
    holder->transform()->SetPosition({5, 5, 5});
    holder->transform()->SetLocalScale({3, 3, 3});
    root->SetParent(holder->transform(), false);
    UiSystem::Get().Layout();
    EXPECT_EQ(root->parent(), holder->transform());
    EXPECT_NEAR(glm::distance(root->position(), Vector3(640, 360, 0)), 0.0f, 1e-3);
    EXPECT_NEAR(root->lossyScale().x, 1.0f, 1e-5);
    EXPECT_EQ(UiSystem::Get().Raycast({80, 80}), b->gameObject());
}

TEST_F(UiTest, JoysticksPublishAxesPerFinger) {
    UiFactory::CreateJoystick(root, "Move", "Horizontal 1", "Vertical 1",
                              {{150, 150}, {200, 200}, {0, 0}});
    UiFactory::CreateJoystick(root, "Look", "Mouse X", "Mouse Y",
                              {{-150, 150}, {200, 200}, {1, 0}});
    // Pinned by their outer corners: centres at (250, 250) and (1030, 250) pixels; radius 100.
    Input::Play(ScriptedInput()
                    .TouchBegin(0.0f, 1, {250, 250})
                    .TouchBegin(0.0f, 2, {1030, 250})
                    .TouchMove(0.04f, 1, {250, 500})    // far up: limited to 1
                    .TouchMove(0.04f, 2, {980, 250}));  // half left
    Frames(4);
    EXPECT_NEAR(Input::GetAxis("Vertical 1"), 1.0f, 1e-4);
    EXPECT_NEAR(Input::GetAxis("Horizontal 1"), 0.0f, 1e-4);
    EXPECT_NEAR(Input::GetAxis("Mouse X"), -0.5f, 1e-4);
    Input::Play(ScriptedInput().TouchEnd(0.0f, 1, {250, 500}));
    Frames(2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical 1"), 0.0f);
    EXPECT_NEAR(Input::GetAxis("Mouse X"), -0.5f, 1e-4);  // the other thumb still holds

    // Hiding the controls' panel (not interactable) lets go of the stick.
    root->GetChild(1)->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(UiTest, DrawsWithoutAGpuAndSkipsInvisibleParts) {
    UiFactory::CreateText(root, "Label", "Gems : <color=black>500</color>", 24,
                          At({0, 0}, {400, 40}));
    Image* bar = UiFactory::CreateImage(root, "Bar", {0, 1, 0, 1}, At({0, -100}, {200, 20}));
    bar->type = ImageType::Filled;
    UiDrawSystem& draw = UiDrawSystem::Get();

    const ImDrawData* d = draw.Build();
    ASSERT_NE(d, nullptr);
    EXPECT_GT(d->TotalVtxCount, 0);
    EXPECT_EQ(draw.LastStats().TextRuns, 2);  // "Gems : " and the black "500"
    EXPECT_EQ(draw.LastStats().Graphics, 2);
    int full = draw.LastStats().Vertices;

    bar->SetFillAmount(0.0f);
    draw.Build();
    EXPECT_EQ(draw.LastStats().Graphics, 1);

    bar->fillMethod = FillMethod::Radial360;
    bar->SetFillAmount(0.6f);  // from the bottom, clockwise past two corners: three triangles
    draw.Build();
    EXPECT_EQ(draw.LastStats().Vertices, full - 4 + 9);

    canvas->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.0f;
    draw.Build();
    EXPECT_EQ(draw.LastStats().Graphics, 0);
}

TEST_F(UiTest, TextWrapsAndAligns) {
    Text* t = UiFactory::CreateText(root, "Info", "one two three four five six", 20,
                                    At({0, 0}, {120, 200}));
    auto lines = t->Layout(120.0f);
    ASSERT_GT(lines.size(), 1u);
    for (const auto& l : lines) {
        EXPECT_LE(l.Width, 120.0f + 1e-3f);
        ASSERT_FALSE(l.Runs.empty());
        EXPECT_NE(l.Runs.front().Text.front(), ' ');
        EXPECT_NE(l.Runs.back().Text.back(), ' ');
    }
    EXPECT_EQ(t->Layout(0.0f).size(), 1u);  // no width: no wrapping
    t->text = "a\n\nb";
    EXPECT_EQ(t->Layout(500.0f).size(), 3u);
    EXPECT_FLOAT_EQ(t->preferredHeight(), 60.0f);
}

TEST_F(UiTest, WorldSpaceCanvasesAreDrawnWhereTheCameraSeesThem) {
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>();
    camObj->transform()->SetPosition({0, 0, -10});  // looking along +z at the origin

    auto badge = [&](Vector3 at) {
        Canvas* c = UiFactory::CreateCanvas("Badge");
        c->SetRenderMode(RenderMode::WorldSpace);
        c->transform()->SetPosition(at);
        c->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
        c->GetComponent<RectTransform>()->sizeDelta = {100, 50};
        UiFactory::CreateImage(c->transform(), "BG", {1, 0, 0, 1}, At({0, 0}, {100, 50}));
        return c;
    };
    Canvas* seen = badge({0, 0, 0});
    badge({0, 0, -20});   // behind the camera
    badge({0, 0, 5000});  // a speck far away
    badge({400, 0, 0});   // beside the view
    // A canvas inside the visible badge is laid out and drawn as part of it, once.
    Canvas* inner = badge({0, 0, 0});
    inner->transform()->SetParent(seen->transform(), false);
    inner->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    UiDrawSystem& draw = UiDrawSystem::Get();
    draw.Build();
    EXPECT_EQ(draw.LastStats().Graphics, 2);
    EXPECT_EQ(draw.LastStats().Skipped, 3);
    int innerNodes = 0;
    for (const UiNode& n : UiSystem::Get().Nodes()) innerNodes += n.Object == inner->gameObject();
    EXPECT_EQ(innerNodes, 1);
    EXPECT_EQ(UiSystem::Get().NodeOf(inner->gameObject())->Object, inner->gameObject());
    Destroy(inner->gameObject());
    Frames(1);

    const ImDrawData* d = draw.Build();
    EXPECT_EQ(draw.LastStats().Graphics, 1);
    EXPECT_EQ(draw.LastStats().Skipped, 3);
    // The visible badge sits around the middle of the window.
    ImVec2 sum(0, 0);
    const ImDrawList* list = d->CmdLists[0];
    for (const ImDrawVert& v : list->VtxBuffer) sum = ImVec2(sum.x + v.pos.x, sum.y + v.pos.y);
    EXPECT_NEAR(sum.x / list->VtxBuffer.Size, 640.0f, 1.0f);
    EXPECT_NEAR(sum.y / list->VtxBuffer.Size, 360.0f, 1.0f);
    // World-space canvases take no touches.
    EXPECT_EQ(UiSystem::Get().Raycast({640, 360}), nullptr);
}

TEST_F(UiTest, ManyLabelsPassTheSixteenBitVertexLimit) {
    for (int i = 0; i < 2500; ++i)
        UiFactory::CreateText(root, "L", "Unit " + std::to_string(1000 + i), 12,
                              At({0, 0}, {100, 20}));
    const ImDrawData* d = UiDrawSystem::Get().Build();
    ASSERT_GT(d->TotalVtxCount, 65536);
    int maxOffset = 0;
    for (int l = 0; l < d->CmdListsCount; ++l)
        for (const ImDrawCmd& cmd : d->CmdLists[l]->CmdBuffer)
            maxOffset = std::max(maxOffset, static_cast<int>(cmd.VtxOffset));
    EXPECT_GT(maxOffset, 0);  // later commands start past the first 65,536 vertices
}

TEST_F(UiTest, AMarkerMovedUnderAnotherWidgetStaysWhereItWasPut) {
    Button* a = UiFactory::CreateButton(root, "A", "a", At({-300, 0}, {100, 40}));
    Button* b = UiFactory::CreateButton(root, "B", "b", {{50, 50}, {100, 40}, {0, 0}});
    Image* marker =
        UiFactory::CreateImage(a->transform(), "Highlight", {1, 1, 0, 1}, At({0, 0}, {110, 50}));
    UiSystem::Get().Layout();
    EXPECT_NEAR(glm::distance(marker->transform()->position(), a->transform()->position()), 0.0f,
                1e-3);

    // As the tab highlight does: keep the world placement, then sit at the new parent's pivot.
    marker->transform()->SetParent(b->transform(), true);
    marker->transform()->SetLocalPosition({0, 0, 0});
    UiSystem::Get().Layout();
    UiSystem::Get().Layout();
    EXPECT_NEAR(glm::distance(marker->transform()->position(), b->transform()->position()), 0.0f,
                1e-3);
}

// The chart scales to its data: the largest x and y reach the rectangle's far edges.
TEST(LineChart, PointsScaleToTheDataExtent) {
    engine::LineChart chart;
    chart.series = {{{1, 0, 0, 1}, {{0, 10}, {30, 4}}}, {{0, 0, 1, 1}, {{0, 8}, {60, 0}}}};
    const engine::UiRect rect{100, 50, 200, 100};
    EXPECT_EQ(chart.Extent(), (engine::Vector2{60, 10}));
    EXPECT_EQ(chart.Plot(rect, {0, 0}), (engine::Vector2{100, 50}));
    EXPECT_EQ(chart.Plot(rect, {60, 10}), (engine::Vector2{300, 150}));
    EXPECT_EQ(chart.Plot(rect, {30, 5}), (engine::Vector2{200, 100}));
    chart.series.clear();
    EXPECT_EQ(chart.Extent(), (engine::Vector2{1, 1}));  // an empty chart still has a scale
}

TEST_F(UiTest, ACanvasInsideAnotherIsLaidOutWithItWhateverTheNumberOfCanvases) {
    // A canvas on a placed panel of the main canvas follows the panel; once the outer canvas is
    // switched off it is a root and covers the window. Checked with a few canvases and with
    // many (where the pass looks ancestors up in a sorted list instead).
    for (int others : {0, 40}) {
        SCOPED_TRACE(others);
        SetUp();
        for (int i = 0; i < others; ++i) UiFactory::CreateCanvas("Other " + std::to_string(i));
        RectTransform* panel = UiFactory::CreateRect(root, "Panel", At({100, 100}, {200, 100}));
        Canvas* inner = UiFactory::CreateCanvas("Inner");
        inner->transform()->SetParent(panel->transform(), false);
        UiSystem::Get().Layout(false);
        EXPECT_NEAR(inner->transform()->position().x, 740.0f, 1e-3f);
        EXPECT_NEAR(inner->transform()->position().y, 460.0f, 1e-3f);

        canvas->SetEnabled(false);
        UiSystem::Get().Layout(false);
        EXPECT_NEAR(inner->transform()->position().x, 640.0f, 1e-3f);
        EXPECT_NEAR(inner->transform()->position().y, 360.0f, 1e-3f);
        TearDown();
    }
}

TEST_F(UiTest, CanvasesKeepRegistrationOrderThroughDisableAndEnable) {
    // Equal sorting order: canvases lay out in registration order; a canvas disabled and enabled
    // again registers anew, at the end, and one disabled twice or enabled twice is listed once.
    std::vector<Canvas*> c;
    for (int i = 0; i < 6; ++i) c.push_back(UiFactory::CreateCanvas("C" + std::to_string(i)));
    auto order = [&] {
        UiSystem::Get().Layout();
        std::vector<int> seen;
        for (const UiNode& n : UiSystem::Get().Nodes())
            for (size_t i = 0; i < c.size(); ++i)
                if (c[i] && n.Object == c[i]->gameObject()) seen.push_back(static_cast<int>(i));
        return seen;
    };
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    c[1]->SetEnabled(false);
    c[3]->SetEnabled(false);
    c[3]->SetEnabled(false);
    c[1]->SetEnabled(true);
    c[1]->SetEnabled(true);
    EXPECT_EQ(order(), (std::vector<int>{0, 2, 4, 5, 1}));
    c[0]->SetEnabled(false);  // gaps closed by the last pass; a new one at the front
    Destroy(c[5]->gameObject());  // moved up when the gaps closed
    c[5] = nullptr;
    Frames(1);
    c[3]->SetEnabled(true);
    EXPECT_EQ(order(), (std::vector<int>{2, 4, 1, 3}));
}
