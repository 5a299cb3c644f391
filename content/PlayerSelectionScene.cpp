#include "content/PlayerSelectionScene.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "content/Battlefield.h"
#include "content/CharacterTemplates.h"
#include "content/ShotsAndEffects.h"
#include "content/GamePlayScene.h"
#include "content/MenuWidgets.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/battle/NPCManager.h"
#include "game/catalogue/GameMeta.h"
#include "game/frontend/Tarn_PlayerSelection.h"
#include "game/state/Scenes.h"
#include "game/units/UnitBadge.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using ui::Box;
using ui::Label;
using ui::OpButton;

// Where the models stand, and the camera that frames them a little left of the screen's middle
// (the right half carries the character's details).
const Vector3 kShowcase{0.0f, 0.0f, -20.0f};  // on the lawn before the fountain

// Turns its object slowly about the vertical axis, on unscaled time, so the model is seen from
// every side. The battle badges of the models (level, health; a vehicle's gunners bring their
// own when they mount) have nothing to say here and are switched off as they appear.
class Turntable : public engine::Behaviour {
public:
    float DegreesPerSecond = 20.0f;
    float Angle = 200.0f;  // degrees; starts with the model facing the camera at an angle
    void OnUpdate() override {
        Angle += DegreesPerSecond * engine::Time::unscaledDeltaTime;
        transform()->SetRotation(engine::Quaternion(glm::radians(Vector3(0.0f, Angle, 0.0f))));
        for (UnitBadge* badge : gameObject()->GetComponentsInChildren<UnitBadge>())
            badge->gameObject()->SetActive(false);
    }
};

// The level each epic character asks for, in catalogue order (designer data).
int LevelRequiredFor(int epicIndex) {
    static const int table[] = {3, 5, 7};  // the gunship, the command truck, the boss
    constexpr int n = static_cast<int>(std::size(table));
    return epicIndex >= 0 && epicIndex < n ? table[epicIndex] : 1;
}

// The three bars rate what a fighter is judged by, from its catalogue stats at its first level
// against the best of the whole catalogue: speed, firepower (damage per second) and toughness
// (health). The screen's three bar fields carry them in that order.
struct Ratings {
    int Speed = 0, Firepower = 0, Toughness = 0;  // 0..100
};
float DamagePerSecond(const CharacterAttribute& a) {
    // Timers advance 0.1 per tick at 300 ticks a second: a delay of 30 is one second.
    return a.AttackDelay > 0.0f ? a.Damage * 30.0f / a.AttackDelay : a.Damage;
}
Ratings RatingsFor(const std::vector<GameMetaData>& list, size_t id) {
    float speed = 0.0f, firepower = 0.0f, health = 0.0f;
    for (const GameMetaData& c : list)
        if (!c.CharacterAttributes.empty()) {
            const CharacterAttribute& a = c.CharacterAttributes.front();
            speed = std::max(speed, a.Speed);
            firepower = std::max(firepower, DamagePerSecond(a));
            health = std::max(health, a.Health);
        }
    if (id >= list.size() || list[id].CharacterAttributes.empty()) return {};
    const CharacterAttribute& a = list[id].CharacterAttributes.front();
    auto percent = [](float v, float best) {
        return best > 0.0f ? std::clamp(static_cast<int>(std::lround(100.0f * v / best)), 0, 100)
                           : 0;
    };
    return {percent(a.Speed, speed), percent(DamagePerSecond(a), firepower),
            percent(a.Health, health)};
}

// The model of one character in one faction on the turntable, hidden until the screen shows it.
// The units stand in a battle manager that never starts a battle, so they only idle.
GameObject* Model(int charID, TeamType faction, engine::Transform* table) {
    const NPCTeams team = faction == TeamType::USPolice ? NPCTeams::TeamA : NPCTeams::TeamB;
    GameObject* holder = GameObject::Create(std::string("Model_") +
                                            (faction == TeamType::USPolice ? "Police_" : "Mob_") +
                                            std::to_string(charID));
    holder->transform()->SetParent(table, false);
    GameObject* unit = SpawnCharacter(charID, 0, team, faction, kShowcase, holder->transform());
    (void)unit;
    holder->SetActive(false);
    return holder;
}

engine::Image* StatBar(engine::Transform* parent, const char* name, const char* caption, float y) {
    Label(parent, (std::string(name) + "Caption").c_str(), caption, 20, {{-120, y}, {200, 30}},
          ui::kGold, engine::TextAnchor::MiddleLeft);
    engine::UiFactory::CreateImage(parent, std::string(name) + "Back", {0.2f, 0.2f, 0.25f, 1},
                                   {{90, y}, {220, 18}})
        ->raycastTarget = false;
    engine::Image* bar =
        engine::UiFactory::CreateImage(parent, name, ui::kGold, {{90, y}, {220, 18}});
    bar->raycastTarget = false;
    bar->type = engine::ImageType::Filled;
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->SetFillAmount(0.0f);
    return bar;
}

