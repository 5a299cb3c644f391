#include "content/FrontEndScenes.h"

#include "content/MassBattle.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Battlefield.h"
#include "content/CharacterIcons.h"
#include "content/CharacterTemplates.h"
#include "content/ShotsAndEffects.h"
#include "content/GamePlayScene.h"
#include "content/LevelCardWindow.h"
#include "content/MenuWidgets.h"
#include "content/PlayerSelectionScene.h"
#include "content/ServiceWidgets.h"
#include "content/SettingsPanel.h"
#include "content/UpgradePanel.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneManager.h"
#include "game/battle/NPCManager.h"
#include "game/catalogue/GameMeta.h"
#include "game/frontend/AudioSettings.h"
#include "game/frontend/StartFightForMainMenu.h"
#include "game/frontend/Tarn_LevelSelection.h"
#include "game/frontend/Tarn_MainMenu.h"
#include "game/frontend/Tarn_SplashScreen.h"
#include "game/frontend/TeamSelection.h"
#include "game/placement/LevelData.h"
#include "game/services/Tarn_OfferWall.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Scenes.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ui::Box;
using ui::Label;
using ui::LockSprite;
using ui::OpButton;

constexpr float kSplashSeconds = 2.0f;
// Wider than the 220 of a button, which leaves a gap of 68 between neighbours.
constexpr float kLevelButtonPitch = 288.0f;  // canvas units between level buttons (one page)

// The camera of a menu: a slow turn round the middle of the field, high enough to see both sides.
// The path is an ellipse that stays over the street (the shopfronts begin 23 units either side
// of its middle), so the camera never looks through a roof.
class MenuCameraOrbit : public engine::Behaviour {
public:
    float RadiusAcross = 15.0f;  // world units, across the street (x)
    float RadiusAlong = 34.0f;   // world units, along it (z)
    float Height = 13.0f;        // world units
    float DegreesPerSecond = 4.0f;
    float Angle = 200.0f;  // degrees; 180 looks from behind the police side
    void OnUpdate() override {
        Angle += DegreesPerSecond * engine::Time::unscaledDeltaTime;
        const float a = glm::radians(Angle);
        transform()->SetPosition({RadiusAcross * std::sin(a), Height, RadiusAlong * std::cos(a)});
        transform()->LookAt(Vector3(0.0f, 1.0f, 0.0f));
    }
};

// Keeps the menu's background fight going: when one side is gone, or when nobody has fallen for
// StallSeconds (the last units of both sides can be left standing where neither reaches the other),
// both armies stand up anew a few seconds later and fight again. The menu never shows a still
// picture for long.
class MenuBattleLoop : public engine::Behaviour {
public:
    engine::Ref<NPCManager> Manager;
    engine::Ref<GameObject> Armies;
    float RestartAfter = 4.0f;   // s of game time after a side is gone
    float StallSeconds = 30.0f;  // s of game time without a death that end a fight [> 0]
    void OnStart() override { StartRoutine(Loop()); }

private:
    engine::Routine Loop();
    // True once a side is gone or the fight has stalled; watches the living counts.
    bool FightOver();
    int lastLiving_ = -1;
    float lastDeathTime_ = 0.0f;
};

// The position set here lasts only for a still camera, since the orbit overwrites it on its first
// update. Callers may change the clear flags afterwards, as the splash screen does.
engine::Camera* MenuCamera(const char* name, bool orbit) {
    GameObject* camObj = GameObject::Create(name);
    camObj->tag = "MainCamera";
    camObj->transform()->SetPosition({0.0f, 13.0f, -34.0f});
    camObj->transform()->LookAt(Vector3(0.0f, 1.0f, 0.0f));
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 45.0f;
    cam->clearFlags = engine::CameraClearFlags::Skybox;
    cam->backgroundColor = Color{0.55f, 0.72f, 0.92f, 1.0f};
    if (orbit) camObj->AddComponent<MenuCameraOrbit>();
    engine::AudioListener::Follow(cam->transform());
    return cam;
}

engine::Canvas* MenuCanvas() {
    return engine::UiFactory::CreateCanvas("Canvas");
}

