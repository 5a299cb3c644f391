// The "MassBattle" scene: the gameplay scene's battle (cameras, battle manager, panels with the
// FIGHT button and the speed bar, dialogs, controller, music, last-kill camera) on the open field
// or a city battlefield, with the setup panel in place of the roster. Every change of the setup
// is kept in PendingMassBattle() and the scene is built again from it, so what stands on the
// field is always exactly the setup (and a preset or a seed change shows at once).
#include <algorithm>
#include <cmath>
#include <memory>

#include "content/BattleCommand.h"
#include "content/BattleWatch.h"
#include "content/GamePlayScene.h"
#include "content/MassBattle.h"
#include "content/MenuWidgets.h"
#include "content/UnitFieldBuilder.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Ray.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/NPCManager.h"
#include "game/catalogue/GameMeta.h"
#include "game/state/GameManager.h"

namespace game {

namespace {

constexpr float kFieldMargin = 40.0f;  // world units of ground around the armies
constexpr float kMinFieldSize = 200.0f;
constexpr int kCountSteps[] = {10, 100, 1000};

// Side length of a square field centred on the origin that holds both armies. Only depth matters
// for the ranks, since 60 cells at 2 apart are 120 wide and fit the minimum of 200. A side of 5000
// ranked units has 5000 / 60 + 1 = 84 ranks and reaches 9 + 168 = 177, so the field becomes 2 *
// (177 + 40) = 434.
float FieldSizeFor(const MassBattleSetup& setup) {
    float reach = 0.5f * kMassFrontGap;
    for (const MassArmy* army : {&setup.A, &setup.B}) {
        const int ranked = [&] {
            int n = 0;
            for (const ArmyEntry& e : army->Ranks) n += e.Count;
            return n;
        }();
        reach = std::max(reach, 0.5f * kMassFrontGap +
                                    kMassSpacing * static_cast<float>(ranked / kMassRankWidth + 1));
        // Painted rectangles may lie anywhere on their half, so their corners count on both axes.
        for (const MassArea& a : army->Areas)
            reach =
                std::max({reach, std::abs(a.X0), std::abs(a.X1), std::abs(a.Z0), std::abs(a.Z1)});
    }
    return std::max(kMinFieldSize, 2.0f * (reach + kFieldMargin));
}

// The setup panel: what is picked, both armies, the battlefield and seed, presets and painting.
class MassBattlePanel : public engine::Behaviour {
public:
    // These are filled in by BuildMassBattlePanel. Methods fetch each one with Get() and test it
    // before use, so a widget that is not there is skipped.
    engine::Ref<engine::Text> Character, ArmyA, ArmyB, Field, Seed, Message, PaintCount;
    engine::Ref<engine::Camera> View;
    engine::Ref<engine::LineRenderer> Outline;  // the rectangle being painted
    std::vector<int> Playable;
    // Index into Playable, not a character id; use it only when Playable has entries.
    size_t Pick = 0;
    // Counts from 0 like UpgradeId; the label shows it one higher.
    int Level = 0;
    int PaintSide = -1;  // 0 team A, 1 team B, -1 not painting