using ScreenRef = engine::Ref<Tarn_PlayerSelection>;

// A button action that calls `op` on the screen while it lives.
std::function<void()> ScreenCall(const ScreenRef& s, void (Tarn_PlayerSelection::*op)()) {
    return [s, op] {
        if (Tarn_PlayerSelection* screen = s.Get()) (screen->*op)();
    };
}

// The park with its battle manager, the camera on the showcase spot and the turntable there that
// carries the models.
GameObject* BuildShowcase() {
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform()->SetPosition(kShowcase + Vector3(2.5f, 4.5f, -12.0f));
    camObj->transform()->LookAt(kShowcase + Vector3(3.8f, 2.2f, 0.0f));
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 45.0f;
    cam->clearFlags = engine::CameraClearFlags::Skybox;
    engine::AudioListener::Follow(cam->transform());

    BuildBattlefield(BattlefieldKind::Park);
    engine::NavMesh::Current().Bake();
    ConfigureCombatLayers();
    auto* manager = GameObject::Create("NPCManager")->AddComponent<NPCManager>();
    ConfigureCombatManager(*manager);

    GameObject* table = GameObject::Create("Turntable");
    table->transform()->SetPosition(kShowcase);
    table->AddComponent<Turntable>();
    return table;
}

// One entry per epic character, in catalogue order (entry i is the i-th epic character), with a
// model of it in each faction's colours on the turntable.
void ListEpicCharacters(Tarn_PlayerSelection& screen, engine::Transform* table) {
    const std::vector<GameMetaData>& list = GameMeta::GetMetaList();
    for (size_t id = 0; id < list.size(); ++id) {
        if (list[id].CharacterType != CharacterTypes::Epic) continue;
        const int charID = static_cast<int>(id);
        const int required = LevelRequiredFor(static_cast<int>(screen.Players.size()));
        const Ratings r = RatingsFor(list, id);
        PlayerAttributes& p = screen.Players.emplace_back();
        p.Name = list[id].CharacterName;
        p.characterId = charID;
        p.Speed = r.Speed;
        p.Handling = r.Firepower;
        p.Acceleration = r.Toughness;
        p.LevelRequired = required;
        p.Info =
            "Reach level " + std::to_string(required) + " to play with " + list[id].CharacterName;
        p.PlayerObjectA = Model(charID, TeamType::USPolice, table);
        p.PlayerObjectB = Model(charID, TeamType::Mob, table);
    }
}

void BuildEpicTitle(engine::Transform* c, Tarn_PlayerSelection& screen) {
    engine::UiFactory::CreateImage(c, "TitleBand", {0.03f, 0.04f, 0.08f, 0.6f},
                                   {{0, 0}, {1280, 110}, {0.5f, 1}})
        ->raycastTarget = false;
    Label(c, "Title", "EPIC UNITS", 56, {{60, -55}, {600, 80}, {0, 1}}, ui::kGold,
          engine::TextAnchor::MiddleLeft);
    Label(c, "GemsCaption", "GEMS", 22, {{-150, -30}, {100, 36}, {1, 1}}, ui::kGold,
          engine::TextAnchor::MiddleRight);
    screen.TotalGems = Label(c, "TotalGems", "0", 30, {{-40, -30}, {120, 40}, {1, 1}}, {1, 1, 1, 1},
                             engine::TextAnchor::MiddleRight);
}

// The details on the right: name, ratings, the price that asks before it unlocks, PLAY. Returns
// the purchase question the price opens, still empty (built on top further down).
ui::Modal BuildEpicDetails(engine::Transform* c, Tarn_PlayerSelection& screen) {
    GameObject* details = Box(c, "Details", {330, -20}, {520, 500}, ui::kPanel, false);
    engine::Transform* d = details->transform();
    screen.CharacterName = Label(d, "CharacterName", "", 40, {{0, 200}, {480, 56}}, ui::kGold);
    Selection_Elements& e = screen.Selection_UI;
    e.Speed_Bar = StatBar(d, "Speed_Bar", "SPEED", 130);
    e.Handling_Bar = StatBar(d, "Handling_Bar", "FIREPOWER", 90);
    e.Acceleration_Bar = StatBar(d, "Acceleration_Bar", "TOUGHNESS", 50);
    e.InfoText = Label(d, "InfoText", "", 20, {{0, 0}, {480, 34}}, ui::kMob);

    // The purchase question holds the screen until it is answered.
    const ui::Modal confirm = ui::BuildModal(c, "ConfirmDialog", {680, 300});
    engine::Button* price =
        OpButton(d, "PriceButton", "", {{0, -80}, {300, 70}}, ui::Shows(confirm.Root));
    screen.PriceButton = price;
    screen.PriceText = price->gameObject()->GetComponentInChildren<engine::Text>(true);
    GameObject* lock = engine::UiFactory::CreateImage(price->transform(), "LockImage", {1, 1, 1, 1},
                                                      {{-120, 0}, {40, 40}}, ui::LockSprite(false))
                           ->gameObject();
    lock->GetComponent<engine::Image>()->raycastTarget = false;
    screen.LockImage = lock;
    Label(d, "PriceCaption", "UNLOCK WITH GEMS", 18, {{0, -130}, {300, 26}},
          {0.75f, 0.8f, 0.9f, 1.0f});
    e.PlayBtn = OpButton(d, "PlayLevel", "PLAY", {{0, -200}, {300, 64}},
                         ScreenCall(&screen, &Tarn_PlayerSelection::PlayLevel));
    return confirm;
}