// The menu's two armies: a line of brawlers in front of handgunners and riflemen, each side in
// its own faction's colours, facing across the middle of the field.
void SpawnMenuArmies(engine::Transform* parent) {
    // Z is the distance from the centre line, used as it stands for the mob and negated for the
    // police.
    struct Rank {
        int Character;
        int Count;
        float Z;
    };
    // Five, three and two units make ten a side. The first rank stands 7 from the middle, so the
    // two front lines start 14 apart.
    const Rank ranks[] = {{4, 5, 7.0f}, {0, 3, 9.5f}, {1, 2, 12.0f}};
    for (const Rank& r : ranks)
        for (int i = 0; i < r.Count; ++i) {
            // Centres a rank on x = 0 whatever its size: five units stand from -4.8 to 4.8, and
            // two at -1.2 and 1.2.
            const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(r.Count - 1)) * 2.4f;
            SpawnCharacter(r.Character, 0, NPCTeams::TeamA, TeamType::USPolice, {x, 0.0f, -r.Z},
                           parent);
            SpawnCharacter(r.Character, 0, NPCTeams::TeamB, TeamType::Mob, {x, 0.0f, r.Z}, parent);
        }
}

bool MenuBattleLoop::FightOver() {
    const NPCManager* manager = Manager.Get();
    if (!manager) return true;
    if (manager->TeamACount == 0 || manager->TeamBCount == 0) return true;
    const int living = manager->TeamACount + manager->TeamBCount;
    if (living != lastLiving_) {
        lastLiving_ = living;
        lastDeathTime_ = engine::Time::time;
    }
    return engine::Time::time - lastDeathTime_ >= StallSeconds;
}

engine::Routine MenuBattleLoop::Loop() {
    for (;;) {
        lastLiving_ = -1;
        co_await engine::WaitUntil([this] { return FightOver(); });
        if (!Manager) co_return;
        co_await engine::WaitForSeconds(RestartAfter);
        if (!Manager || !Armies) co_return;
        // What is left of the last fight goes; a fresh pair of armies takes the field.
        for (engine::Transform* child : Armies->transform()->children())
            engine::Destroy(child->gameObject());
        co_await engine::NextFrame();
        SpawnMenuArmies(Armies->transform());
        co_await engine::NextFrame();
        if (Manager) Manager->StartBattleForMainMenu();
    }
}

void BuildTeamSelection(engine::Transform* canvas) {
    GameObject* panel =
        Box(canvas, "TeamSelection", {0, 0}, {1280, 720}, {0.03f, 0.04f, 0.07f, 0.94f}, false);
    auto* choice = panel->AddComponent<TeamSelection>();
    engine::Transform* p = panel->transform();
    Label(p, "ChooseSide", "CHOOSE YOUR SIDE", 46, {{0, 200}, {900, 70}}, ui::kGold);
    Label(p, "ChooseSideNote", "You fight for this side in every level. The choice is final.", 22,
          {{0, 140}, {900, 36}});
    engine::Ref<TeamSelection> ref = choice;
    engine::Button* police =
        OpButton(p, "SetTeamUSPolice", "US POLICE", {{-220, 0}, {340, 120}}, [ref] {
            if (ref) ref->SetTeam(true);
        });
    police->GetComponent<engine::Image>()->color = Color{0.16f, 0.30f, 0.62f, 1.0f};
    engine::Button* mob = OpButton(p, "SetTeamMob", "MOB", {{220, 0}, {340, 120}}, [ref] {
        if (ref) ref->SetTeam(false);
    });
    mob->GetComponent<engine::Image>()->color = Color{0.55f, 0.12f, 0.12f, 1.0f};
    Label(p, "PoliceNote", "Navy uniforms, riot shields, patrol cars", 18, {{-220, -90}, {380, 30}},
          ui::kPolice);
    Label(p, "MobNote", "Fedoras, tommy guns, black sedans", 18, {{220, -90}, {380, 30}}, ui::kMob);
}