    // Writes the current pick and the pending setup into the labels. It has to be called after
    // Pick or Level changes, since nothing refreshes them per frame; changes to the setup rebuild
    // the scene, which ends its panel building with this call.
    void Show() {
        const MassBattleSetup& s = PendingMassBattle();
        const auto& list = GameMeta::GetMetaList();
        if (engine::Text* t = Character.Get())
            t->text = Playable.empty()
                          ? "-"
                          : list[Playable[Pick]].CharacterName + "  L" + std::to_string(Level + 1);
        auto describe = [](const char* side, const MassArmy& army) {
            std::string text = std::string(side) + ": " + std::to_string(ArmyCount(army)) +
                               " units\n" + MassArmyText(army.Ranks);
            if (!army.Areas.empty())
                text += "\n+ " + std::to_string(army.Areas.size()) + " painted areas";
            return text;
        };
        if (engine::Text* t = ArmyA.Get()) t->text = describe("TEAM A (US Police)", s.A);
        if (engine::Text* t = ArmyB.Get()) t->text = describe("TEAM B (Mob)", s.B);
        if (engine::Text* t = Field.Get())
            t->text = s.Battlefield ? BattlefieldName(*s.Battlefield) : "open field";
        if (engine::Text* t = Seed.Get()) t->text = "SEED " + std::to_string(s.Seed);
    }
    void Say(const std::string& text) {
        if (engine::Text* t = Message.Get()) t->text = text;
    }
    // Applies a change to the setup: checked, then the scene is built again from it.
    void Change(MassBattleSetup next) {
        // The check comes before the pending setup is replaced, so a refused change leaves both
        // the setup and the field as they were and only shows the reason.
        std::string error;
        if (!CheckMassBattle(next, error)) {
            Say(error);
            return;
        }
        PendingMassBattle() = std::move(next);
        engine::SceneManager::LoadScene(kMassBattleSceneName);
    }
    // Works on a copy of the pending setup, so the shared one stays untouched until Change accepts
    // the result.
    void Add(int side, int count) {
        if (Playable.empty()) return;
        MassBattleSetup next = PendingMassBattle();
        std::vector<ArmyEntry>& ranks = side == 0 ? next.A.Ranks : next.B.Ranks;
        const int id = Playable[Pick];
        // The same character at the same level grows its existing entry: two presses of +100 give
        // one entry of 200. A different level gets its own entry at the end, which places it
        // behind the earlier ones in the ranks.
        auto same = std::find_if(ranks.begin(), ranks.end(), [&](const ArmyEntry& e) {
            return e.CharacterId == id && e.UpgradeId == Level;
        });
        if (same != ranks.end())
            same->Count += count;
        else
            ranks.push_back({id, Level, count});
        Change(std::move(next));
    }
    // Empties both the ranks and the painted rectangles of one side; the other side, the
    // battlefield and the seed stay.
    void Clear(int side) {
        MassBattleSetup next = PendingMassBattle();
        (side == 0 ? next.A : next.B) = {};
        Change(std::move(next));
    }
    void Cycle(int step) {
        if (Playable.empty()) return;
        // Adding the size first keeps a step of -1 from going below zero: with 5 characters and
        // Pick 0 it gives (0 + 5 - 1) % 5 = 4.
        Pick = (Pick + Playable.size() + static_cast<size_t>(step)) % Playable.size();
        // The new character may lack the level that was chosen for the last one, so the choice
        // starts again at the first.
        Level = 0;
        Show();
    }
    void NextLevel() {
        if (Playable.empty()) return;
        Level = (Level + 1) % 4;
        // Characters can have fewer than four levels; the first one without catalogue data wraps
        // back. With two levels the choice goes 0, 1, 0.
        if (!GameMeta::GetCharacterMeta(Playable[Pick], Level)) Level = 0;
        Show();
    }
    // Steps from the open field through the battlefields in list order and back to the open field.
    // A city lane can hold fewer units than the open field, so Change may refuse the step for a
    // large army.
    void NextField() {
        MassBattleSetup next = PendingMassBattle();
        const std::vector<BattlefieldKind> all = AllBattlefields();
        if (!next.Battlefield) {
            next.Battlefield = all.front();
        } else {
            // Relies on the list containing the current battlefield, because the iterator is
            // advanced without a test for end().
            auto it = std::find(all.begin(), all.end(), *next.Battlefield);
            next.Battlefield =
                it + 1 == all.end() ? std::nullopt : std::optional<BattlefieldKind>(*(it + 1));
        }
        Change(std::move(next));
    }
    void StepSeed(int step) {
        MassBattleSetup next = PendingMassBattle();
        // The step is added in 64 bits and the cast wraps around: one below seed 0 is 4294967295,
        // and one above that is 0 again.
        next.Seed = static_cast<uint32_t>(static_cast<int64_t>(next.Seed) + step);
        Change(std::move(next));
    }
    // Stores the pending setup, which is what stands on the field.
    void Save(int slot) {
        std::string error;
        Say(SaveMassBattlePreset(slot, PendingMassBattle(), error)
                ? "Saved as preset " + std::to_string(slot)
                : error);
    }
    void Load(int slot) {
        std::string error;
        // A loaded preset takes the same path as any other change, so it replaces the pending
        // setup and rebuilds the scene.
        if (std::optional<MassBattleSetup> setup = LoadMassBattlePreset(slot, error))
            Change(std::move(*setup));
        else
            Say(error);
    }

