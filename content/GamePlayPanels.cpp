// The gameplay scene's interface: the placement and battle panel groups, live counters, the fight
// and pause buttons, both result panels with their numbers, the empty-army pop-up, and the level
// controller's dialogs (complete, final, failed with its reason, pause menu), timer, instruction
// line and loading screen. Canvas units on a 1280 x 720 reference.
#include <functional>
#include <memory>
#include <string>

#include "content/BattleBackKey.h"
#include "content/BattleSpeedBar.h"
#include "content/ControlVisibility.h"
#include "content/GamePlayScene.h"
#include "content/ResultSummary.h"
#include "content/SettingsPanel.h"
#include "content/UnitInspector.h"
#include "engine/core/Transform.h"
#include "engine/ui/LineChart.h"
#include "engine/ui/UiFactory.h"
#include "game/battle/ActiveDeactiveBattleStarted.h"
#include "game/battle/NPCManager.h"
#include "game/frontend/StatsTeamNameUpdate.h"
#include "game/frontend/Tarn_GameController.h"
#include "game/placement/NPCSpawner.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"

namespace game {

namespace {

using engine::Color;
using engine::TextAnchor;
using engine::UiFactory;
using engine::UiPlace;
using engine::Vector2;

// The fourth component is opacity: result panels and the timer at 0.88 let a little more of the
// battle show through than the dialogs at 0.95. The faction red kMob also serves for the defeat
// and failure titles and the countdown, so changing it recolours those too.
const Color kPanel{0.08f, 0.10f, 0.16f, 0.88f};
const Color kDialog{0.10f, 0.13f, 0.22f, 0.95f};
const Color kPolice{0.45f, 0.65f, 1.0f, 1.0f};
const Color kMob{1.0f, 0.42f, 0.38f, 1.0f};
const Color kGold{1.0f, 0.85f, 0.35f, 1.0f};

// A side's colour is its faction's, as its units and the result charts show it: team A is the
// player's faction (the Mob for a new game), team B the other.
Color SideColour(bool teamA) {
    // Comparing the two flags covers both factions. With the player as the Mob, teamA true gives
    // kMob and teamA false gives kPolice; with the player as police, teamA true no longer matches
    // and gives kPolice, while team B gets kMob. A missing save counts as the Mob, so the panels
    // can be built without one.
    const bool playerIsMob = !SaveData::Instance || SaveData::Instance->Type == TeamType::Mob;
    return teamA == playerIsMob ? kMob : kPolice;
}

engine::Transform* CanvasRoot(const GamePlayScene& scene) {
    return scene.Canvas->transform();
}

engine::Text* Label(engine::Transform* parent, const char* name, const std::string& text, int size,
                    UiPlace place, Color color = {1, 1, 1, 1},
                    TextAnchor align = TextAnchor::MiddleCenter) {
    engine::Text* t = UiFactory::CreateText(parent, name, text, size, place, align, color);
    // Text takes no pointer hits, so a label lying over a button or the battlefield does not
    // swallow the click.
    t->raycastTarget = false;
    return t;
}

engine::Button* OpButton(engine::Transform* parent, const char* name, const char* label,
                         UiPlace place, std::function<void()> action) {
    engine::Button* b = UiFactory::CreateButton(parent, name, label, place);
    // The action is stored in the button and runs long after the builder has returned, so callers
    // must capture by value and not by reference to their locals.
    b->onClick.AddListener(std::move(action));
    return b;
}

// A box of `size` centred at `position` from the canvas centre, inactive when `hidden`.
engine::GameObject* Box(engine::Transform* parent, const char* name, Vector2 position, Vector2 size,
                        Color background, bool hidden = true) {
    engine::CanvasGroup* g =
        UiFactory::CreatePanel(parent, name, {position, size, {0.5f, 0.5f}}, background);
    // Deactivating the box hides its children as well, including those the caller adds later.
    // Callers can therefore go on filling a hidden box, and one SetActive(true) shows it complete.
    if (hidden) g->gameObject()->SetActive(false);
    return g->gameObject();
}

// The fight's length and reward under a result panel's table.
ResultSummary* Summary(engine::Transform* panel, const char* prefix, NPCManager* manager,
                       const std::shared_ptr<int>& gemsAtFight) {
    auto* summary = panel->gameObject()->AddComponent<ResultSummary>();
    summary->Manager = manager;
    summary->GemsAtFight = gemsAtFight;
    const std::string p = prefix;
    summary->Time = Label(panel, (p + "BattleTime").c_str(), "", 20, {{-190, -125}, {240, 30}});
    summary->Reward = Label(panel, (p + "Reward").c_str(), "", 20, {{50, -125}, {240, 30}}, kGold);
    return summary;
}

// One result panel: the two team names over three rows of numbers (total, killed, dead).
struct ResultLabels {
    engine::Text *nameA, *nameB, *totalA, *killedA, *deadA, *totalB, *killedB, *deadB;
};

ResultLabels ResultTable(engine::Transform* panel, const char* prefix, const char* nameSuffix) {
    ResultLabels r{};
    const std::string p = prefix;
    const std::string s = nameSuffix;
    r.nameA = Label(panel, ("TeamANameEnd" + s).c_str(), "US Police", 26, {{-150, 90}, {180, 36}},
                    SideColour(true));
    r.nameB = Label(panel, ("TeamBNameEnd" + s).c_str(), "Mob", 26, {{0, 90}, {180, 36}},
                    SideColour(false));
    const char* rows[] = {"Total", "Killed", "Dead"};
    engine::Text** a[] = {&r.totalA, &r.killedA, &r.deadA};
    engine::Text** b[] = {&r.totalB, &r.killedB, &r.deadB};
    for (int i = 0; i < 3; ++i) {
        const float y = 45.0f - 40.0f * static_cast<float>(i);
        Label(panel, (std::string(rows[i]) + "Row").c_str(), rows[i], 22, {{-290, y}, {120, 32}},
              {0.8f, 0.8f, 0.85f, 1});
        *a[i] = Label(panel, (p + rows[i] + "TeamA").c_str(), "0", 26, {{-150, y}, {120, 32}});
        *b[i] = Label(panel, (p + rows[i] + "TeamB").c_str(), "0", 26, {{0, y}, {120, 32}});
    }
    return r;
}

// Living units per team over the battle, at the right of a result panel, with a legend of the
// two factions under it: the chart draws each side in its faction's colour, so the legend's names
// are fixed (StatsTeamNameUpdate writes them when the panel shows).
// The chart's axes: living units up the left side (0 to the most a side had), time along the
// bottom (0:00 to the fight's length); ResultSummary writes the ends when the panel shows.
engine::LineChart* Chart(engine::Transform* panel, const char* name, ResultSummary& summary) {
    engine::RectTransform* rect = UiFactory::CreateRect(panel, name, {{250, 10}, {180, 110}});
    const std::string n = name;
    const Color axis{0.75f, 0.8f, 0.9f, 1.0f};
    UiFactory::CreateImage(panel, n + "AxisY", axis, {{160, 10}, {2, 110}})->raycastTarget = false;
    UiFactory::CreateImage(panel, n + "AxisX", axis, {{250, -45}, {180, 2}})->raycastTarget = false;
    Label(panel, (n + "UnitsCaption").c_str(), "units", 14, {{175, 75}, {60, 20}}, axis);
    summary.UnitsAxisTop = Label(panel, (n + "UnitsTop").c_str(), "", 14, {{140, 60}, {36, 20}},
                                 axis, TextAnchor::MiddleRight);
    Label(panel, (n + "UnitsZero").c_str(), "0", 14, {{140, -42}, {36, 20}}, axis,
          TextAnchor::MiddleRight);
    Label(panel, (n + "TimeZero").c_str(), "0:00", 14, {{165, -58}, {50, 20}}, axis);
    Label(panel, (n + "TimeCaption").c_str(), "time", 14, {{250, -58}, {60, 20}}, axis);
    summary.TimeAxisEnd =
        Label(panel, (n + "TimeEnd").c_str(), "", 14, {{330, -58}, {50, 20}}, axis);
    const std::string legendName = std::string(name) + "Legend";
    engine::RectTransform* legend =
        UiFactory::CreateRect(panel, legendName, {{250, -82}, {200, 26}});
    auto* names = legend->gameObject()->AddComponent<StatsTeamNameUpdate>();
    names->TeamA = Label(legend->transform(), (legendName + "TeamA").c_str(), "", 18,
                         {{-50, 0}, {100, 28}}, kMob);
    names->TeamB = Label(legend->transform(), (legendName + "TeamB").c_str(), "", 18,
                         {{50, 0}, {100, 28}}, kPolice);
    return rect->gameObject()->AddComponent<engine::LineChart>();
}

// Placement phase: the placement interface and the fight button. The army as placed is what
// RETRY brings back; the gems then are what the reward is counted from.
engine::CanvasGroup* BuildPlacingPanel(GamePlayScene& scene, std::shared_ptr<int> gemsAtFight) {
    NPCManager* m = scene.Manager;
    engine::CanvasGroup* placing = UiFactory::CreatePanel(CanvasRoot(scene), "BattlePanel",
                                                          {{0, 0}, {1280, 720}, {0.5f, 0.5f}});
    placing->blocksRaycasts = true;
    scene.PlacementPanel = placing;
    engine::GameObject* hud = engine::GameObject::Create("HudSystem", placing->transform());
    m->HudSystem = hud;
    OpButton(placing->transform(), "StartBattle", "FIGHT", {{-30, 30}, {220, 70}, {1, 0}},
             [manager = engine::Ref<NPCManager>(m), gemsAtFight] {
                 if (NPCSpawner* spawner = NPCSpawner::Instance()) spawner->RememberArmy();
                 *gemsAtFight = SaveData::Instance ? SaveData::Instance->Gems : -1;
                 if (manager) manager->StartBattle();
             });
    return placing;
}

// Battle phase: live counters and the speed bar; the pause button joins them with the dialogs.
void BuildBattleHud(GamePlayScene& scene, engine::CanvasGroup* placing) {
    NPCManager* m = scene.Manager;
    engine::CanvasGroup* fighting = UiFactory::CreatePanel(CanvasRoot(scene), "OtherPanel",
                                                           {{0, 0}, {1280, 720}, {0.5f, 0.5f}});
    scene.BattleHud = fighting;
    ActiveDeactiveBattleStarted::SetShown(fighting, false);
    auto* switcher = scene.Canvas->gameObject()->AddComponent<ActiveDeactiveBattleStarted>();
    switcher->BattlePanel = placing;
    switcher->OtherPanel = fighting;
    m->Reference = switcher;
    m->CurrentTeamA = Label(fighting->transform(), "CurrentTeamA", "0", 34,
                            {{40, -20}, {120, 50}, {0, 1}}, SideColour(true));
    m->CurrentTeamB = Label(fighting->transform(), "CurrentTeamB", "0", 34,
                            {{-140, -20}, {120, 50}, {1, 1}}, SideColour(false));
    BuildBattleSpeedBar(fighting->transform());
}

// Result panels, shown a second after the last death.
void BuildResultPanels(GamePlayScene& scene, const std::shared_ptr<int>& gemsAtFight) {
    engine::Transform* root = CanvasRoot(scene);
    NPCManager* m = scene.Manager;
    engine::GameObject* complete = Box(root, "BattleCompleted", {0, 90}, {720, 300}, kPanel);
    // The sandbox panel shows after every fight, won or lost: its winner line says who won.
    Label(complete->transform(), "BattleCompletedTitle", scene.Sandbox ? "BATTLE OVER" : "VICTORY",
          36, {{0, 125}, {400, 44}}, kGold);
    ResultLabels c = ResultTable(complete->transform(), "CompleteGame", "");
    m->TeamANameEnd = c.nameA;
    m->TeamBNameEnd = c.nameB;
    m->CompleteGameTotalTeamA = c.totalA;
    m->CompleteGameKilledTeamA = c.killedA;
    m->CompleteGameDeadTeamA = c.deadA;
    m->CompleteGameTotalTeamB = c.totalB;
    m->CompleteGameKilledTeamB = c.killedB;
    m->CompleteGameDeadTeamB = c.deadB;
    m->SandBoxWinText =
        Label(complete->transform(), "SandBoxWinText", "", 28, {{0, -90}, {600, 40}}, kGold);
    m->CompleteGameChart = Chart(complete->transform(), "CompleteGameChart",
                                 *Summary(complete->transform(), "CompleteGame", m, gemsAtFight));
    m->BattleCompleted = complete;

    engine::GameObject* loose = Box(root, "BattleLoose", {0, 90}, {720, 300}, kPanel);
    Label(loose->transform(), "BattleLooseTitle", "DEFEAT", 36, {{0, 125}, {400, 44}}, kMob);
    ResultLabels f = ResultTable(loose->transform(), "FailGame", "Fail");
    m->TeamANameEndFail = f.nameA;
    m->TeamBNameEndFail = f.nameB;
    m->FailGameTotalTeamA = f.totalA;
    m->FailGameKilledTeamA = f.killedA;
    m->FailGameDeadTeamA = f.deadA;
    m->FailGameTotalTeamB = f.totalB;
    m->FailGameKilledTeamB = f.killedB;
    m->FailGameDeadTeamB = f.deadB;
    m->FailGameChart = Chart(loose->transform(), "FailGameChart",
                             *Summary(loose->transform(), "FailGame", m, gemsAtFight));
    m->BattleLoose = loose;
}

// The empty-army pop-up: grows in, shrinks after two seconds.
void BuildEmptyArmyPopUp(GamePlayScene& scene) {
    NPCManager* m = scene.Manager;
    engine::GameObject* popUp = Box(CanvasRoot(scene), "info", {0, 120}, {640, 80}, kDialog, false);
    popUp->transform()->SetLocalScale(engine::Vector3(0.0f));
    Label(popUp->transform(), "infoText", "", 26, {{0, 0}, {620, 70}});
    m->info.PopUp = popUp;
    m->info.Text = scene.Sandbox ? "Place units in both armies before the fight!"
                                 : "Place your units on the grid before the fight!";
}

// What a tapped unit is: the enemy's before the fight, anyone's during it.
void BuildUnitInfo(engine::Transform* root) {
    engine::GameObject* unitInfo =
        UiFactory::CreatePanel(root, "UnitInfo", {{-20, 70}, {260, 250}, {1, 0.5f}}, kPanel)
            ->gameObject();
    auto* inspector = unitInfo->transform()->parent()->gameObject()->AddComponent<UnitInspector>();
    const engine::Ref<UnitInspector> ref = inspector;
    inspector->Panel = unitInfo;
    inspector->Title =
        Label(unitInfo->transform(), "UnitInfoName", "", 22, {{0, 100}, {240, 32}}, kGold);
    inspector->Details =
        Label(unitInfo->transform(), "UnitInfoText", "", 18, {{0, 10}, {240, 140}});
    OpButton(unitInfo->transform(), "CloseUnitInfo", "x", {{-4, -4}, {30, 30}, {1, 1}}, [ref] {
        if (ref) ref->Inspect(nullptr);
    });
    engine::Button* follow =
        OpButton(unitInfo->transform(), "FollowUnit", "FOLLOW", {{0, -95}, {200, 40}}, [ref] {
            if (ref) ref->ToggleFollow();
        });
    inspector->FollowButton = follow->gameObject();
    inspector->FollowLabel = follow->gameObject()->GetComponentInChildren<engine::Text>();
    follow->gameObject()->SetActive(false);
    unitInfo->SetActive(false);
}

// RETRY plays the same fight again: the army the player placed stands on its cells again.
std::function<void()> RetryAction(const engine::Ref<Tarn_GameController>& c) {
    return [c] {
        GameManager::Instance().PlaceLastArmy = true;
        if (c) c->RetryLevel();
    };
}

std::function<void()> MainMenuAction(const engine::Ref<Tarn_GameController>& c) {
    return [c] {
        if (c) c->MainMenu();
    };
}

// The level controller's result dialogs: complete, all levels complete, failed with its reason.
struct ResultDialogs {
    engine::GameObject* Complete = nullptr;
    engine::GameObject* Final = nullptr;
    engine::GameObject* Failed = nullptr;
};

ResultDialogs BuildResultDialogs(engine::Transform* root, Tarn_GameController& controller,
                                 bool sandbox) {
    const engine::Ref<Tarn_GameController> c = &controller;
    Game_Dialogues& d = controller.Game_Elements;
    ResultDialogs r;
    r.Complete = Box(root, "LevelComplete", {0, -175}, {720, 150}, kDialog);
    engine::Transform* complete = r.Complete->transform();
    controller.LevelCompleteTitle =
        Label(complete, "LevelCompleteTitle", "LEVEL COMPLETE", 32, {{0, 40}, {600, 44}}, kGold)
            ->gameObject();
    controller.SandboxCompleteTitle =
        Label(complete, "SandboxCompleteTitle", "BATTLE OVER", 32, {{0, 40}, {600, 44}}, kGold)
            ->gameObject();
    // A sandbox fight has no next level: RETRY sets up a new one.
    OpButton(complete, "NextLevel", "NEXT LEVEL", {{200, -30}, {200, 56}},
             [c] {
                 if (c) c->NextLevel();
             })
        ->gameObject()
        ->SetActive(!sandbox);
    OpButton(complete, "RetryLevel", "RETRY", {{0, -30}, {180, 56}}, RetryAction(c));
    OpButton(complete, "MainMenu", "MAIN MENU", {{-200, -30}, {180, 56}}, MainMenuAction(c));
    d.LevelComplete = r.Complete;

    r.Final = Box(root, "FinalComplete", {0, -175}, {720, 150}, kDialog);
    engine::Transform* final = r.Final->transform();
    Label(final, "FinalCompleteTitle", "ALL LEVELS COMPLETE", 32, {{0, 40}, {640, 44}}, kGold);
    OpButton(final, "RetryLevel", "RETRY", {{100, -30}, {180, 56}}, RetryAction(c));
    OpButton(final, "MainMenu", "MAIN MENU", {{-100, -30}, {180, 56}}, MainMenuAction(c));
    d.FinalComplete = r.Final;

    r.Failed = Box(root, "LevelFailed", {0, -175}, {720, 150}, kDialog);
    engine::Transform* failed = r.Failed->transform();
    Label(failed, "LevelFailedTitle", "LEVEL FAILED", 32, {{0, 45}, {600, 40}}, kMob);
    engine::GameObject* reason = Box(failed, "ReasonObject", {0, 5}, {600, 36}, {0, 0, 0, 0});
    d.GameOverLogo =
        UiFactory::CreateImage(reason->transform(), "GameOverLogo", kMob, {{-270, 0}, {30, 30}});
    d.GameOverText = Label(reason->transform(), "GameOverText", "", 22, {{20, 0}, {520, 32}});
    d.ReasonObject = reason;
    OpButton(failed, "RetryLevel", "RETRY", {{100, -42}, {180, 50}}, RetryAction(c));
    OpButton(failed, "MainMenu", "MAIN MENU", {{-100, -42}, {180, 50}}, MainMenuAction(c));
    d.LevelFailed = r.Failed;
    return r;
}

// The pause menu, and the pause button that opens it: on the battle panel, shown once the battle
// runs.
struct PauseControls {
    engine::GameObject* Menu = nullptr;
    engine::Button* Settings = nullptr;  // opens the settings panel, built over every dialog
    engine::GameObject* Button = nullptr;
};

PauseControls BuildPauseMenu(GamePlayScene& scene, engine::Transform* root,
                             Tarn_GameController& controller) {
    const engine::Ref<Tarn_GameController> c = &controller;
    PauseControls p;
    p.Menu = Box(root, "PauseMenu", {0, 0}, {420, 370}, kDialog);
    engine::Transform* menu = p.Menu->transform();
    Label(menu, "PauseTitle", "PAUSED", 34, {{0, 140}, {300, 44}});
    engine::Ref<engine::GameObject> pauseRef = p.Menu;
    OpButton(menu, "ResumeGame", "RESUME", {{0, 65}, {240, 56}}, [c, pauseRef] {
        if (pauseRef) pauseRef->SetActive(false);
        if (c) c->ResumeGame();
    });
    p.Settings = UiFactory::CreateButton(menu, "Settings", "SETTINGS", {{0, -5}, {240, 56}});
    OpButton(menu, "RetryLevel", "RETRY", {{0, -75}, {240, 56}}, RetryAction(c));
    OpButton(menu, "MainMenu", "MAIN MENU", {{0, -145}, {240, 56}}, MainMenuAction(c));
    controller.Game_Elements.PauseMenu = p.Menu;
    engine::Button* pauseButton = OpButton(scene.BattleHud->transform(), "PauseGame", "II",
                                           {{0, -70}, {70, 56}, {0.5f, 1}}, [c, pauseRef] {
                                               if (pauseRef) pauseRef->SetActive(true);
                                               if (c) c->PauseGame();
                                           });
    pauseButton->gameObject()->SetActive(false);
    p.Button = pauseButton->gameObject();
    scene.Manager->Pause = p.Button;
    return p;
}

// The level's clock, its hurry-up line and the instruction line below them.
void BuildLevelClock(engine::Transform* root, Tarn_GameController& controller) {
    Game_Dialogues& d = controller.Game_Elements;
    engine::GameObject* timer = Box(root, "Timer", {0, 320}, {180, 56}, kPanel);
    d.Timer_txt = Label(timer->transform(), "Timer_txt", "00:00", 34, {{0, 0}, {170, 50}});
    d.Timer = timer;
    engine::GameObject* countDown =
        Label(root, "CountDown", "HURRY!", 30, {{0, 270}, {300, 40}}, kMob)->gameObject();
    countDown->SetActive(false);
    controller.SFX_Elements.CountDown = countDown;
    d.InstructionText =
        Label(root, "InstructionText", "", 24, {{0, -150}, {900, 36}, {0.5f, 1}}, {1, 1, 1, 1});
}

void BuildGamePlayLoading(engine::Transform* root, Game_Dialogues& d) {
    engine::GameObject* loading =
        Box(root, "LoadingScreen", {0, 0}, {1280, 720}, {0.04f, 0.05f, 0.08f, 1.0f});
    Label(loading->transform(), "LoadingText", "LOADING...", 36, {{0, 40}, {400, 50}});
    UiFactory::CreateImage(loading->transform(), "FillBarBack", {0.2f, 0.2f, 0.25f, 1},
                           {{0, -30}, {600, 24}});
    engine::Image* fill =
        UiFactory::CreateImage(loading->transform(), "FillBar", kGold, {{0, -30}, {600, 24}});
    fill->type = engine::ImageType::Filled;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->SetFillAmount(0.0f);
    d.FillBar = fill;
    d.LoadingScreen = loading;
}

// Nothing of the fight's controls stands over a dialog: the pause button goes while the pause
// menu or a result shows (and for good once the fight is over), the camera sticks while any
// dialog is up. The back key closes the settings panel, then the pause menu, then leaves.
BattleBackKey* GuardControlsUnderDialogs(GamePlayScene& scene, engine::Transform* root,
                                         Tarn_GameController& controller,
                                         const ResultDialogs& dialogs, const PauseControls& pause,
                                         engine::GameObject* settingsPanel) {
    engine::GameObject* results[] = {scene.Manager->BattleCompleted.Get(),
                                     scene.Manager->BattleLoose.Get(), dialogs.Complete,
                                     dialogs.Final, dialogs.Failed};
    auto* pauseVisibility = root->gameObject()->AddComponent<ControlVisibility>();
    pauseVisibility->Controls.emplace_back(pause.Button);
    pauseVisibility->HideWhile.emplace_back(pause.Menu);
    for (engine::GameObject* r : results) pauseVisibility->HideWhile.emplace_back(r);
    HideControlsWhile(scene.Cameras,
                      {pause.Menu, settingsPanel, dialogs.Complete, dialogs.Final, dialogs.Failed});

    auto* back = controller.gameObject()->AddComponent<BattleBackKey>();
    back->Controller = &controller;
    back->PauseMenu = pause.Menu;
    back->Panels.emplace_back(settingsPanel);
    for (engine::GameObject* r : results) back->Results.emplace_back(r);
    return back;
}

// The sandbox's choice of battlefield: the scene is built again on the one chosen, with the
// armies placed so far standing where they stood.
void BuildBattlefieldChoice(GamePlayScene& scene, const engine::Ref<Tarn_GameController>& c) {
    const BattlefieldKind kinds[] = {BattlefieldKind::Street, BattlefieldKind::Park,
                                     BattlefieldKind::Docks};
    // A row over CLEAR and +/-, clear of the grids and of the touch controls.
    float x = -328.0f;  // right of the roster's hide button
    for (BattlefieldKind kind : kinds) {
        const std::string name = std::string("Battlefield_") + BattlefieldName(kind);
        OpButton(scene.PlacementPanel->transform(), name.c_str(), BattlefieldName(kind),
                 {{x, 112}, {90, 40}, {1, 0}}, [c, kind] {
                     GameManager& gm = GameManager::Instance();
                     gm.SandboxBattlefield = static_cast<int>(kind);
                     if (NPCSpawner* spawner = NPCSpawner::Instance()) spawner->RememberArmy();
                     gm.PlaceLastArmy = true;
                     if (c) c->RetryLevel();
                 });
        x += 94.0f;
    }
}

}  // namespace

void BuildGamePlayPanels(GamePlayScene& scene) {
    scene.Canvas = UiFactory::CreateCanvas("GamePlayCanvas");
    auto gemsAtFight = std::make_shared<int>(-1);
    engine::CanvasGroup* placing = BuildPlacingPanel(scene, gemsAtFight);
    BuildBattleHud(scene, placing);
    BuildResultPanels(scene, gemsAtFight);
    BuildEmptyArmyPopUp(scene);
    BuildUnitInfo(CanvasRoot(scene));
}

void BuildGamePlayDialogs(GamePlayScene& scene) {
    scene.Dialogs = UiFactory::CreateCanvas("GamePlayDialogs", {1280, 720}, kDialogsSortingOrder);
    engine::Transform* root = scene.Dialogs->transform();
    auto* controller =
        engine::GameObject::Create("GameController")->AddComponent<Tarn_GameController>();
    controller->gameObject()->tag = GameManager::kControllerTag;
    scene.Controller = controller;
    const engine::Ref<Tarn_GameController> c = controller;
    Game_Dialogues& d = controller->Game_Elements;

    const ResultDialogs results = BuildResultDialogs(root, *controller, scene.Sandbox);
    const PauseControls pause = BuildPauseMenu(scene, root, *controller);
    d.GameExit = Box(root, "GameExit", {0, 0}, {420, 200}, kDialog);
    d.HelpScreen = Box(root, "HelpScreen", {0, 0}, {720, 400}, kDialog);
    BuildLevelClock(root, *controller);
    // Over every panel but the loading screen.
    engine::GameObject* settingsPanel = BuildSettingsPanel(root);
    pause.Settings->onClick.AddListener([s = engine::Ref<engine::GameObject>(settingsPanel)] {
        if (s) s->SetActive(true);
    });
    BuildGamePlayLoading(root, d);
    BattleBackKey* back =
        GuardControlsUnderDialogs(scene, root, *controller, results, pause, settingsPanel);
    if (scene.Sandbox && scene.PlacementPanel) BuildBattlefieldChoice(scene, c);
    // The way back while placing, next to the cash: the same as the back key.
    if (scene.PlacementPanel)
        OpButton(scene.PlacementPanel->transform(), "LeaveLevel", "< BACK",
                 {{10, -90}, {130, 46}, {0, 1}}, [b = engine::Ref<BattleBackKey>(back)] {
                     if (b) b->Back();
                 });
}

}  // namespace game