// The background field with both armies and the battle manager that runs their fight.
void BuildMenuBattle() {
    BuildBattlefield(BattlefieldKind::Street);
    // The bake needs the field's objects in place, and the units spawned below need the finished
    // mesh to walk on.
    engine::NavMesh::Current().Bake();
    ConfigureCombatLayers();
    // Manager and collision layers are set up before the first unit exists, so no unit spawns into
    // a battle that is half configured.
    auto* manager = GameObject::Create("NPCManager")->AddComponent<NPCManager>();
    ConfigureCombatManager(*manager);
    manager->forMainMenu = true;
    GameObject* armies = GameObject::Create("MenuArmies");
    SpawnMenuArmies(armies->transform());
    // Separate from the loop below, which starts a fight only after clearing the field and
    // spawning new armies.
    GameObject::Create("StartFightForMainMenu")->AddComponent<StartFightForMainMenu>();
    auto* loop = GameObject::Create("MenuBattleLoop")->AddComponent<MenuBattleLoop>();
    loop->Manager = manager;
    loop->Armies = armies;
}

using MenuRef = engine::Ref<Tarn_MainMenu>;

// A button action that calls `op` on the menu while it lives.
std::function<void()> MenuCall(const MenuRef& m, void (Tarn_MainMenu::*op)()) {
    return [m, op] {
        if (Tarn_MainMenu* menu = m.Get()) (menu->*op)();
    };
}

// The main menu's panels that open over it, in the order they are built.
struct MenuPanels {
    GameObject* Help = nullptr;
    GameObject* Exit = nullptr;
    GameObject* Reset = nullptr;
    GameObject* Upgrades = nullptr;
    GameObject* Settings = nullptr;
    Tarn_OfferWall* Wall = nullptr;
    GameObject* Notice = nullptr;
    GameObject* Loading = nullptr;
};

// The title and the gem count along the top.
void BuildMenuTitle(engine::Transform* c, Tarn_MainMenu& menu) {
    // A dark band behind the title and the gems keeps them readable over a bright sky.
    engine::UiFactory::CreateImage(c, "TitleBand", {0.03f, 0.04f, 0.08f, 0.6f},
                                   {{0, 0}, {1280, 130}, {0.5f, 1}})
        ->raycastTarget = false;
    Label(c, "Title", "SKIRMISH", 72, {{60, -40}, {600, 90}, {0, 1}}, ui::kGold,
          engine::TextAnchor::MiddleLeft);
    Label(c, "GemsCaption", "GEMS", 22, {{-150, -30}, {100, 36}, {1, 1}}, ui::kGold,
          engine::TextAnchor::MiddleRight);
    menu.Gems = Label(c, "Gems", "0", 30, {{-40, -30}, {120, 40}, {1, 1}}, {1, 1, 1, 1},
                      engine::TextAnchor::MiddleRight);
}

// The ways to play, down the left side. UPGRADES opens whatever `upgrades` holds when pressed.
void BuildModeButtons(engine::Transform* c, const MenuRef& m,
                      std::shared_ptr<engine::Ref<GameObject>> upgrades) {
    const float x = 70.0f;
    float y = -190.0f;
    auto column = [&](const char* name, const char* label, std::function<void()> action) {
        OpButton(c, name, label, {{x + 150, y}, {300, 62}, {0, 1}}, std::move(action));
        y -= 76.0f;
    };
    column("PlayBtn", "PLAY", MenuCall(m, &Tarn_MainMenu::PlayBtn));
    column("SandboxMode", "SANDBOX", MenuCall(m, &Tarn_MainMenu::SandboxMode));
    // Beside the sandbox: the other mode without a budget.
    OpButton(c, "MassBattle", "MASS BATTLE", {{x + 470, y + 76}, {300, 62}, {0, 1}},
             [] { engine::SceneManager::LoadScene(kMassBattleSceneName); });
    column("EpicSelection", "EPIC UNITS", MenuCall(m, &Tarn_MainMenu::EpicSelection));
    column("Upgrades", "UPGRADES", [upgrades] {
        if (GameObject* panel = upgrades->Get()) panel->SetActive(true);
    });
}