    // Painting: press on the field, drag, release; the rectangle is clamped to the side's half.
    void OnUpdate() override {
        // Area() indexes Playable, so an empty list has to stop here.
        if (PaintSide < 0 || Playable.empty()) return;
        engine::Camera* cam = View.Get();
        if (!cam) return;
        const engine::Vector2 pointer = engine::Input::mousePosition();
        std::optional<engine::Vector3> ground = OnGround(*cam, pointer);
        // A drag begins only on the ground and not on a widget, so pressing a button does not
        // start a rectangle. Later frames skip this test, so the pointer may pass over the panel
        // during the drag.
        if (engine::Input::GetMouseButtonDown(0) && ground &&
            !engine::UiSystem::Get().Raycast(pointer)) {
            dragging_ = true;
            start_ = Clamp(*ground);
        }
        if (!dragging_) return;
        // When the pointer leaves the ground, for example towards the sky, the last good corner is
        // kept. On the frame of the press both corners are the same point, so a plain click paints
        // one unit.
        if (ground) end_ = Clamp(*ground);
        const MassArea area = Area();
        if (engine::LineRenderer* line = Outline.Get()) {
            const float y = 0.1f;
            // The first corner is repeated as the fifth point to close the outline, and y lies a
            // little above the ground plane at 0.
            line->SetPositions({{area.X0, y, area.Z0},
                                {area.X1, y, area.Z0},
                                {area.X1, y, area.Z1},
                                {area.X0, y, area.Z1},
                                {area.X0, y, area.Z0}});
            line->SetEnabled(true);
        }
        if (engine::Text* t = PaintCount.Get())
            t->text = std::to_string(AreaCount(area)) + " " +
                      GameMeta::GetMetaList()[Playable[Pick]].CharacterName;
        if (engine::Input::GetMouseButtonUp(0)) {
            // The drag state, count and outline are reset before Change, because a refused
            // rectangle causes no rebuild and this panel stays in use.
            dragging_ = false;
            if (engine::Text* t = PaintCount.Get()) t->text.clear();
            if (engine::LineRenderer* line = Outline.Get()) line->SetEnabled(false);
            MassBattleSetup next = PendingMassBattle();
            (PaintSide == 0 ? next.A : next.B).Areas.push_back(area);
            Change(std::move(next));
        }
    }

private:
    // Meets the pointer's ray with the plane y = 0. From a height of 20 with a downward direction
    // of -0.5 the distance is -20 / -0.5 = 40.
    static std::optional<engine::Vector3> OnGround(const engine::Camera& cam, engine::Vector2 at) {
        const engine::Ray ray = cam.ScreenPointToRay(at);
        // A ray almost parallel to the ground would divide by nearly zero and land extremely far
        // away.
        if (std::abs(ray.Direction.y) < 1e-5f) return std::nullopt;
        const float t = -ray.Origin.y / ray.Direction.y;
        // Refuses hits behind the camera; written as a negated comparison, it refuses NaN too.
        if (!(t > 0.0f)) return std::nullopt;
        return ray.Origin + ray.Direction * t;
    }
    // Keeps a corner behind the side's front line, 9 from the centre: team A's z of 3 becomes -9,
    // team B's stays at 9 or more. Both corners pass through here, so a painted rectangle meets
    // the own-half rule of CheckMassBattle. x is left free.
    engine::Vector3 Clamp(engine::Vector3 p) const {
        const float front = 0.5f * kMassFrontGap;
        p.z = PaintSide == 0 ? std::min(p.z, -front) : std::max(p.z, front);
        return p;
    }
    // The corners stay in drag order; AreaCount and MassArmySlots accept them either way round.
    MassArea Area() const { return {Playable[Pick], Level, start_.x, start_.z, end_.x, end_.z}; }
    bool dragging_ = false;
    engine::Vector3 start_{0.0f}, end_{0.0f};
};

void BuildMassBattlePanel(GamePlayScene& scene) {
    using engine::UiPlace;
    // The panel hangs on the gameplay scene's placement panel and uses its camera, so
    // AddGameplayCameras and BuildGamePlayPanels must have run before.
    engine::Transform* root = scene.PlacementPanel->transform();
    auto* panel = root->gameObject()->AddComponent<MassBattlePanel>();
    panel->Playable = PlayableCharacters();
    panel->View = scene.Cameras.Lens;
    engine::Ref<MassBattlePanel> self = panel;
    // Wraps a handler so that it looks the panel up at each press instead of holding a bare
    // pointer; if the reference yields nothing, the press does nothing.
    auto on = [self](auto f) {
        return [self, f] {
            if (MassBattlePanel* p = self.Get()) f(*p);
        };
    };
    ui::Box(root, "MassSetup", {-470, 150}, {330, 410}, ui::kPanel, false);
    ui::Label(root, "MassTitle", "MASS BATTLE", 30, {{175, -20}, {330, 40}, {0, 1}}, ui::kGold);
    panel->Character = ui::Label(root, "MassCharacter", "", 18, {{175, -70}, {210, 34}, {0, 1}});
    ui::OpButton(root, "MassCharPrev", "<", {{35, -70}, {50, 40}, {0, 1}},
                 on([](MassBattlePanel& p) { p.Cycle(-1); }));
    ui::OpButton(root, "MassCharNext", ">", {{315, -70}, {50, 40}, {0, 1}},
                 on([](MassBattlePanel& p) { p.Cycle(1); }));
    ui::OpButton(root, "MassLevel", "LEVEL", {{175, -115}, {120, 36}, {0, 1}},
                 on([](MassBattlePanel& p) { p.NextLevel(); }));
    for (int side = 0; side < 2; ++side) {
        const float y = side == 0 ? -165.0f : -215.0f;
        const std::string tag = side == 0 ? "A" : "B";
        ui::Label(root, ("MassSide" + tag).c_str(), side == 0 ? "A" : "B", 24,
                  {{30, y}, {30, 40}, {0, 1}}, side == 0 ? ui::kPolice : ui::kMob);
        // The count buttons stand at 80, 150 and 220, which leaves x at 290 for the PAINT and X
        // buttons after the loop. Another entry in kCountSteps pushes those two further right.
        float x = 80.0f;
        for (int step : kCountSteps) {
            ui::OpButton(root, ("MassAdd" + std::to_string(step) + tag).c_str(),
                         ("+" + std::to_string(step)).c_str(), {{x, y}, {66, 40}, {0, 1}},
                         on([side, step](MassBattlePanel& p) { p.Add(side, step); }));
            x += 70.0f;
        }
        ui::OpButton(root, ("MassPaint" + tag).c_str(), "PAINT", {{x + 10, y}, {70, 40}, {0, 1}},
                     on([side](MassBattlePanel& p) {
                         // Pressing the active side's button again ends painting, and pressing the
                         // other side's switches over to it.
                         p.PaintSide = p.PaintSide == side ? -1 : side;
                         p.Say(p.PaintSide < 0 ? "" : "Drag a rectangle on the side's half");
                     }));
        ui::OpButton(root, ("MassClear" + tag).c_str(), "X", {{x + 70, y}, {40, 40}, {0, 1}},
                     on([side](MassBattlePanel& p) { p.Clear(side); }));
    }
    panel->Field = ui::Label(root, "MassField", "", 20, {{110, -265}, {180, 34}, {0, 1}});
    ui::OpButton(root, "MassBattlefield", "FIELD", {{260, -265}, {100, 36}, {0, 1}},
                 on([](MassBattlePanel& p) { p.NextField(); }));
    panel->Seed = ui::Label(root, "MassSeed", "", 20, {{110, -310}, {180, 34}, {0, 1}});
    ui::OpButton(root, "MassSeedDown", "-", {{235, -310}, {44, 36}, {0, 1}},
                 on([](MassBattlePanel& p) { p.StepSeed(-1); }));
    ui::OpButton(root, "MassSeedUp", "+", {{290, -310}, {44, 36}, {0, 1}},
                 on([](MassBattlePanel& p) { p.StepSeed(1); }));
    for (int slot = 1; slot <= kMassBattlePresetSlots; ++slot) {
        // The buttons for slots 1, 2 and 3 are placed at 95, 195 and 295; at 90 wide they leave a
        // gap of 10.
        const float x = 20.0f + 100.0f * static_cast<float>(slot);
        const std::string n = std::to_string(slot);
        ui::OpButton(root, ("MassSave" + n).c_str(), ("SAVE " + n).c_str(),
                     {{x - 25, -350}, {90, 32}, {0, 1}},
                     on([slot](MassBattlePanel& p) { p.Save(slot); }));
        ui::OpButton(root, ("MassLoad" + n).c_str(), ("LOAD " + n).c_str(),
                     {{x - 25, -388}, {90, 32}, {0, 1}},
                     on([slot](MassBattlePanel& p) { p.Load(slot); }));
    }
    panel->ArmyA = ui::Label(root, "MassArmyA", "", 18, {{-20, -20}, {420, 90}, {1, 1}},
                             ui::kPolice, engine::TextAnchor::UpperRight);
    panel->ArmyB = ui::Label(root, "MassArmyB", "", 18, {{-20, -120}, {420, 90}, {1, 1}}, ui::kMob,
                             engine::TextAnchor::UpperRight);
    panel->Message =
        ui::Label(root, "MassMessage", "", 20, {{0, 130}, {900, 34}, {0.5f, 0}}, ui::kGold);
    engine::GameObject* outline = engine::GameObject::Create("PaintOutline");
    auto* line = outline->AddComponent<engine::LineRenderer>();
    line->SetSharedMaterial(engine::Material::Create(ui::kGold, "PaintOutline"));
    line->startWidth = line->endWidth = 0.4f;
    // Hidden until OnUpdate gives it the corners of a drag.
    line->SetEnabled(false);
    panel->Outline = line;
    panel->PaintCount = ui::Label(root, "MassPaintCount", "", 26, {{0, 175}, {600, 40}, {0.5f, 0}});
    // Comes last, because it writes only to labels that have been assigned.
    panel->Show();
}

GamePlayScene BuildMassBattleScene() {
    // A reference, so armies emptied below are empty in the pending setup as well, and the panel
    // shows what is really on the field.
    MassBattleSetup& setup = PendingMassBattle();
    std::string error;
    // Checked here too, since a pending setup can come from elsewhere than the panel's Change.
    // Only the armies are dropped; battlefield and seed are kept.
    if (!CheckMassBattle(setup, error)) {
        engine::Debug::LogError("Mass battle setup refused: " + error +
                                "; the armies start empty.");
        setup.A = {};
        setup.B = {};
    }
    GameManager& gm = GameManager::Instance();
    gm.Sandbox = true;  // no budget, no rewards: the level controller treats it as the sandbox
    GamePlayScene scene;
    PrepareGamePlayState(scene);

    // The field: a city battlefield, or open ground sized to the armies.
    const float size = setup.Battlefield ? 120.0f : FieldSizeFor(setup);
    engine::NavMeshSettings nav = engine::NavMesh::Current().settings();
    // Room for two full sides plus 256 more, 10256 agents in all. It only raises the setting, and
    // is applied before the ground is built and the units are spawned.
    nav.MaxAgents = std::max(nav.MaxAgents, 2 * kMassBattleMaxPerSide + 256);
    engine::NavMesh::Current().SetSettings(nav);
    GameplayCameraDesc view;
    // Only the open field varies in size, so a city battlefield keeps the default camera
    // description.
    if (!setup.Battlefield) {
        // Camera height and distance grow with the field. At the minimum size of 200, back is 44,
        // which puts the camera at y = 24.2 and z = -44; at 434 it is about 95, and 160 is the
        // most.
        const float back = std::clamp(0.22f * size, 42.0f, 160.0f);
        view.BattlePosition = {0.0f, 0.55f * back, -back};
        view.OpeningPosition = view.OverviewPosition = view.BattlePosition;
        // The box reaches further out behind team A by the same distance, so the camera can draw
        // back past the edge of the field there.
        view.BoxMin = {-0.5f * size, 4.0f, -0.5f * size - back};
        view.BoxMax = {0.5f * size, std::max(70.0f, back), 0.5f * size};
        // Large fields need faster travel: size 200 gives a speed of 30, size 434 about 65.
        view.BattleMoveSpeed = view.PlacementMoveSpeed = std::max(16.0f, 0.15f * size);
    }
    scene.Cameras = AddGameplayCameras(view);
    engine::Camera* lens = scene.Cameras.Lens;
    lens->clearFlags = engine::CameraClearFlags::Skybox;
    // The view distance is only ever raised: a field of 434 needs 1085, enough to see across it
    // from a camera at the edge.
    lens->farClipPlane = std::max(lens->farClipPlane, 2.5f * size);
    engine::AudioListener::Follow(lens->transform());
    scene.MainCamera = lens->gameObject();
    if (setup.Battlefield) {
        engine::RenderSettings::ambientLight = engine::Color{0.45f, 0.47f, 0.55f, 1.0f};
        scene.Environment = BuildBattlefield(*setup.Battlefield);
        // Baking comes after the battlefield is built, so that its geometry is there to be taken
        // into the mesh.
        engine::NavMesh::Current().Bake();
    } else {
        scene.Environment = BuildFlatField(size);
        DressFlatField(size);
    }
    engine::GameObject::Create("SFXController");

    // Sets up the battle manager whose grids are switched off next, so it has to come first.
    BuildGamePlayBattle(scene);
    // The levels' placement grids have no use here: the armies stand where the setup puts them.
    for (const engine::Ref<engine::GameObject>& grid : {scene.Manager->GridA, scene.Manager->GridB})
        if (engine::GameObject* g = grid.Get()) g->SetActive(false);
    BuildGamePlayPanels(scene);
    // Needs the placement panel that the call above creates.
    BuildMassBattlePanel(scene);
    BuildGamePlayDialogs(scene);
    BuildGamePlayController(scene);
    BuildGamePlayMusic(scene);
    BuildGamePlayActionCamera(scene);
    // Comes after the navigation settings, the ground and the battle manager are in place. It
    // seeds the random generator itself, so random numbers drawn while the scene was being built
    // do not change where the units stand.
    SpawnMassBattle(setup);
    return scene;
}

}  // namespace

void RegisterMassBattleScene() {
    RegisterGamePlayContent();
    // The name is registered only once, so calling this function again does not register a second
    // scene.
    if (!engine::SceneManager::Exists(kMassBattleSceneName))
        engine::SceneManager::Register(kMassBattleSceneName, 120, [] { BuildMassBattleScene(); });
}

}  // namespace game
