/*
 * Builds a small battlefield out of primitives in a fixed order: a director object, the ground
 * with its navigation mesh, two grids, two armies and a canvas. The build steps write counts, the
 * bake result and the label into the director, and the running soldiers add distance walked and
 * flashes fired, so Summary reads everything from one place. After the build each soldier runs on
 * its own timers, picking random points inside its side's grid. The order matters: the director
 * must exist before anything refers to it, and the mesh is baked before the first agent is added.
 */
#include "content/DemoScene.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

namespace {

// The grids, the soldiers' posts and their walking areas are all worked out from these, so a
// change here moves them together. 4 x 8 cells a side make 64 in all.
constexpr int kRows = 4;
constexpr int kColumns = 8;
constexpr float kCell = 2.0f;     // cell pitch, world units
constexpr float kGridGap = 6.0f;  // from the centre line to the first row of each grid
constexpr int kSoldiersPerTeam = 6;
const Color kTeamA{0.15f, 0.35f, 0.95f, 1.0f};  // blue
const Color kTeamB{0.92f, 0.16f, 0.12f, 1.0f};  // red
// Only y feeds the button's layout. x has to agree with the button's centre anchor, which falls at
// 640 on a canvas 1280 wide.
const Vector2 kButtonCentre{640.0f, 70.0f};     // canvas units (1280 x 720 reference)

// Adds one primitive under `parent`. The layer is copied from the parent at this moment, so set
// the parent's layer before making its parts.
GameObject* Part(Transform* parent, const char* name, PrimitiveType type,
                 const std::shared_ptr<Material>& mat, Vector3 pos, Vector3 scale) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>(type);
    go->AddComponent<MeshRenderer>(mat);
    go->SetLayer(parent->gameObject()->layer());
    return go;
}

// A soldier that walks from cell to cell of its own grid on the navigation mesh (or, without a
// baked mesh, stands at its post), sways a little, and now and then fires a muzzle flash.
class DemoSoldier : public Behaviour {
public:
    Ref<ParticleSystem> Flash;
    Ref<DemoDirector> Director;
    Ref<NavMeshAgent> Agent;
    Vector3 AreaMin{0.0f}, AreaMax{0.0f};  // where it may walk (its grid)
    float Phase = 0.0f;
    // NextShot and NextMove are points on the Time::time clock, not delays left to run.
    float NextShot = 1.0f;
    float NextMove = 0.5f;
    Vector3 LastPosition{0.0f};

    // Starting from the real position keeps the first update from adding the distance from the
    // origin to Walked.
    void OnStart() override { LastPosition = transform()->position(); }

    void OnUpdate() override {
        // Child 0 has to be Body, which BuildSoldier creates before any other child. Swaying it
        // and not the root leaves the root's own heading alone; the swing is 8 degrees either way,
        // once in about 4.8 seconds (2 pi / 1.3).
        Transform* body = transform()->GetChild(0);
        if (body)
            body->SetLocalEulerAngles(Vector3(0, 8.0f * std::sin(Time::time * 1.3f + Phase), 0));
        const Vector3 p = transform()->position();
        if (Director) Director->Walked += glm::distance(p, LastPosition);
        LastPosition = p;
        // A new target is picked every 3 to 6 seconds, whether or not the last one was reached.
        // Off the mesh the timer is left untouched, so a soldier sets out as soon as it is on one.
        if (Agent && Agent->isOnNavMesh() && Time::time >= NextMove) {
            NextMove = Time::time + 3.0f + Random::Range(0.0f, 3.0f);
            Agent->SetDestination(Vector3(Random::Range(AreaMin.x, AreaMax.x), 0.0f,
                                          Random::Range(AreaMin.z, AreaMax.z)));
        }
        // What follows runs only on a firing frame, 1.5 to 3.5 seconds apart, so work needed every
        // frame belongs above this return.
        if (Time::time < NextShot) return;
        NextShot = Time::time + 1.5f + Random::Range(0.0f, 2.0f);
        if (Flash) Flash->Play();
        if (Director) ++Director->Bursts;
    }
};

