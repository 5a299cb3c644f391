/*
 * Checks the roster from the tab row to the choice it leaves behind. Most tests build a Field,
 * play a script of clicks and label checks, then read the result from the shared GameManager,
 * where a click on a card leaves the character, its upgrade level and its price. Two tests drive
 * PopUpInfo directly and sample its animation frame by frame. A null from GameObject::Find is
 * taken to mean that a panel or row is hidden. Where a LogCapture is created relative to the Field
 * decides whether messages from building the Field are counted.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include "ArmyFixture.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "game/battle/PopUpInfo.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/CellInfo.h"
#include "game/placement/ClassContainer.h"
#include "game/placement/ShowImageOnButtons.h"
#include "game/placement/ShowSpecificationOfArmyMan.h"
#include "game/state/GameManager.h"

using namespace army_test;

namespace {

// Gives null both when the object is not found and when it lacks the component, so the caller
// asserts on the result before using it.
game::ShowImageOnButtons* ButtonOf(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go ? go->GetComponent<game::ShowImageOnButtons>() : nullptr;
}

// One axis stands for the whole scale, since the pop-up is scaled evenly.
float ScaleOf(engine::GameObject* go) {
    return go->transform()->localScale().x;
}

TEST(RosterTabs, TabsHoldOneButtonPerCharacterOfTheirClassInCatalogueOrder) {
    Field f;
    // The first check comes before any tab is clicked, so it also proves that the rifle man's tab
    // is open from the start.
    ASSERT_EQ(f.Play("expect-active Roster_RifleMan\nclick Tab_Melee\n"
                     "expect-active Roster_SwordMan\nexpect-active Roster_FreeGuy\n"
                     "click Tab_Epic\nexpect-active Roster_Dragon\nexpect-active Roster_Giant\n"),
              0)
        << f.Errors();
    engine::GameObject* epic = engine::GameObject::Find("Row_Epic");
    ASSERT_TRUE(epic);
    std::vector<std::string> names;
    for (engine::Transform* child : epic->transform()->children())
        names.push_back(child->gameObject()->name);
    // Comparing the whole list fails on a wrong order as well as on a missing or an extra button.
    EXPECT_EQ(names, (std::vector<std::string>{"Roster_Dragon", "Roster_Giant"}));
    EXPECT_FALSE(engine::GameObject::Find("Row_Ranged")) << "one tab shows at a time";
    EXPECT_FALSE(engine::GameObject::Find("Row_Melee"));
    // The highlight follows the tab pressed last.
    EXPECT_EQ(
        engine::GameObject::Find("HighlightedImage")->transform()->parent()->gameObject()->name,
        "Tab_Epic");
}

// A regular character shows and costs the price of the level the player owns.
TEST(RosterTabs, OwnedUpgradeLevelSetsPriceAndChoice) {
    // Levels count from 0. The rifle man costs 30 by default in this fixture, 45 at saved level 1
    // and 60 at level 2, so the 60 below can only come from the saved level.
    Field f({.RifleLevel = 2});
    ASSERT_EQ(f.Play("expect Roster_RifleMan 60\nclick Roster_RifleMan\n"
                     "expect-active SpecificationPanel\n"
                     "expect damage 14.5\nexpect speed 3.25\nexpect damageRate 0.05 s\n"
                     "expect health 120\nexpect SpecificationTitle Rifle Man\n"
                     "expect role Ranged\nexpect price 60\nexpect range 1.4 m\n"),
              0)
        << f.Errors();
    game::GameManager& gm = game::GameManager::Instance();
    EXPECT_EQ(gm.PriceOfObjectToInstantiate, 60);
    EXPECT_EQ(gm.characterId, kRifle);
    EXPECT_EQ(gm.UpgradeId, 2);
    ASSERT_TRUE(gm.MetaOfPlayer);
    EXPECT_EQ(gm.MetaOfPlayer->CharacterName, "Rifle Man");
    // The panel slides out and straight back in: it ends on its shown marker.
    f.Frames(30);
    // The target is read from the marker object rather than written as numbers, so the test holds
    // when the layout moves.
    const engine::Vector3 in = engine::GameObject::Find("SpecificationIn")->transform()->position();
    const engine::Vector3 at =
        engine::GameObject::Find("SpecificationPanel")->transform()->position();
    EXPECT_NEAR(at.x, in.x, 0.01f);
    EXPECT_NEAR(at.y, in.y, 0.01f);
}

TEST(RosterTabs, LockedEpicShowsTheMarkerAndPopUpAndKeepsTheChoice) {
    Field f;
    engine::LogCapture log;
    // The rifle man is chosen first so that there is a choice to keep: his id and his price of 30
    // must survive the click on the locked dragon.
    ASSERT_EQ(
        f.Play("click Roster_RifleMan\nclick Tab_Epic\nexpect Roster_Dragon Locked\n"
               "click Roster_Dragon\nexpect-active LockedMarker\nexpect-active LockedPopUp\n"),
        0)
        << f.Errors();
    EXPECT_TRUE(log.Contains("Unlock First", engine::LogLevel::Info));
    game::GameManager& gm = game::GameManager::Instance();
    EXPECT_EQ(gm.characterId, kRifle);
    EXPECT_EQ(gm.PriceOfObjectToInstantiate, 30);
    EXPECT_FALSE(engine::GameObject::Find("SpecificationPanel")) << "hidden for a locked one";
    engine::GameObject* popUp = engine::GameObject::Find("LockedPopUp");
    EXPECT_EQ(engine::GameObject::Find("LockedPopUpText")->GetComponent<engine::Text>()->text,
              f.Manager()->Locked.Text);
    f.Frames(90);  // 1.5 s after the touch: grown, not yet shrinking
    EXPECT_FLOAT_EQ(ScaleOf(popUp), 1.0f);
    f.Frames(120);  // 3.5 s: shrunk away, still active
    EXPECT_FLOAT_EQ(ScaleOf(popUp), 0.0f);
    // The pop-up vanishes by scale alone and its object stays active, so an activity check does
    // not tell whether the player can see it.
    EXPECT_TRUE(popUp->activeInHierarchy());
}

TEST(RosterTabs, UnlockedEpicSellsAtItsFirstLevel) {
    Field f;
    ASSERT_EQ(f.Play("click Tab_Epic\nexpect Roster_Giant 200\nclick Roster_Giant\n"
                     "expect health 100\n"),
              0)
        << f.Errors();
    game::GameManager& gm = game::GameManager::Instance();
    EXPECT_EQ(gm.characterId, kGiant);
    // An epic is sold at level index 0, with its price on the card where a locked one reads
    // "Locked".
    EXPECT_EQ(gm.UpgradeId, 0);
    EXPECT_EQ(gm.PriceOfObjectToInstantiate, 200);
    EXPECT_FALSE(engine::GameObject::Find("LockedMarker"));
}

TEST(RosterTabs, TheFactionPicksIconsAndTemplates) {
    struct Case {
        game::TeamType faction;
        const char* icon;
        bool mobTemplate;
    };
    const Case cases[] = {{game::TeamType::USPolice, "rifleman_police", false},
                          {game::TeamType::Mob, "rifleman_mob", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        // The faction is fixed when the Field is built, so each case makes its own, and the
        // previous one is destroyed before the next begins.
        Field f({.Faction = c.faction});
        game::ShowImageOnButtons* button = ButtonOf("Roster_RifleMan");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->pictureName, c.icon);
        EXPECT_EQ(button->NameTextBox->text, "Rifle Man") << "the card names the character";
        ASSERT_EQ(f.Play("click Roster_RifleMan\ncell A 0\n"), 0) << f.Errors();
        engine::GameObject* unit = f.Cell('A', 0)->GetComponent<game::CellInfo>()->SpawnObj.Get();
        ASSERT_TRUE(unit);
        EXPECT_EQ(FromMobTemplate(unit), c.mobTemplate);
    }
}

TEST(RosterTabs, ScaleUpGrowsStaysAndShrinks) {
    Field f;
    engine::GameObject* popUp = engine::GameObject::Create("PopUp");
    engine::GameObject::Create("Label", popUp->transform())->AddComponent<engine::Text>();
    // Starting inactive and at scale zero shows that ScaleUp itself switches the object on and
    // grows it from nothing.
    popUp->transform()->SetLocalScale(engine::Vector3(0.0f));
    popUp->SetActive(false);
    game::PopUpInfo info;
    info.PopUp = popUp;
    info.Text = "Place your army first";
    info.ScaleUp(2.0f);
    EXPECT_TRUE(popUp->activeSelf());
    EXPECT_EQ(popUp->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text,
              "Place your army first");
    struct Sample {
        int frame;  // at 60 frames a second after the call
        float min, max;
    };
    // In seconds the samples lie at 0.5, 1.02, 1.92, 2.5 and 3.08: growing, full, still full,
    // shrinking, gone. The bounds at 0.5 and 2.5 are wide so that they do not pin the exact easing
    // curve.
    const Sample samples[] = {{30, 0.05f, 1.0f},
                              {61, 1.0f, 1.0f},
                              {115, 1.0f, 1.0f},
                              {150, 0.2f, 0.8f},
                              {185, 0.0f, 0.0f}};
    int frame = 0;
    for (const Sample& s : samples) {
        // Sample frames are counted from the call, so only the difference is run: 30 frames first,
        // then 31 to reach 61.
        f.Frames(s.frame - frame);
        frame = s.frame;
        SCOPED_TRACE(s.frame);
        EXPECT_GE(ScaleOf(popUp), s.min - 1e-4f);
        EXPECT_LE(ScaleOf(popUp), s.max + 1e-4f);
    }
    EXPECT_TRUE(popUp->activeInHierarchy());
}

// Placement clears the screen on every cell of a drag, so MoveOut comes every frame: the panel
// must go out once, not be pushed on by a new back-eased slide each frame.
TEST(RosterTabs, SlideAskedForEveryFrameGoesOutOnce) {
    Field f;
    auto make = [](const char* name, float x) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition({x, 0.0f, 0.0f});
        return go;
    };
    game::PopUpInfo slide;
    slide.MovingPanel = make("Panel", 0.0f);
    slide.Out = make("OutMarker", -300.0f);
    slide.In = make("InMarker", 0.0f);
    // Tracks the furthest point to the right. A back ease first swings away from its goal, here
    // above 0 on the way to -300; restarted every frame, those swings would add up and pass the
    // bound of 40.
    float highest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        slide.MoveOut();
        f.Frames(1);
        highest = std::max(highest, slide.MovingPanel->transform()->position().x);
    }
    EXPECT_LT(highest, 40.0f) << "only the back curve's own overshoot";
    // The 40 frames last two thirds of a second, and the slide must be complete by then despite
    // the repeated calls.
    EXPECT_NEAR(slide.MovingPanel->transform()->position().x, -300.0f, 0.01f);
    // In right after Out still runs both: the later one wins.
    slide.MoveOut();
    slide.MoveIn();
    f.Frames(30);
    EXPECT_NEAR(slide.MovingPanel->transform()->position().x, 0.0f, 0.01f);
}

TEST(RosterTabs, ClassButtonsShowTheSavedCharacterAsSavedWhenTheListenersWereSet) {
    Field f;
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    engine::Button* first = engine::UiFactory::CreateButton(canvas->transform(), "ClassButton0",
                                                            "0", {{0, 0}, {80, 40}});
    auto* container = canvas->AddComponent<game::ClassContainer>();
    container->ClassButtons = {first};
    container->specification = f.Ui().Specification;
    // The order is the point of the test: level 1 is saved before SetListener and level 3 after
    // it. The click must still give level 1 and its price of 45, because the listener keeps what
    // it read when it was set.
    game::SaveData::Instance->CharacterIDs[kRifle].UpgradeID = 1;
    container->SetListener();
    game::SaveData::Instance->CharacterIDs[kRifle].UpgradeID = 3;  // bought later
    f.Frames(1);
    ASSERT_EQ(f.Play("click ClassButton0\n"), 0) << f.Errors();
    EXPECT_EQ(game::GameManager::Instance().UpgradeId, 1);
    EXPECT_EQ(game::GameManager::Instance().PriceOfObjectToInstantiate, 45);
}

TEST(RosterTabs, ShortSavedListsAndUnknownCharactersAreLoggedAndChangeNothing) {
    {
        // Only the first two regular characters are saved: the Melee tab needs entry 2.
        engine::LogCapture log;
        // The log capture has to exist before this line, because the roster is filled while the
        // Field is built. Two saved characters are entries 0 and 1, so entry 2 is the first one
        // lacking.
        Field f({.SavedRegular = 2});
        // Each matching line adds one, so the check also fails if the same fault is logged twice.
        int fillErrors = 0;
        for (const auto& line : log.Lines())
            fillErrors += line.Text.find("the roster needs entry 2") != std::string::npos;
        EXPECT_EQ(fillErrors, 1);
        // What was filled before the fault works.
        ASSERT_EQ(f.Play("expect Roster_RifleMan 30\nclick Roster_RifleMan\n"), 0) << f.Errors();
        EXPECT_EQ(game::GameManager::Instance().PriceOfObjectToInstantiate, 30);
    }
    // The block above has ended, so its Field is gone before this one sets up the same shared
    // singletons again.
    Field f;
    engine::LogCapture log;
    ASSERT_EQ(f.Play("click Roster_RifleMan\n"), 0);
    // Called directly because no card offers character 99. The rifle man was chosen just before,
    // so an unchanged id and price show that the call stopped before writing anything.
    f.Ui().Specification->ShowSpecification(99, 0);
    EXPECT_EQ(game::GameManager::Instance().characterId, kRifle);
    EXPECT_EQ(game::GameManager::Instance().PriceOfObjectToInstantiate, 30);
    bool logged = false;
    for (const auto& line : log.Lines())
        logged |= line.Text.find("character 99 at upgrade 0") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
