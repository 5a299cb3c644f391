// Unit badges and floating damage numbers on the combat demo's units.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/HUDCanvas.h"
#include "game/battle/HUDManager.h"
#include "game/units/DamageIndicator.h"
#include "tests/game/battle/combat/CombatFixture.h"

namespace combat_test {
namespace {

using engine::Vector3;
using game::NPCTeams;

class HudTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        hud_ = engine::GameObject::Create("HUDManager")->AddComponent<game::HUDManager>();
    }
    static game::HUDCanvas* BadgeOf(game::NPCBehaviour* unit) {
        return unit->gameObject()->GetComponentInChildren<game::HUDCanvas>();
    }
    static float AlphaOf(engine::GameObject* number) {
        return number->GetComponent<engine::MeshRenderer>()->material()->color.a;
    }
    game::HUDManager* hud_ = nullptr;
};

TEST_F(HudTest, ABadgeShowsTheUpgradeNumberInTheUnitsColoursFacingTheCamera) {
    engine::GameObject* view = engine::GameObject::Create("Main Camera");
    view->tag = "MainCamera";
    view->AddComponent<engine::Camera>();
    view->transform()->SetPosition({5, 20, -20});
    view->transform()->LookAt(Vector3(0, 0, 0));

    engine::GameObject* go = engine::Instantiate(game::CombatUnitTemplate("sword", NPCTeams::TeamB),
                                                 {0, 0, 0}, engine::Quat::Identity());
    auto* unit = go->GetComponent<game::NPCBehaviour>();
    unit->Team = NPCTeams::TeamB;
    unit->UpgradeId = 3;
    unit->HUDBGColor = {0.1f, 0.2f, 0.9f, 1.0f};
    unit->HUDTextColor = {1.0f, 0.9f, 0.0f, 1.0f};
    Frames(1);

    game::HUDCanvas* badge = BadgeOf(unit);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(unit->HUD.Get(), badge);
    EXPECT_EQ(badge->UpgradeNumber->text, "4");  // upgrade id 3 is the fourth level
    EXPECT_EQ(badge->UpgradeNumber->color, (engine::Color{1.0f, 0.9f, 0.0f, 1.0f}));
    EXPECT_EQ(badge->BG->color, (engine::Color{0.1f, 0.2f, 0.9f, 1.0f}));
    // Drawn turned to the camera, whichever way the unit faces.
    go->transform()->SetEulerAngles({0, 70, 0});
    engine::UiDrawSystem::Get().Build();
    const engine::UiNode* node = engine::UiSystem::Get().NodeOf(badge->gameObject());
    ASSERT_NE(node, nullptr);
    const Vector3 forward = glm::normalize(Vector3(node->World[2]));
    const Vector3 up = glm::normalize(Vector3(node->World[1]));
    EXPECT_GT(glm::dot(forward, view->transform()->forward()), 0.9999f);
    EXPECT_GT(glm::dot(up, view->transform()->up()), 0.9999f);
}

TEST_F(HudTest, EveryBadgeIsListedARemovedUnitLeavesAndDisablingTheManagerDestroysTheRest) {
    game::NPCBehaviour* a = Unit("sword", NPCTeams::TeamA, {0, 0, 0});
    game::NPCBehaviour* b = Unit("rifleman", NPCTeams::TeamA, {3, 0, 0});
    game::NPCBehaviour* c = Unit("rider", NPCTeams::TeamB, {0, 0, 10});
    ASSERT_EQ(hud_->Canvases.size(), 3u);

    engine::Ref<game::HUDCanvas> gone = BadgeOf(b);
    b->RemoveNPC();
    EXPECT_EQ(hud_->Canvases.size(), 2u);
    EXPECT_EQ(hud_->Canvases.capacity(), 2u);
    Frames(1);
    EXPECT_FALSE(gone);

    engine::Ref<game::HUDCanvas> badgeA = BadgeOf(a);
    engine::Ref<game::HUDCanvas> badgeC = BadgeOf(c);
    hud_->SetEnabled(false);
    EXPECT_TRUE(hud_->Canvases.empty());
    Frames(1);
    EXPECT_FALSE(badgeA);
    EXPECT_FALSE(badgeC);
    EXPECT_TRUE(a && c);  // the units themselves stay
}