// Returns the root, which carries the agent and the DemoSoldier. The caller still has to set
// Director, AreaMin and AreaMax; an area left at zero would send the soldier to the origin. Any
// layer other than kTeamA is named and tagged as red.
GameObject* BuildSoldier(Transform* parent, int layer, const Color& colour,
                         const std::shared_ptr<Material>& skin,
                         const std::shared_ptr<Material>& metal, Vector3 position, float yaw) {
    GameObject* root =
        GameObject::Create(layer == Layers::kTeamA ? "BlueSoldier" : "RedSoldier", parent);
    root->SetLayer(layer);
    root->tag = layer == Layers::kTeamA ? "TeamA" : "TeamB";
    root->transform()->SetPosition(position);
    root->transform()->SetEulerAngles(Vector3(0, yaw, 0));
    // Each soldier gets its own uniform material, while skin and metal are shared by both armies.
    auto uniform = Material::Create(colour, "Uniform");
    // Everything visible hangs under Body, so the sway carries the gun and the muzzle along with
    // the torso.
    GameObject* body = GameObject::Create("Body", root->transform());
    body->SetLayer(layer);
    Part(body->transform(), "Torso", PrimitiveType::Capsule, uniform, {0, 1.0f, 0},
         {0.7f, 0.5f, 0.5f});
    Part(body->transform(), "Head", PrimitiveType::Sphere, skin, {0, 1.75f, 0},
         {0.42f, 0.42f, 0.42f});
    Part(body->transform(), "Cap", PrimitiveType::Cylinder, uniform, {0, 1.98f, 0},
         {0.46f, 0.06f, 0.46f});
    Part(body->transform(), "LegL", PrimitiveType::Cube, uniform, {-0.17f, 0.3f, 0},
         {0.22f, 0.6f, 0.25f});
    Part(body->transform(), "LegR", PrimitiveType::Cube, uniform, {0.17f, 0.3f, 0},
         {0.22f, 0.6f, 0.25f});
    Part(body->transform(), "Gun", PrimitiveType::Cube, metal, {0.32f, 1.05f, 0.45f},
         {0.1f, 0.12f, 0.8f});
    GameObject* muzzle = GameObject::Create("Muzzle", body->transform());
    // Just ahead of the gun: centred at z 0.45 and 0.8 long, it ends at 0.85.
    muzzle->transform()->SetLocalPosition({0.32f, 1.05f, 0.9f});
    auto* flash = muzzle->AddComponent<ParticleSystem>();
    // The flash waits for DemoSoldier to call Play instead of going off when the soldier appears.
    flash->playOnEnable = false;
    flash->burstCount = 12;
    flash->lifetime = 0.18f;
    flash->speed = 4.0f;
    flash->spreadAngle = 25.0f;
    flash->gravity = 0.0f;
    flash->startSize = 0.35f;
    flash->endSize = 0.05f;
    flash->startColor = Color{1.0f, 0.85f, 0.3f, 1.0f};
    flash->endColor = Color{1.0f, 0.4f, 0.1f, 0.0f};
    flash->additive = true;
    auto* agent = root->AddComponent<NavMeshAgent>();
    agent->SetSpeed(1.6f);
    agent->SetRadius(0.4f);
    auto* s = root->AddComponent<DemoSoldier>();
    s->Agent = agent;
    s->Flash = flash;
    // Posts are 2.4 apart in x, so neighbours sway 2.4 radians out of step.
    s->Phase = position.x;
    // The first shot falls between 0.5 and 3 on the game clock, at random, so the armies do not
    // fire as one.
    s->NextShot = 0.5f + Random::Range(0.0f, 2.5f);
    return root;
}

// The RectTransform is added here, so callers can fetch it with GetComponent and use it unchecked.
// The canvas itself passes a null parent.
GameObject* UiObject(const char* name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(Layers::kUI);
    go->AddComponent<RectTransform>();
    return go;
}

}  // namespace

// The click is counted even when the label is gone; only the text is skipped.
void DemoDirector::OnClick() {
    ++Clicks;
    if (Label)
        Label->text = "Skirmish demo - button pressed " + std::to_string(Clicks) +
                      (Clicks == 1 ? " time" : " times");
}

// Blue is taken as half of Soldiers, which holds because both armies are built with
// kSoldiersPerTeam: 12 gives 6 and 6. Walked is cut to a whole number, so 41.9 prints as 41.
std::string DemoDirector::Summary() const {
    return "Demo scene: " + std::to_string(Soldiers) + " soldiers (" +
           std::to_string(Soldiers / 2) + " blue, " + std::to_string(Soldiers - Soldiers / 2) +
           " red) on " + std::to_string(Cells) + " grid cells, " +
           (Walking ? "walking on the navigation mesh (" +
                          std::to_string(static_cast<int>(Walked)) + " units in all)"
                    : std::string("standing (no navigation mesh)")) +
           "; " + std::to_string(Bursts) + " muzzle flashes; button pressed " +
           std::to_string(Clicks) + (Clicks == 1 ? " time." : " times.");
}

