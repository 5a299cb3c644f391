#include <gtest/gtest.h>

#include "ArmyFixture.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/AttributesSetter.h"
#include "game/placement/CellInfo.h"
#include "game/placement/NPCSpawner.h"
#include "game/state/GameManager.h"
#include "game/units/NPCBehaviour.h"

using namespace army_test;
using game::NPCSpawner;

namespace {

int ErrorsContaining(const engine::LogCapture& log, std::string_view text) {
    int n = 0;
    for (const auto& line : log.Lines())
        if (line.Level == engine::LogLevel::Error && line.Text.find(text) != std::string::npos) ++n;
    return n;
}

// Cash 100, limit 5, price 30: three placements, a refusal, a refund at the unit's own price.
TEST(Placement, BudgetAndLimitFollowTheLabels) {
    Field f;
    EXPECT_EQ(f.LabelText("TeamA_Price"), "100");
    EXPECT_EQ(f.LabelText("TeamA_Members"), "0/5");
    ASSERT_EQ(f.Play("click Roster_RifleMan\n"
                     "cell A 0\ncell A 1\ncell A 2\n"
                     "expect TeamA_Price 10\nexpect TeamA_Members 3/5\n"
                     "cell A 3\n"  // 10 < 30: refused, nothing shows
                     "expect TeamA_Price 10\nexpect TeamA_Members 3/5\n"
                     "click Tab_Melee\nclick Roster_SwordMan\n"
                     "cell A 1\n"  // takes back a rifle man: 30 back, not the chosen 10
                     "expect TeamA_Price 40\nexpect TeamA_Members 2/5\n"),
              0)
        << f.Errors();
    EXPECT_EQ(f.Spawner()->countA, 2);
    EXPECT_EQ(f.PlacedUnits('A'), 2);
    auto* cell1 = f.Cell('A', 1)->GetComponent<game::CellInfo>();
    EXPECT_FALSE(cell1->IsOccupied);
    EXPECT_FALSE(cell1->SpawnObj);
    EXPECT_FALSE(f.Cell('A', 3)->GetComponent<game::CellInfo>()->IsOccupied);
    // The placed unit carries its catalogue stats and ids, named after the character.
    auto* cell0 = f.Cell('A', 0)->GetComponent<game::CellInfo>();
    ASSERT_TRUE(cell0->SpawnObj);
    EXPECT_EQ(cell0->SpawnObj->name, "Rifle Man");
    auto* unit = cell0->SpawnObj->GetComponent<game::NPCBehaviour>();
    EXPECT_EQ(unit->Team, game::NPCTeams::TeamA);
    EXPECT_EQ(unit->CharacterId, kRifle);
    EXPECT_EQ(unit->gameObject()->transform()->parent(), f.Spawner()->TeamAObjects->transform());
}

// Placing clears the screen: the specification panel slides out and its "show" button comes up; a
// roster folded away stays folded, with its own button to bring it back.
TEST(Placement, PlacingClearsTheScreenAndKeepsEveryPanelReachable) {
    Field f;
    ASSERT_EQ(f.Play("click Roster_RifleMan\nexpect-active HideSpecification\nclick HideRoster\n"
                     "cell A 0\nwait 0.5\nexpect-active ShowSpecification\n"
                     "expect-active ShowRoster\nclick ShowRoster\nexpect-active Roster_RifleMan\n"
                     "click ShowSpecification\nexpect-active HideSpecification\n"),
              0)
        << f.Errors();
    EXPECT_FALSE(engine::GameObject::Find("ShowSpecification"));
    EXPECT_EQ(f.Spawner()->countA, 1);
}

TEST(Placement, NoMoneyRefusesEvenAFreeCharacter) {
    Field f({.LevelCash = {0}});
    EXPECT_EQ(f.Play("click Tab_Melee\nclick Roster_FreeGuy\ncell A 0\nexpect TeamA_Price 0\n"
                     "expect TeamA_Members 0/5\n"),
              0)
        << f.Errors();
    EXPECT_EQ(f.Spawner()->countA, 0);
    EXPECT_EQ(f.PlacedUnits('A'), 0);
}

TEST(Placement, HoldingOnAUnitRemovesItOnce) {
    Field f;
    ASSERT_EQ(f.Play("click Roster_RifleMan\ncell A 0\ncell A 1\n"
                     // Press on cell 0 and stay there for many frames.
                     "drag A 0 0 0 0 0 0 0 0 0 0 0 0\n"
                     "expect TeamA_Price 70\nexpect TeamA_Members 1/5\n"),
              0)
        << f.Errors();
    EXPECT_EQ(f.Spawner()->countA, 1);
    f.Frames(1);
    EXPECT_EQ(f.PlacedUnits('A'), 1);
}

TEST(Placement, ADragDecidedByItsFirstCellPlacesOnEveryEmptyCellItCrosses) {
    Field f;
    // Cell 2 is taken first; the drag from empty cell 0 crosses 1, 2 (occupied), 3 and 4.
    ASSERT_EQ(f.Play("click Tab_Melee\nclick Roster_SwordMan\ncell A 2\n"
                     "drag A 0 1 2 3 4\n"
                     "expect TeamA_Members 5/5\nexpect TeamA_Price 50\n"),
              0)
        << f.Errors();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(f.Cell('A', i)->GetComponent<game::CellInfo>()->IsOccupied) << i;
    EXPECT_EQ(f.PlacedUnits('A'), 5);

    // A drag that starts on a unit removes along its way and never places.
    ASSERT_EQ(f.Play("drag A 4 5 6 3\nexpect TeamA_Members 3/5\nexpect TeamA_Price 70\n"), 0)
        << f.Errors();
    EXPECT_FALSE(f.Cell('A', 5)->GetComponent<game::CellInfo>()->IsOccupied);
    EXPECT_FALSE(f.Cell('A', 3)->GetComponent<game::CellInfo>()->IsOccupied);
}

TEST(Placement, ReleasingOverNothingEndsTheGesture) {
    Field f;
    ASSERT_EQ(f.Play("click Tab_Melee\nclick Roster_SwordMan\n"), 0) << f.Errors();
    using engine::InputEvent;
    auto queue = [](InputEvent::Kind kind, engine::Vector2 at) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        engine::Input::QueueEvent(e);
    };
    const engine::Vector2 sky{5.0f, 700.0f};  // above the grids: the ray hits nothing
    queue(InputEvent::Kind::MouseMove, f.CellPoint('A', 0));
    queue(InputEvent::Kind::MouseDown, f.CellPoint('A', 0));
    f.Frames(1);
    queue(InputEvent::Kind::MouseMove, sky);
    f.Frames(1);
    queue(InputEvent::Kind::MouseUp, sky);
    f.Frames(1);
    EXPECT_FALSE(f.Spawner()->placing);
    EXPECT_EQ(f.Spawner()->countA, 1);
    // Moving over a cell with the button up does nothing; the next press starts a new gesture.
    queue(InputEvent::Kind::MouseMove, f.CellPoint('A', 1));
    f.Frames(2);
    EXPECT_EQ(f.Spawner()->countA, 1);
    ASSERT_EQ(f.Play("cell A 0\nexpect TeamA_Members 0/5\n"), 0) << f.Errors();
}