GameObject* BuildHelpScreen(engine::Transform* c) {
    const ui::Modal help = ui::BuildModal(c, "HelpScreen", {900, 520});
    Label(help.Body, "HelpTitle", "HOW TO PLAY", 40, {{0, 200}, {700, 60}}, ui::kGold);
    Label(help.Body, "HelpText",
          "Pick a unit in the roster, then choose the cells of your grid to place it.\n"
          "Every unit costs cash; a level gives you so much cash and so many places.\n"
          "Drag across cells to place or remove many; choose a unit again to take it back.\n"
          "Press FIGHT and watch: every unit finds its nearest enemy on its own.\n"
          "Win to earn gems, unlock the next level and upgrade your troops.",
          22, {{0, 10}, {820, 300}});
    OpButton(help.Body, "CloseHelp", "CLOSE", {{0, -200}, {220, 60}}, ui::Hides(help.Root));
    return help.Root;
}

GameObject* BuildExitDialog(engine::Transform* c, const MenuRef& m) {
    const ui::Modal exit = ui::BuildModal(c, "ExitDialogue", {620, 300});
    Label(exit.Body, "ExitQuestion", "Leave the game?", 34, {{0, 70}, {560, 60}});
    OpButton(exit.Body, "Exit", "LEAVE", {{-130, -60}, {220, 64}},
             MenuCall(m, &Tarn_MainMenu::Exit));
    OpButton(exit.Body, "CancelExit", "STAY", {{130, -60}, {220, 64}}, ui::Hides(exit.Root));
    return exit.Root;
}

GameObject* BuildResetDialog(engine::Transform* c, const MenuRef& m) {
    const ui::Modal reset = ui::BuildModal(c, "ResetConfirm", {700, 320});
    Label(reset.Body, "ResetQuestion", "Start over? Your levels, gems and upgrades will be lost.",
          26, {{0, 70}, {640, 80}});
    OpButton(reset.Body, "ResetSaveData", "START OVER", {{-150, -70}, {260, 64}},
             [m, rd = engine::Ref<GameObject>(reset.Root)] {
                 if (m) {
                     m->ResetSaveData();
                     m->UpdateGemsMainMenu();
                 }
                 if (rd) rd->SetActive(false);
             });
    OpButton(reset.Body, "CancelReset", "KEEP", {{150, -70}, {260, 64}}, ui::Hides(reset.Root));
    return reset.Root;
}

// A row above the leaderboard's buttons at the bottom; quit at the top right under the gems.
// Returns the settings button, whose screen is built later.
engine::Button* BuildMenuRow(engine::Transform* c, const MenuRef& m, const MenuPanels& panels) {
    OpButton(c, "Help", "HELP", {{120, 130}, {200, 56}, {0, 0}}, ui::Shows(panels.Help));
    OpButton(c, "MoreFunBtn", "MORE GAMES", {{335, 130}, {210, 56}, {0, 0}},
             MenuCall(m, &Tarn_MainMenu::MoreFunBtn));
    OpButton(c, "Reset", "START OVER", {{555, 130}, {210, 56}, {0, 0}}, ui::Shows(panels.Reset));
    OpButton(c, "Quit", "QUIT", {{-100, -90}, {160, 50}, {1, 1}}, ui::Shows(panels.Exit));
    return engine::UiFactory::CreateButton(c, "Settings", "SETTINGS",
                                           {{775, 130}, {210, 56}, {0, 0}});
}

// The leaderboard, the upgrade and settings screens and the offer wall.
void BuildMenuScreens(engine::Transform* c, const MenuRef& m, engine::Button* settings,
                      MenuPanels& panels) {
    const ServiceSettings services = LoadServiceSettings();
    BuildLeaderboardButtons(c, services);
    panels.Upgrades = BuildUpgradePanel(c);
    panels.Settings = BuildSettingsPanel(c);
    settings->onClick.AddListener(ui::Shows(panels.Settings));
    panels.Wall = BuildOfferWall(c, services);
    // The reward notice's OK shows the new gem count at once.
    if (GameObject* notice = panels.Wall ? panels.Wall->RewardCollected.Get() : nullptr)
        if (engine::Transform* ok = notice->transform()->Find("Close"))
            if (auto* button = ok->gameObject()->GetComponent<engine::Button>())
                button->onClick.AddListener([m] {
                    if (m) m->UpdateGemsMainMenu();
                });
}