Vector2 DemoButtonScreenPoint() {
    return kButtonCentre;
}

namespace {

// The camera, the sun and the walkable grass the soldiers stand on.
void BuildDemoField(DemoDirector& director) {
    RenderSettings::ambientLight = Color{0.45f, 0.47f, 0.55f, 1.0f};

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform()->SetPosition({0.0f, 15.0f, -21.0f});
    camObj->transform()->LookAt(Vector3(0.0f, 0.0f, 1.0f));
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 50.0f;
    cam->backgroundColor = Color{0.55f, 0.72f, 0.92f, 1.0f};

    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<Light>();

    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(Layers::kGround);
    // Six times the 10 x 10 plane is 60 x 60 units, reaching 30 from the centre, well past the
    // last row at 12.
    ground->transform()->SetLocalScale({6.0f, 1.0f, 6.0f});
    ground->AddComponent<MeshFilter>(PrimitiveType::Plane);
    auto* groundRenderer = ground->AddComponent<MeshRenderer>(
        Material::Create(Color{0.42f, 0.55f, 0.33f, 1.0f}, "Grass"));
    groundRenderer->castShadows = false;
    auto* walkable = ground->AddComponent<NavMeshSource>();
    walkable->useBox = true;
    // Half the 0.1 thickness below zero, which puts the top of the box at y = 0, level with the
    // plane.
    walkable->boxCenter = {0.0f, -0.05f, 0.0f};
    walkable->boxSize = {10.0f, 0.1f, 10.0f};  // the plane's 10 x 10, scaled with it
    // Baked before any agent exists; soldiers walk when it bakes, else they stand (the bake logs
    // why).
    director.Walking = NavMesh::Current().Bake();
}

// Two grids, team A's toward the camera (-z), team B's beyond the centre line.
void BuildDemoGrids(DemoDirector& director) {
    const auto m1 = Material::Create(Color{0.80f, 0.80f, 0.74f, 1.0f}, "CellLight");
    const auto m2 = Material::Create(Color{0.55f, 0.57f, 0.52f, 1.0f}, "CellDark");
    for (int team = 0; team < 2; ++team) {
        GameObject* grid = GameObject::Create(team == 0 ? "GridA" : "GridB");
        grid->tag = team == 0 ? "TeamA" : "TeamB";
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                // Centres the columns on x = 0: (c - 3.5) * 2 runs from -7 to 7.
                const float x = (c - (kColumns - 1) * 0.5f) * kCell;
                // Rows count outward from the centre line at 6, 8, 10 and 12, negated for team A,
                // so the grids mirror each other.
                const float z = (team == 0 ? -1.0f : 1.0f) * (kGridGap + r * kCell);
                // Scaling to 0.94 of the pitch leaves a gap of 0.12 between cells. Neighbours
                // differ by one in r + c, which makes the two materials alternate.
                GameObject* cell =
                    Part(grid->transform(), "Cell", PrimitiveType::Cube, (r + c) % 2 == 1 ? m1 : m2,
                         {x, 0.03f, z}, {kCell * 0.94f, 0.06f, kCell * 0.94f});
                cell->tag = grid->tag;
                cell->GetComponent<MeshRenderer>()->castShadows = false;
                ++director.Cells;
            }
    }
}

// Both armies on their grids, each soldier kept to its own grid, with its side's name over it.
void BuildDemoArmies(DemoDirector& director) {
    const auto skin = Material::Create(Color{0.87f, 0.70f, 0.56f, 1.0f}, "Skin");
    const auto metal = Material::Create(Color{0.22f, 0.22f, 0.25f, 1.0f}, "Metal");
    for (int team = 0; team < 2; ++team) {
        GameObject* army = GameObject::Create(team == 0 ? "TeamA" : "TeamB");
        for (int i = 0; i < kSoldiersPerTeam; ++i) {
            // Spreads the six evenly around x = 0, 2.4 apart: i = 0 gives -6 and i = 5 gives 6.
            const float x = (i * 2 - (kSoldiersPerTeam - 1)) * kCell * 0.5f * 1.2f;
            // Odd soldiers stand one row further back, at 8 instead of 6.
            const float z = (team == 0 ? -1.0f : 1.0f) * (kGridGap + kCell * (i % 2));
            // The height of 0.06 is the top of the cells, and the yaw of 180 turns team B to face
            // team A.
            GameObject* s = BuildSoldier(
                army->transform(), team == 0 ? Layers::kTeamA : Layers::kTeamB,
                team == 0 ? kTeamA : kTeamB, skin, metal, {x, 0.06f, z}, team == 0 ? 0.0f : 180.0f);
            auto* soldier = s->GetComponent<DemoSoldier>();
            soldier->Director = &director;
            // The walking area ends at the centres of the outermost cells: 8 - 1 = 7 to either
            // side, and 6 to 12 in depth.
            const float halfW = kColumns * kCell * 0.5f - kCell * 0.5f;
            const float nearZ = kGridGap, farZ = kGridGap + (kRows - 1) * kCell;
            // Negating the depths for team A also swaps near and far, so the minimum stays the
            // smaller one: -12 to -6.
            soldier->AreaMin = Vector3(-halfW, 0.0f, team == 0 ? -farZ : nearZ);
            soldier->AreaMax = Vector3(halfW, 0.0f, team == 0 ? -nearZ : farZ);
            ++director.Soldiers;
        }
        GameObject* name = GameObject::Create(team == 0 ? "NameA" : "NameB", army->transform());
        // Over the centre line for the near army (clear of the button), behind the far one.
        name->transform()->SetPosition({0.0f, 3.5f, team == 0 ? -3.0f : kGridGap + kCell * 4.5f});
        auto* text = name->AddComponent<TextMesh>();
        text->text = team == 0 ? "US Police" : "Mob";
        text->characterSize = 1.2f;
        text->color = team == 0 ? kTeamA : kTeamB;
    }
}