// A finger is the left button; only the first finger on the screen is the primary pointer.
TEST(Placement, TheFirstFingerPlacesAndASecondNeverStartsAGesture) {
    Field f;
    ASSERT_EQ(f.Play("click Tab_Melee\nclick Roster_SwordMan\n"), 0) << f.Errors();
    using engine::InputEvent;
    auto touch = [](InputEvent::Kind kind, int id, engine::Vector2 at) {
        InputEvent e;
        e.kind = kind;
        e.id = id;
        e.position = at;
        engine::Input::QueueEvent(e);
    };
    touch(InputEvent::Kind::TouchBegin, 1, f.CellPoint('A', 0));
    f.Frames(1);
    touch(InputEvent::Kind::TouchMove, 1, f.CellPoint('A', 1));
    f.Frames(1);
    touch(InputEvent::Kind::TouchEnd, 1, f.CellPoint('A', 1));
    f.Frames(1);
    EXPECT_EQ(f.Spawner()->countA, 2) << "a finger drags like the mouse";

    // First finger on empty ground, a second one on free cells: nothing is placed.
    const engine::Vector2 sky{5.0f, 700.0f};
    touch(InputEvent::Kind::TouchBegin, 1, sky);
    f.Frames(1);
    touch(InputEvent::Kind::TouchBegin, 2, f.CellPoint('A', 5));
    f.Frames(1);
    touch(InputEvent::Kind::TouchMove, 2, f.CellPoint('A', 6));
    f.Frames(1);
    touch(InputEvent::Kind::TouchEnd, 2, f.CellPoint('A', 6));
    touch(InputEvent::Kind::TouchEnd, 1, sky);
    f.Frames(2);
    EXPECT_EQ(f.Spawner()->countA, 2);
    EXPECT_EQ(f.LabelText("TeamA_Members"), "2/5");
}

