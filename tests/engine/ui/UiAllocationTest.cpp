// A warm layout and draw pass allocates nothing, however many labels the scene holds: a badge
// over every unit of a mass battle must not cost the heap anything per frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiDrawSystem.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/CountingAllocator.h"

using namespace engine;

TEST(UiAllocation, AWarmPassOverManyBadgesAndWidgetsAllocatesNothing) {
    Engine::Reset(EngineSettings{});
    Screen::Reset();
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<Camera>();
    camObj->transform()->SetPosition({0, 5, -30});
    Canvas* screen = UiFactory::CreateCanvas("Canvas");
    UiFactory::CreateButton(screen->transform(), "StartBattle", "Fight", {{0, 0}, {200, 60}});
    UiFactory::CreateJoystick(screen->transform(), "Pan", "Horizontal", "Vertical",
                              {{-400, -200}, {160, 160}});
    // Lays the units out in 10 rows of 30: x runs from -15 to 14, and the integer division i / 30
    // steps z from 0 to 18.
    for (int i = 0; i < 300; ++i) {
        GameObject* unit = GameObject::Create("Unit");
        unit->transform()->SetPosition(
            {static_cast<float>(i % 30) - 15.0f, 0.0f, static_cast<float>(i / 30) * 2.0f});
        GameObject* badge = GameObject::Create("Badge", unit->transform());
        badge->transform()->SetLocalPosition({0, 2, 0});
        // Scales 40 canvas units down to 0.4 world units.
        badge->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
        badge->AddComponent<RectTransform>()->sizeDelta = {40, 40};
        badge->AddComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
        badge->AddComponent<Image>()->color = {0.2f, 0.3f, 0.9f, 1};
        badge->AddComponent<Text>()->text = std::to_string(i % 4);
    }
    UiDrawSystem& draw = UiDrawSystem::Get();
    // Warm-up passes let reusable buffers grow to their full size before anything is counted.
    for (int i = 0; i < 3; ++i) {
        // Passing false leaves world-space canvases out of this layout, so the badges are covered
        // by Build.
        UiSystem::Get().Layout(false);
        draw.Build();
    }
    // Without this check an empty scene would pass trivially. A badge has an Image and a Text, so
    // 300 badges in full view give 600 graphics, and one graphic per badge would not be enough.
    ASSERT_GT(draw.LastStats().Graphics, 300);  // the badges really are drawn
    // The counter is a running total, so only the difference across the two calls below matters;
    // anything else placed between the readings would be counted too.
    const long long before = test_support::OperatorNewCalls();
    UiSystem::Get().Layout(false);
    draw.Build();
    EXPECT_EQ(test_support::OperatorNewCalls() - before, 0);
    Engine::Reset(EngineSettings{});
}