// Paging through the characters, and the way back.
void BuildEpicPaging(engine::Transform* c, Tarn_PlayerSelection& screen) {
    const ScreenRef s = &screen;
    Selection_Elements& e = screen.Selection_UI;
    e.PrevBtn = OpButton(c, "Previous", "<", {{-600, -20}, {70, 120}},
                         ScreenCall(s, &Tarn_PlayerSelection::Previous))
                    ->gameObject();
    e.NextBtn = OpButton(c, "Next", ">", {{-10, -20}, {70, 120}},
                         ScreenCall(s, &Tarn_PlayerSelection::Next))
                    ->gameObject();
    OpButton(c, "BackBtn", "BACK", {{110, 50}, {180, 56}, {0, 0}},
             ScreenCall(s, &Tarn_PlayerSelection::BackBtn));
}

// The confirmation the price button opens, and the notice when the gems do not suffice.
void BuildPurchaseDialogs(engine::Transform* c, Tarn_PlayerSelection& screen,
                          const ui::Modal& confirm) {
    screen.ConfirmPurchase = Label(confirm.Body, "ConfirmPurchase", "", 28, {{0, 60}, {620, 90}});
    OpButton(confirm.Body, "UnlockEpic", "YES", {{-130, -70}, {220, 64}},
             [s = ScreenRef(&screen), dlg = engine::Ref<GameObject>(confirm.Root)] {
                 if (dlg) dlg->SetActive(false);
                 if (s) s->UnlockEpic();
             });
    OpButton(confirm.Body, "CancelUnlock", "NO", {{130, -70}, {220, 64}}, ui::Hides(confirm.Root));
    const ui::Modal enough = ui::BuildModal(c, "EnoughPanel", {620, 260});
    Label(enough.Body, "EnoughText", "Not enough gems. Win levels to earn more.", 26,
          {{0, 50}, {580, 80}});
    OpButton(enough.Body, "CloseEnough", "OK", {{0, -60}, {200, 60}}, ui::Hides(enough.Root));
    screen.EnoughPanel = enough.Root;
}

}  // namespace

Tarn_PlayerSelection* BuildPlayerSelectionScene() {
    RegisterGamePlayContent();
    engine::Synth::RegisterGameSounds();
    GameObject* table = BuildShowcase();

    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    engine::Transform* c = canvas->transform();
    auto* screen = GameObject::Create("PlayerSelection")->AddComponent<Tarn_PlayerSelection>();
    screen->PreviousScene = Scenes::MainMenu;
    screen->NextScene = Scenes::LevelSelection;
    ListEpicCharacters(*screen, table->transform());

    BuildEpicTitle(c, *screen);
    const ui::Modal confirm = BuildEpicDetails(c, *screen);
    BuildEpicPaging(c, *screen);
    BuildPurchaseDialogs(c, *screen, confirm);
    const ui::LoadingOverlay loading = ui::BuildLoadingOverlay(c);
    screen->Selection_UI.LoadingScreen = loading.Screen;
    screen->Selection_UI.FillBar = loading.FillBar;
    // Later children draw over earlier ones and take the pointer first.
    for (GameObject* modal : {confirm.Root, screen->EnoughPanel.Get(), loading.Screen})
        modal->transform()->SetSiblingIndex(c->childCount() - 1);
    return screen;
}

void RegisterPlayerSelectionScene() {
    using engine::SceneManager;
    if (!SceneManager::Exists(SceneName(Scenes::PlayerSelection)))
        SceneManager::Register(SceneName(Scenes::PlayerSelection),
                               static_cast<int>(Scenes::PlayerSelection),
                               [] { BuildPlayerSelectionScene(); });
}

}  // namespace game