TEST_F(HudTest, TwoQuickHitsGiveTwoNumbersThatRiseFadeAndGoEachOnItsOwnTime) {
    engine::Tweens::StepCosmeticHeadless(true);  // the rise and fade are looked at here
    game::NPCBehaviour* unit = Unit("sword", NPCTeams::TeamB, {4, 0, 2});
    unit->ReceiveDamage(25.0f);
    engine::GameObject* first = FirstOut(game::kDamageNumberTemplate);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<engine::TextMesh>()->text, "-25");
    const float startHeight = first->transform()->position().y;
    Seconds(0.3f);
    unit->ReceiveDamage(10.0f);
    ASSERT_EQ(OutCount(game::kDamageNumberTemplate), 2);
    engine::GameObject* second = nullptr;
    for (engine::Transform* child : Pool().group()->children())
        if (child->gameObject() != first && child->gameObject()->activeSelf() &&
            child->gameObject()->name == game::kDamageNumberTemplate)
            second = child->gameObject();
    ASSERT_NE(second, nullptr);

    Seconds(0.55f);  // 0.85 s after the first hit: rising, not fading yet
    EXPECT_GT(first->transform()->position().y, startHeight + 1.0f);
    EXPECT_FLOAT_EQ(AlphaOf(first), 1.0f);
    Seconds(0.2f);  // 1.05 s: the first fades, the second (0.75 s) does not
    EXPECT_LT(AlphaOf(first), 1.0f);
    EXPECT_FLOAT_EQ(AlphaOf(second), 1.0f);
    Seconds(0.42f);  // 1.47 s
    EXPECT_TRUE(first->activeSelf());
    EXPECT_GT(AlphaOf(first), 0.05f);  // still partly visible when it goes
    Seconds(0.05f);                    // 1.52 s
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform()->parent(), Pool().group());
    EXPECT_TRUE(second->activeSelf());
    Seconds(0.25f);  // 1.77 s after the first, 1.47 s after the second
    EXPECT_TRUE(second->activeSelf());
    EXPECT_NEAR(second->transform()->localPosition().y, game::DamageIndicator::kRiseToHeight,
                0.05f);
    Seconds(0.05f);
    EXPECT_FALSE(second->activeSelf());
}

TEST_F(HudTest, AReusedNumberStartsOpaqueAndStaysSoUntilItsOwnFade) {
    engine::Tweens::StepCosmeticHeadless(true);
    game::NPCBehaviour* unit = Unit("sword", NPCTeams::TeamB, {0, 0, 0});
    unit->ReceiveDamage(5.0f);
    engine::GameObject* number = FirstOut(game::kDamageNumberTemplate);
    ASSERT_NE(number, nullptr);
    Seconds(1.49f);
    const float endedAt = AlphaOf(number);
    EXPECT_LT(endedAt, 0.6f);  // half faded when it went back
    Seconds(0.05f);
    ASSERT_FALSE(number->activeSelf());

    unit->ReceiveDamage(5.0f);
    ASSERT_TRUE(number->activeSelf());  // the same instance, back from the pool
    EXPECT_FLOAT_EQ(AlphaOf(number), 1.0f);
    // The previous use's fade would have run on to 1.9 s; it must not reach this use.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(AlphaOf(number), 1.0f);
    EXPECT_EQ(number->GetComponent<engine::MeshRenderer>()->material()->color,
              (engine::Color{1, 0, 0, 1}));
}

TEST_F(HudTest, HeadlessUnseenNumbersLeaveAndReturnToThePoolOnTheSameFramesAsSeenOnes) {
    // Hits at uneven times, some while earlier numbers are out; the number of damage numbers
    // out of the pool, frame by frame, must not depend on whether their rise is stepped.
    auto run = [this](bool stepped) {
        TearDown();
        SetUp();
        engine::Tweens::StepCosmeticHeadless(stepped);
        game::NPCBehaviour* unit = Unit("sword", NPCTeams::TeamB, {0, 0, 0});
        std::vector<int> out;
        for (int frame = 0; frame < 1200; ++frame) {
            if (frame % 97 == 0 || frame % 131 == 0) unit->ReceiveDamage(1.0f);
            Frames(1);
            out.push_back(OutCount(game::kDamageNumberTemplate));
        }
        engine::GameObject* number = FirstOut(game::kDamageNumberTemplate);
        const float height = number ? number->transform()->localPosition().y : -1.0f;
        return std::make_pair(out, height);
    };
    const auto [seen, seenHeight] = run(true);
    const auto [unseen, unseenHeight] = run(false);
    EXPECT_EQ(unseen, seen);
    EXPECT_GE(*std::max_element(seen.begin(), seen.end()), 3);  // numbers overlap
    // Unseen, a number out of the pool stays where it was spawned until its end.
    EXPECT_LT(unseenHeight, seenHeight);
}

}  // namespace
}  // namespace combat_test