// What the menu has to tell (no browser for MORE GAMES).
void BuildMenuNotice(engine::Transform* c, Tarn_MainMenu& menu, MenuPanels& panels) {
    const ui::Modal notice = ui::BuildModal(c, "Notice", {720, 260});
    menu.Notice = notice.Root;
    menu.NoticeText = Label(notice.Body, "NoticeText", "", 24, {{0, 40}, {660, 110}});
    OpButton(notice.Body, "CloseNotice", "OK", {{0, -80}, {200, 60}}, ui::Hides(notice.Root));
    panels.Notice = notice.Root;
}

// Later children draw over earlier ones and take the pointer first: every panel goes over every
// button, in the order they may stand over each other (dialogs, the upgrade and settings screens,
// the offer wall's pop-up and notice, the loading overlay, the faction choice last).
void StackMenuPanels(engine::Transform* c, Tarn_MainMenu& menu, const MenuPanels& panels) {
    engine::Transform* teamPanel = c->Find("TeamSelection");
    GameObject* team = teamPanel ? teamPanel->gameObject() : nullptr;
    menu.TeamChoice = team;
    GameObject* hints[] = {
        c->Find("UnlockEpicFirst") ? c->Find("UnlockEpicFirst")->gameObject() : nullptr,
        c->Find("UpgradeTroops") ? c->Find("UpgradeTroops")->gameObject() : nullptr};
    Tarn_OfferWall* wall = panels.Wall;
    for (GameObject* panel :
         {panels.Help, panels.Exit, panels.Reset, panels.Upgrades, panels.Settings,
          wall ? wall->OfferWall.Get() : nullptr, wall ? wall->RewardCollected.Get() : nullptr,
          panels.Notice, panels.Loading, team})
        if (panel && panel->transform()->parent() == c)
            panel->transform()->SetSiblingIndex(c->childCount() - 1);
    // The offer waits until nothing else asks for the player's attention.
    if (wall)
        for (GameObject* panel : {team, panels.Upgrades, panels.Settings, panels.Help, panels.Exit,
                                  panels.Reset, panels.Notice, panels.Loading, hints[0], hints[1]})
            if (panel) wall->WaitFor.emplace_back(panel);
}

void BuildMenuMusic() {
    GameObject* music = GameObject::Create("MenuMusic");
    auto* source = music->AddComponent<engine::AudioSource>();
    if (engine::AudioClip::Exists("MusicCalm")) source->clip = engine::AudioClip::Find("MusicCalm");
    source->loop = true;
    source->volume = 0.45f;
    AudioSettings::RouteAsMusic(*source);
}

// One row of level cards, a page apart; paging slides the row under the highlight at the centre,
// and the window shows the highlighted card with its two neighbours, clear of the arrows.
void BuildLevelCards(engine::Transform* c, Tarn_LevelSelection& screen, const LevelsData* data,
                     int levels) {
    GameObject* window = Box(c, "LevelsWindow", {0, 0}, {1000, 300}, {0, 0, 0, 0}, false);
    engine::CanvasGroup* row =
        engine::UiFactory::CreatePanel(window->transform(), "LevelsPanel", {{0, 0}, {1, 1}});
    auto* cards = window->AddComponent<LevelCardWindow>();
    cards->Row = row->gameObject();
    cards->HalfWidth = kLevelButtonPitch + 10.0f;
    engine::Ref<LevelCardWindow> cardsRef = cards;
    for (int i = 1; i <= levels; ++i) {
        const std::string name = std::to_string(i);
        engine::Button* b = engine::UiFactory::CreateButton(
            row->transform(), name, "", {{(i - 1) * kLevelButtonPitch, 0}, {220, 220}});
        b->gameObject()->AddComponent<engine::CanvasGroup>();
        // The first child carries the open or locked mark; the number sits below it.
        engine::Image* mark = engine::UiFactory::CreateImage(
            b->transform(), "Mark", {1, 1, 1, 1}, {{0, 20}, {96, 96}}, screen.LockedSprite);
        mark->raycastTarget = false;
        mark->transform()->SetSiblingIndex(0);
        Label(b->transform(), "Number", "LEVEL " + name, 28, {{0, -70}, {200, 40}});
        if (const LevelRecord* level = data->Level(i))
            Label(b->transform(), "Where", level->Battlefield, 18, {{0, -100}, {200, 26}},
                  Color{0.75f, 0.8f, 0.9f, 1.0f});
        // Over the card while it is locked: a press says what opens it.
        engine::Button* note = OpButton(window->transform(), ("LockedNote" + name).c_str(), "",
                                        {{0, 0}, {220, 220}}, [cardsRef, i] {
                                            if (cardsRef) cardsRef->ShowLocked(i);
                                        });
        note->GetComponent<engine::Image>()->color = Color{0, 0, 0, 0};
        note->gameObject()->SetActive(false);
        cards->Notes.emplace_back(note->gameObject());
    }
    screen.LevelsPanel.emplace_back(row->gameObject());
    screen.OpenAtNewest = true;
    engine::Text* message =
        Label(c, "LockedLevelMessage", "", 26, {{0, -200}, {900, 40}}, ui::kGold);
    message->gameObject()->SetActive(false);
    cards->Message = message;
}