TEST(Placement, RemoveAllRefundsThePlayersArmyAndLeavesTheEnemy) {
    Field f;
    // An enemy unit as a level layout would make it: registered with team B, not on a cell.
    game::GameManager& gm = game::GameManager::Instance();
    engine::GameObject* enemy = engine::Instantiate(engine::Templates::Find("placement_unit_b"),
                                                    {12.0f, 0.5f, 0.0f}, engine::Quat::Identity());
    enemy->GetComponent<game::NPCBehaviour>()->Team = game::NPCTeams::TeamB;
    ASSERT_EQ(
        f.Play("click Roster_RifleMan\ncell A 0\ncell A 5\nclick Tab_Melee\nclick Roster_SwordMan\n"
               "cell A 9\nwait 0.1\nexpect TeamA_Price 30\n"
               "click RemoveAll\n"
               "expect TeamA_Price 100\nexpect TeamA_Members 0/5\n"),
        0)
        << f.Errors();
    EXPECT_EQ(f.Spawner()->countA, 0);
    EXPECT_EQ(f.Manager()->TeamA_NPC.size(), 0u);
    EXPECT_EQ(f.Manager()->TeamB_NPC.size(), 1u);
    EXPECT_FALSE(enemy->IsDestroyRequested());
    for (int i = 0; i < kCellsPerGrid; ++i)
        EXPECT_FALSE(f.Cell('A', i)->GetComponent<game::CellInfo>()->IsOccupied);
    EXPECT_FALSE(gm.BattleStarted);

    // A unit placed in the same frame as the take-back has not joined the registry yet: it is
    // taken back from its cell all the same.
    ASSERT_EQ(f.Play("cell A 3\n"), 0);
    f.Spawner()->RemoveAll();
    EXPECT_EQ(f.LabelText("TeamA_Price"), "100");
    EXPECT_EQ(f.LabelText("TeamA_Members"), "0/5");
    f.Frames(1);
    EXPECT_EQ(f.PlacedUnits('A'), 0);
}

TEST(Placement, InputIsSuspendedWhileUsingUIIsOff) {
    Field f;
    f.Spawner()->ToggleUI();
    ASSERT_EQ(f.Play("click Tab_Melee\nclick Roster_SwordMan\ncell A 0\ndrag A 1 2\nexpect "
                     "TeamA_Members 0/5\n"),
              0)
        << f.Errors();
    f.Spawner()->ToggleUI();
    ASSERT_EQ(f.Play("cell A 0\nexpect TeamA_Members 1/5\n"), 0) << f.Errors();
    // Once the battle has started nothing is placed any more.
    game::GameManager::Instance().BattleStarted = true;
    ASSERT_EQ(f.Play("cell A 1\nexpect TeamA_Members 1/5\n"), 0) << f.Errors();
}

TEST(Placement, SandboxFillsBothSidesFacingTheSameWay) {
    Field f({.Sandbox = true});
    EXPECT_EQ(f.LabelText("InstructionForSandBox"), "SandBox");
    EXPECT_TRUE(engine::GameObject::Find("SandboxModeTeamsTrack"));
    EXPECT_EQ(f.LabelText("TeamB_Members"), "0/10");
    ASSERT_EQ(f.Play("click Roster_RifleMan\ncell A 0\ncell B 4\ncell B 5\n"
                     "expect TeamA_Price 30\nexpect TeamA_Members 1/10\n"
                     "expect TeamB_Price 60\nexpect TeamB_Members 2/10\n"
                     "cell B 4\nexpect TeamB_Price 30\nexpect TeamB_Members 1/10\n"),
              0)
        << f.Errors();
    engine::GameObject* a = f.Cell('A', 0)->GetComponent<game::CellInfo>()->SpawnObj.Get();
    engine::GameObject* b = f.Cell('B', 5)->GetComponent<game::CellInfo>()->SpawnObj.Get();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->transform()->parent(), f.Spawner()->TeamBObjects->transform());
    EXPECT_EQ(b->GetComponent<game::NPCBehaviour>()->Team, game::NPCTeams::TeamB);
    EXPECT_EQ(a->name, "Rifle Man");
    // Team B's template, turned -180 degrees about the vertical axis like team A's units.
    EXPECT_TRUE(FromMobTemplate(b));
    EXPECT_FALSE(FromMobTemplate(a));
    EXPECT_EQ(b->GetComponent<game::AttributesSetter>()->Team, game::NPCTeams::TeamB);
    EXPECT_NEAR(b->transform()->eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_EQ(f.Spawner()->countB, 1);

    f.Spawner()->CheckCount();
    EXPECT_TRUE(f.Spawner()->CanAdd);
    f.Spawner()->countB = 10;
    f.Spawner()->CheckCount();
    EXPECT_FALSE(f.Spawner()->CanAdd);

    // Taking back in sandbox mode empties both armies and both totals.
    ASSERT_EQ(f.Play("wait 0.1\nclick RemoveAll\nexpect TeamA_Price 0\nexpect TeamB_Price 0\n"
                     "expect TeamB_Members 0/10\n"),
              0)
        << f.Errors();
}