// Screen canvas: a label at the top, a button at the bottom that counts its clicks.
void BuildDemoCanvas(DemoDirector& director) {
    GameObject* canvasObj = UiObject("Canvas", nullptr);
    canvasObj->AddComponent<Canvas>();
    GameObject* labelObj = UiObject("Label", canvasObj->transform());
    auto* labelRect = labelObj->GetComponent<RectTransform>();
    // Anchor and pivot sit at the top centre, so the y of -20 below leaves 20 units above the
    // label.
    labelRect->SetAnchorsAndPivot({0.5f, 1.0f});
    labelRect->sizeDelta = {900.0f, 60.0f};
    labelRect->SetAnchoredPosition({0.0f, -20.0f});
    auto* label = labelObj->AddComponent<Text>();
    label->text = "Skirmish demo - press the button";
    label->fontSize = 32;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color{1, 1, 1, 1};
    label->raycastTarget = false;
    director.Label = label;

    GameObject* buttonObj = UiObject("Button", canvasObj->transform());
    auto* buttonRect = buttonObj->GetComponent<RectTransform>();
    buttonRect->SetAnchorsAndPivot({0.5f, 0.0f});
    buttonRect->sizeDelta = {260.0f, 70.0f};
    // The pivot is on the bottom edge, so half the height of 70 comes off: 70 - 35 = 35 puts the
    // middle at kButtonCentre.y. If the height changes, this 35 has to follow, or
    // DemoButtonScreenPoint no longer names the centre.
    buttonRect->SetAnchoredPosition({0.0f, kButtonCentre.y - 35.0f});
    auto* image = buttonObj->AddComponent<Image>();
    image->color = Color{0.16f, 0.20f, 0.30f, 0.92f};
    auto* button = buttonObj->AddComponent<Button>();
    button->targetGraphic = image;
    // The listener holds a Ref and tests it, so a click after the director is gone does nothing.
    button->onClick.AddListener([dir = Ref<DemoDirector>(&director)] {
        if (dir) dir->OnClick();
    });
    GameObject* buttonText = UiObject("Text", buttonObj->transform());
    buttonText->GetComponent<RectTransform>()->Stretch();
    auto* buttonLabel = buttonText->AddComponent<Text>();
    buttonLabel->text = "Press me";
    buttonLabel->fontSize = 30;
    buttonLabel->alignment = TextAnchor::MiddleCenter;
    // The caption covers the whole button, so it stays out of raycasts and leaves the pointer to
    // the image.
    buttonLabel->raycastTarget = false;
}

}  // namespace

DemoDirector* BuildDemoScene() {
    GameObject* root = GameObject::Create("Demo");
    auto* director = root->AddComponent<DemoDirector>();
    BuildDemoField(*director);
    BuildDemoGrids(*director);
    BuildDemoArmies(*director);
    BuildDemoCanvas(*director);
    return director;
}

void CreateDemoServices() {
    NavMesh::Current();
}

void RegisterDemoScene() {
    // A second call keeps the first registration. The lambda drops the director that the build
    // returns, so code that wants it must find it in the scene.
    if (!SceneManager::Exists(kDemoSceneName))
        SceneManager::Register(kDemoSceneName, 100, [] { BuildDemoScene(); });
}

}  // namespace game