// The arrows either side of the cards and the way back.
void BuildLevelPaging(engine::Transform* c, Tarn_LevelSelection& screen, int levels) {
    engine::Ref<Tarn_LevelSelection> s = &screen;
    auto call = [s](void (Tarn_LevelSelection::*op)()) {
        return [s, op] {
            if (Tarn_LevelSelection* screen = s.Get()) (screen->*op)();
        };
    };
    screen.Left = OpButton(c, "ShowPrevious", "<", {{-560, 0}, {90, 120}},
                           call(&Tarn_LevelSelection::ShowPrevious));
    screen.Left->interactable = false;
    screen.Right =
        OpButton(c, "ShowNext", ">", {{560, 0}, {90, 120}}, call(&Tarn_LevelSelection::ShowNext));
    if (levels <= 1) screen.Right->interactable = false;
    OpButton(c, "BackBtn", "BACK", {{110, 50}, {180, 56}, {0, 0}},
             call(&Tarn_LevelSelection::BackBtn));
}

// Makes the content a screen needs (templates, sounds), and reads the saved progress before any
// widget is made: the faction's colours, the faction choice and the hints decide on creation
// whether they show, also when this screen is the first of a process.
void PrepareFrontEnd() {
    GameManager& gm = GameManager::Instance();
    if (Tarn_SaveLoad::LoadWhenProcessBegins(gm.Initialized)) GameMeta::InitializeMetaList();
    AudioSettings::ApplySaved();
    RegisterGamePlayContent();
    engine::Synth::RegisterGameSounds();
}

}  // namespace

void BuildSplashScene() {
    engine::Camera* cam = MenuCamera("Main Camera", false);
    // Replaces the skybox that MenuCamera chose, which is what brings the background colour into
    // play.
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{0.05f, 0.06f, 0.10f, 1.0f};
    engine::Canvas* canvas = MenuCanvas();
    engine::Transform* c = canvas->transform();
    Label(c, "Title", "SKIRMISH", 96, {{0, 60}, {1000, 120}}, ui::kGold);
    Label(c, "Subtitle", "US POLICE  vs  THE MOB", 30, {{0, -30}, {900, 50}});
    Label(c, "SplashLoading", "loading your progress...", 20, {{0, -300}, {600, 30}},
          Color{0.7f, 0.7f, 0.75f, 1.0f});
    auto* splash = GameObject::Create("SplashScreen")->AddComponent<Tarn_SplashScreen>();
    splash->NextScene = Scenes::MainMenu;
    splash->WaitTime = kSplashSeconds;
}