// Mend: a press on an interactive widget belongs to the interface only.
TEST(Placement, APressOnTheInterfaceNeverPlacesOnTheCellBehindIt) {
    Field f;
    ASSERT_EQ(f.Play("click Tab_Melee\nclick Roster_SwordMan\n"), 0);
    // A button right over cell 7 of team A.
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    const engine::Vector2 at = f.CellPoint('A', 7);
    engine::Button* blocker = engine::UiFactory::CreateButton(canvas->transform(), "Blocker", "X",
                                                              {{at.x, at.y}, {60, 60}, {0, 0}});
    blocker->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
    int clicks = 0;
    blocker->onClick.AddListener([&clicks] { ++clicks; });
    f.Frames(1);
    ASSERT_EQ(f.Play("click Blocker\ncell A 7\nexpect TeamA_Members 0/5\n"), 0) << f.Errors();
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(f.Cell('A', 7)->GetComponent<game::CellInfo>()->IsOccupied);
    // A drag from a free cell over the button acts on no cell while it is over it.
    ASSERT_EQ(f.Play("drag A 2 7 6\nexpect TeamA_Members 2/5\n"), 0) << f.Errors();
    EXPECT_FALSE(f.Cell('A', 7)->GetComponent<game::CellInfo>()->IsOccupied);
}

TEST(Placement, BadLabelsAndMissingLevelDataStopTheOperationAndAreLoggedOnce) {
    {
        Field f;
        engine::LogCapture log;
        engine::GameObject::Find("TeamA_Members")->GetComponent<engine::Text>()->text = "3 of";
        ASSERT_EQ(f.Play("click Tab_Melee\nclick Roster_SwordMan\ndrag A 0 1 2 3\n"), 0);
        EXPECT_EQ(ErrorsContaining(log, "Member label \"TeamA_Members\" reads \"3 of\""), 1);
        EXPECT_EQ(f.Spawner()->countA, 0);
        EXPECT_EQ(f.PlacedUnits('A'), 0);
        EXPECT_EQ(f.LabelText("TeamA_Price"), "100");
    }
    {
        engine::LogCapture log;
        Field f({.CurrentLevel = 2});
        EXPECT_EQ(ErrorsContaining(log, "no LevelCash entry for level 2"), 1);
        ASSERT_EQ(f.Play("click Tab_Melee\nclick Roster_SwordMan\ncell A 0\ncell A 1\n"), 0);
        EXPECT_EQ(ErrorsContaining(log, "no LevelSpawnNumber entry for level 2"), 1);
        EXPECT_EQ(f.PlacedUnits('A'), 0);
    }
}

TEST(Placement, LabelProtocol) {
    struct Case {
        const char* text;
        bool ok;
        int placed, limit;
    };
    const Case members[] = {{"3/5", true, 3, 5},   {"3 / 5 units", true, 3, 5},
                            {"0/10", true, 0, 10}, {" 3/5", false, 0, 0},
                            {"3", false, 0, 0},    {"", false, 0, 0},
                            {"-1/5", false, 0, 0}, {"99999999999/5", false, 0, 0}};
    for (const Case& c : members) {
        SCOPED_TRACE(c.text);
        auto m = NPCSpawner::ReadMembers(c.text);
        ASSERT_EQ(m.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(m->Placed, c.placed);
            EXPECT_EQ(m->Limit, c.limit);
        }
    }
    EXPECT_EQ(NPCSpawner::ReadMoney("100"), 100);
    EXPECT_EQ(NPCSpawner::ReadMoney(" -20 "), -20);
    EXPECT_FALSE(NPCSpawner::ReadMoney("10 coins"));
    EXPECT_FALSE(NPCSpawner::ReadMoney(""));
}

TEST(Placement, ToggleAddFlipsTheIcon) {
    Field f;
    NPCSpawner* s = f.Spawner();
    s->Place = engine::Sprite::Dot();
    s->Remove = engine::Sprite::Load("no-such-icon.png");
    s->ToggleAdd();
    EXPECT_FALSE(s->CanAdd);
    EXPECT_EQ(s->AddRemoveButton->sprite, s->Place);
    s->ToggleAdd();
    EXPECT_TRUE(s->CanAdd);
    EXPECT_EQ(s->AddRemoveButton->sprite, s->Remove);
}

}  // namespace