Tarn_MainMenu* BuildMainMenuScene() {
    PrepareFrontEnd();
    MenuCamera("Main Camera", true);
    BuildMenuBattle();

    engine::Canvas* canvas = MenuCanvas();
    engine::Transform* c = canvas->transform();
    auto* menu = GameObject::Create("MainMenu")->AddComponent<Tarn_MainMenu>();
    menu->NextScene = Scenes::LevelSelection;
    menu->MoreGamesAddress = LoadServiceSettings().MoreGamesAddress;
    const MenuRef m = menu;

    BuildMenuTitle(c, *menu);
    // The upgrade screen is built further down, over the rest of the menu; its button opens it.
    auto upgrades = std::make_shared<engine::Ref<GameObject>>();
    BuildModeButtons(c, m, upgrades);
    MenuPanels panels;
    panels.Help = BuildHelpScreen(c);
    menu->HelpScreen = panels.Help;
    panels.Exit = BuildExitDialog(c, m);
    menu->ExitDialogue = panels.Exit;
    panels.Reset = BuildResetDialog(c, m);
    engine::Button* settings = BuildMenuRow(c, m, panels);
    BuildMenuScreens(c, m, settings, panels);
    *upgrades = panels.Upgrades;
    BuildMenuNotice(c, *menu, panels);
    const ui::LoadingOverlay loading = ui::BuildLoadingOverlay(c);
    menu->LoadingScreen = loading.Screen;
    menu->FillBar = loading.FillBar;
    panels.Loading = loading.Screen;
    BuildTeamSelection(c);
    StackMenuPanels(c, *menu, panels);
    BuildMenuMusic();
    return menu;
}

Tarn_LevelSelection* BuildLevelSelectionScene() {
    PrepareFrontEnd();
    MenuCamera("Main Camera", true);
    BuildBattlefield(BattlefieldKind::Street);

    engine::Canvas* canvas = MenuCanvas();
    engine::Transform* c = canvas->transform();
    auto* screen = GameObject::Create("LevelSelection")->AddComponent<Tarn_LevelSelection>();
    screen->PreviousScene = Scenes::MainMenu;
    screen->NextScene = Scenes::GamePlay;
    screen->Locked = true;
    const std::shared_ptr<const LevelsData> data = LevelDataLoader::Current();
    const int levels = data ? static_cast<int>(data->Levels.size()) : 0;
    screen->PlayableLevels = data ? std::min(data->PlayableLevels, levels) : 0;
    screen->LockedSprite = LockSprite(false);
    screen->UnlockedSprite = LockSprite(true);

    engine::UiFactory::CreateImage(c, "TitleBand", {0.03f, 0.04f, 0.08f, 0.6f},
                                   {{0, 0}, {1280, 130}, {0.5f, 1}})
        ->raycastTarget = false;
    Label(c, "Title", "SELECT LEVEL", 56, {{0, -60}, {800, 80}, {0.5f, 1}}, ui::kGold);
    BuildLevelCards(c, *screen, data.get(), levels);
    BuildLevelPaging(c, *screen, levels);

    auto* click = GameObject::Create("ButtonClick")->AddComponent<engine::AudioSource>();
    click->playOnAwake = false;
    screen->ButtonClick = click;
    if (engine::AudioClip::Exists("Click")) screen->ClickClip = engine::AudioClip::Find("Click");

    BuildLeaderboardButtons(c, LoadServiceSettings());
    const ui::LoadingOverlay loading = ui::BuildLoadingOverlay(c);
    screen->LoadingScreen = loading.Screen;
    screen->FillBar = loading.FillBar;
    return screen;
}

// Each scene is tested on its own, so repeated calls add only what is absent. The enum's value
// doubles as the build index, so reordering Scenes changes the indices registered here.
void RegisterFrontEndScenes() {
    using engine::SceneManager;
    if (!SceneManager::Exists(SceneName(Scenes::SplashScreen)))
        SceneManager::Register(SceneName(Scenes::SplashScreen),
                               static_cast<int>(Scenes::SplashScreen), [] { BuildSplashScene(); });
    if (!SceneManager::Exists(SceneName(Scenes::MainMenu)))
        SceneManager::Register(SceneName(Scenes::MainMenu), static_cast<int>(Scenes::MainMenu),
                               [] { BuildMainMenuScene(); });
    if (!SceneManager::Exists(SceneName(Scenes::LevelSelection)))
        SceneManager::Register(SceneName(Scenes::LevelSelection),
                               static_cast<int>(Scenes::LevelSelection),
                               [] { BuildLevelSelectionScene(); });
    RegisterPlayerSelectionScene();
}

}  // namespace game
