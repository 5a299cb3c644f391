/*
 * Builds the unit placement screen and connects its controls to the placement controller, the
 * roster and the battle manager. The controller comes first, because the counters and buttons are
 * written into its fields; the specification panel comes before the roster, which stores a pointer
 * to it; the placement buttons come after the roster panel they hide and show. Click handlers hold
 * engine::Ref handles and test them when pressed, since they can outlive what they act on. The
 * state of the sliding panel sits in one PopUpInfo record, reached by the slide buttons and the
 * controller alike.
 */
#include "content/PlacementUi.h"

#include <memory>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/battle/NPCManager.h"
#include "game/battle/PopUpInfo.h"
#include "game/placement/ActiveDeactiveObjects.h"
#include "game/placement/ArmySelection.h"
#include "game/placement/ButtonsInstantiateManager.h"
#include "game/placement/ClassContainer.h"
#include "game/placement/InstantiateButtons.h"
#include "game/placement/NPCSpawner.h"
#include "game/placement/ShowImageOnButtons.h"
#include "game/placement/ShowSpecificationOfArmyMan.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::UiFactory;
using engine::UiPlace;
using engine::Vector2;

constexpr const char* kRosterButtonTemplate = "RosterButton";
constexpr float kCardSize = 96.0f;  // canvas units, square
constexpr float kCardGap = 8.0f;
const Color kPanelColour{0.10f, 0.12f, 0.16f, 0.88f};
const Color kPoliceCard{0.20f, 0.36f, 0.78f, 1.0f};
const Color kMobCard{0.72f, 0.20f, 0.18f, 1.0f};
const Color kGold{1.0f, 0.82f, 0.25f, 1.0f};

// Lines a tab's buttons up left to right as they appear (the filler makes them on its first
// frame, and the row has no say in how many there are).
class RosterRow final : public engine::Behaviour {
public:
    void OnUpdate() override {
        const int n = transform()->childCount();
        // Only the number of children is compared, so a frame without new buttons costs one test.
        // Swapping or reordering children without changing their number does not trigger a new
        // layout.
        if (n == laidOut_) return;
        laidOut_ = n;
        for (int i = 0; i < n; ++i) {
            auto* rect =
                transform()->GetChild(i)->gameObject()->GetComponent<engine::RectTransform>();
            // A child without a RectTransform is skipped but still uses up its slot, because the
            // position comes from the child index.
            if (!rect) continue;
            // Anchor and pivot at the left middle make the x below the distance from the row's
            // left edge to the card's left edge.
            rect->SetAnchorsAndPivot({0.0f, 0.5f});
            // Cards 0, 1 and 2 start at 8, 112 and 216. Seven cards end at 728 and fit the 790
            // wide row; an eighth would reach 832.
            rect->SetAnchoredPosition(
                {kCardGap + static_cast<float>(i) * (kCardSize + kCardGap), 0});
        }
    }

private:
    // No child count equals -1, so the first update always runs the layout.
    int laidOut_ = -1;
};

engine::Text* Label(Transform* parent, const char* name, const std::string& text, int size,
                    UiPlace place, Color colour = {1, 1, 1, 1}) {
    engine::Text* t = UiFactory::CreateText(parent, name, text, size, place,
                                            engine::TextAnchor::MiddleCenter, colour);
    // Texts lie over cards and panels here, and must let the press through to the button below.
    t->raycastTarget = false;
    return t;
}

// A bare rectangle that matters for its place: the two ends of the specification slide, and team
// A's slot in the sandbox bar.
GameObject* Marker(Transform* parent, const char* name, UiPlace place) {
    return UiFactory::CreateRect(parent, name, place)->gameObject();
}

engine::Button* OpButton(Transform* parent, const char* name, const char* label, UiPlace place,
                         std::function<void()> action) {
    engine::Button* b = UiFactory::CreateButton(parent, name, label, place);
    b->onClick.AddListener(std::move(action));
    return b;
}

void BuildRosterButton(GameObject& root) {
    root.SetLayer(engine::Layers::kUI);
    auto* rect = root.AddComponent<engine::RectTransform>();
    rect->sizeDelta = {kCardSize, kCardSize};
    // The side is read when the builder runs, not when the template is registered. Without save
    // data the card takes the police colour.
    const bool mob = SaveData::Instance && SaveData::Instance->Type == TeamType::Mob;
    auto* card = root.AddComponent<engine::Image>();
    card->color = mob ? kMobCard : kPoliceCard;
    root.AddComponent<engine::Button>();
    auto* face = root.AddComponent<ShowImageOnButtons>();
    // The price first: it is the label a script reads from the button ("expect Roster_X 30").
    face->PriceTextBox = Label(root.transform(), "Price", "", 18,
                               {{0, 1}, {kCardSize - 6, 22}, {0.5f, 0.0f}}, kGold);
    // Name on top, price below, the portrait between them: no text over a face.
    face->NameTextBox =
        Label(root.transform(), "Name", "", 12, {{0, -2}, {kCardSize - 4, 18}, {0.5f, 1.0f}});
    // On the 96 unit card the portrait measures 56 by 54, which leaves a strip above for the name
    // and one below for the price. Changing kCardSize resizes it too, since both sides are derived
    // from it.
    engine::Image* portrait = UiFactory::CreateImage(root.transform(), "Portrait", {1, 1, 1, 1},
                                                     {{0, 2}, {kCardSize - 40, kCardSize - 42}});
    // The portrait covers the middle of the card, so it has to let presses reach the card's
    // button.
    portrait->raycastTarget = false;
    portrait->preserveAspect = true;
    face->img = portrait;
    engine::Ref<ShowImageOnButtons> self = face;
    root.GetComponent<engine::Button>()->onClick.AddListener([self] {
        if (self) self->Onclick();
    });
}

// The specification panel, its slide markers and the two buttons that slide it.
ShowSpecificationOfArmyMan* BuildSpecification(Transform* root, PopUpInfo& slide,
                                               std::function<PopUpInfo*()> slideOf) {
    // The panel is built in the same place as the SpecificationOut marker below, 300 units left of
    // its parent's left edge, so it starts in the slid-out position. Move the two together.
    engine::CanvasGroup* panelGroup = UiFactory::CreatePanel(
        root, "SpecificationPanel", {{-300, 40}, {260, 300}, {0.0f, 0.5f}}, kPanelColour);
    GameObject* panel = panelGroup->gameObject();
    auto* spec = panel->AddComponent<ShowSpecificationOfArmyMan>();
    // The character's name is the panel's title; its class and price under it.
    spec->characterName = Label(panel->transform(), "SpecificationTitle", "SPECIFICATION", 22,
                                {{0, -6}, {250, 30}, {0.5f, 1.0f}}, kGold);
    spec->role = Label(panel->transform(), "role", "", 16, {{0, -34}, {250, 24}, {0.5f, 1.0f}},
                       Color{0.75f, 0.8f, 0.9f, 1.0f});
    const char* captions[] = {"Price", "Health", "Damage", "Range", "Attack delay", "Speed"};
    // captions, fields and names are read with one index, so all three need the same order and the
    // same length as the loop's count of 6. The entries are addresses of the component's own
    // fields, which lets the loop assign each new label straight into it.
    engine::Ref<engine::Text>* fields[] = {&spec->price, &spec->health,     &spec->damage,
                                           &spec->range, &spec->damageRate, &spec->speed};
    const char* names[] = {"price", "health", "damage", "range", "damageRate", "speed"};
    for (int i = 0; i < 6; ++i) {
        // The six rows lie 34 units apart, from y = 72 for the price down to y = -98 for the
        // speed.
        const float y = 72.0f - static_cast<float>(i) * 34.0f;
        // The suffix keeps the plain name, such as "price", free for the value label that scripts
        // look up.
        Label(panel->transform(), (std::string(names[i]) + "Caption").c_str(), captions[i], 17,
              {{-55, y}, {130, 30}});
        *fields[i] = Label(panel->transform(), names[i], "-", 19, {{75, y}, {110, 30}});
    }
    slide.MovingPanel = panel;
    slide.Out = Marker(root, "SpecificationOut", {{-300, 40}, {10, 10}, {0.0f, 0.5f}});
    slide.In = Marker(root, "SpecificationIn", {{10, 40}, {10, 10}, {0.0f, 0.5f}});
    panel->SetActive(false);

    // The pair of slide buttons: one shows while the panel is in, the other while it is out.
    engine::Button* hide =
        OpButton(root, "HideSpecification", "<", {{280, 40}, {36, 60}, {0.0f, 0.5f}}, {});
    engine::Button* show =
        OpButton(root, "ShowSpecification", ">", {{10, 40}, {36, 60}, {0.0f, 0.5f}}, {});
    // The names follow the panel's state: InButton is the one on view while the panel is in, so it
    // is the button that sends it out.
    slide.InButton = hide->gameObject();
    slide.OutButton = show->gameObject();
    engine::Ref<GameObject> hideObj = hide->gameObject(), showObj = show->gameObject();
    engine::Ref<GameObject> panelRef = panel;
    // The handlers are attached only now because each one switches both buttons, so both must
    // exist first. slideOf is asked at the time of the press; if it returns null, the buttons
    // still swap but nothing slides.
    hide->onClick.AddListener([slideOf, hideObj, showObj] {
        if (PopUpInfo* s = slideOf()) s->MoveOut();
        if (hideObj) hideObj->SetActive(false);
        if (showObj) showObj->SetActive(true);
    });
    show->onClick.AddListener([slideOf, hideObj, showObj, panelRef] {
        // The panel is built inactive, so it has to be switched on before MoveIn is asked to bring
        // it into view.
        if (panelRef) panelRef->SetActive(true);
        if (PopUpInfo* s = slideOf()) s->MoveIn();
        if (showObj) showObj->SetActive(false);
        if (hideObj) hideObj->SetActive(true);
    });
    // Both buttons start hidden, like the panel. Their references in slide let other code switch
    // them on.
    hide->gameObject()->SetActive(false);
    show->gameObject()->SetActive(false);
    return spec;
}

// The class tabs with their rows of character buttons, and the filler that makes the buttons.
ButtonsInstantiateManager* BuildRoster(Transform* root, ShowSpecificationOfArmyMan* spec,
                                       GameObject*& rosterPanel) {
    engine::CanvasGroup* group =
        UiFactory::CreatePanel(root, "Roster", {{10, 10}, {800, 160}, {0.0f, 0.0f}}, kPanelColour);
    // Handed back through the reference parameter because BuildPlacementButtons needs this object
    // to hide and show the roster.
    rosterPanel = group->gameObject();
    Transform* panel = rosterPanel->transform();
    auto* selection = rosterPanel->AddComponent<ArmySelection>();
    rosterPanel->AddComponent<ClassContainer>()->specification = spec;
    auto* filler = rosterPanel->AddComponent<ButtonsInstantiateManager>();
    filler->specification = spec;

    GameObject* lockedMarker =
        UiFactory::CreatePanel(panel, "LockedMarker", {{0, 10}, {200, 36}, {0.5f, 1.0f}},
                               {0.05f, 0.05f, 0.05f, 0.9f})
            ->gameObject();
    Label(lockedMarker->transform(), "LockedMarkerText", "LOCKED", 22, {{0, 0}, {200, 36}}, kGold);
    lockedMarker->SetActive(false);
    filler->Locked = lockedMarker;

    // The template must be registered before this lookup, which is why BuildPlacementUi calls
    // RegisterPlacementUiTemplates first. One lookup serves all the rows.
    const engine::Template buttonTemplate = engine::Templates::Find(kRosterButtonTemplate);
    engine::Image* highlight = nullptr;
    float x = 8.0f;
    bool first = true;
    for (const CharacterTypes type : kAllCharacterTypes) {
        GameObject* row =
            UiFactory::CreateRect(panel, std::string("Row_") + CharacterTypeName(type),
                                  {{0, 8}, {790, kCardSize + 8}, {0.5f, 0.0f}})
                ->gameObject();
        auto* buttons = row->AddComponent<InstantiateButtons>();
        buttons->type = type;
        buttons->ButtonTemplate = buttonTemplate;
        row->AddComponent<RosterRow>();
        // AllPanels and armyClass are filled in the same pass, so both follow the order of
        // kAllCharacterTypes and the same index means the same class in each.
        filler->AllPanels.push_back(buttons);
        selection->armyClass.push_back(row);
        // All rows occupy the same place on the panel, so only the first starts active; otherwise
        // their cards would lie on top of each other.
        if (!first) row->SetActive(false);

        engine::Button* tabButton =
            UiFactory::CreateButton(panel, std::string("Tab_") + CharacterTypeName(type),
                                    CharacterTypeName(type), {{x, -6}, {104, 34}, {0.0f, 1.0f}});
        // A tab is 104 wide and the step adds a gap of 8, which puts the tabs at x = 8, 120, 232
        // and so on.
        x += 112.0f;
        engine::Ref<ArmySelection> sel = selection;
        engine::Ref<GameObject> rowRef = row;
        tabButton->onClick.AddListener([sel, rowRef] {
            if (!sel) return;
            sel->ShowClass(rowRef.Get());
            sel->SwitchHighlighted();
        });
        if (first) {
            // Only one highlight strip is made, under the first tab, to match the row left active
            // above. ArmySelection gets it through HighlightedImage.
            highlight = UiFactory::CreateImage(tabButton->transform(), "HighlightedImage", kGold,
                                               {{0, 0}, {104, 4}, {0.5f, 0.0f}});
            highlight->raycastTarget = false;
            selection->HighlightedImage = highlight->gameObject();
        }
        first = false;
    }
    return filler;
}

// The placement controller, with the level's cash and unit limit, and the holders of both armies.
NPCSpawner* BuildPlacementController(const PlacementUiDesc& desc) {
    GameObject* controller = GameObject::Create("NPCSpawner");
    auto* spawner = controller->AddComponent<NPCSpawner>();
    // The mode chosen here is read back below to set DeactivateCells: PerCell gives false, so the
    // manager keeps its cells. Switching to OnePlane here changes the manager's setting with it.
    spawner->Placing = NPCSpawner::PlacingType::PerCell;
    spawner->LevelCash = desc.LevelCash;
    spawner->LevelSpawnNumber = desc.LevelSpawnNumber;
    spawner->Mask = desc.CellMask;
    spawner->offset = desc.UnitOffset;
    spawner->sandboxNumberTeamA = desc.SandboxUnitsPerTeam;
    spawner->sandboxNumberTeamB = desc.SandboxUnitsPerTeam;
    // The battle manager hides its cells in the one-plane mode, where nothing touches them.
    if (desc.Manager)
        desc.Manager->DeactivateCells = spawner->Placing == NPCSpawner::PlacingType::OnePlane;
    // The two army holders, like the controller, are created without a parent, so they stay
    // outside the canvas hierarchy that holds the rest of the screen.
    spawner->TeamAObjects = GameObject::Create("TeamAObjects");
    spawner->TeamBObjects = GameObject::Create("TeamBObjects");
    return spawner;
}

// Team A's cash and members, top left; in sandbox mode the panel moves into the two-team bar.
void BuildArmyCounters(Transform* root, NPCSpawner& spawner) {
    GameObject* full = UiFactory::CreatePanel(root, "FullPanel",
                                              {{10, -10}, {300, 70}, {0.0f, 1.0f}}, kPanelColour)
                           ->gameObject();
    spawner.FullPanel = full;
    // In sandbox mode the money label counts what the army costs instead of the cash left.
    const bool sandbox = GameManager::Instance().Sandbox;
    // The caption is chosen once, while building; a later change of the sandbox flag does not
    // alter it.
    Label(full->transform(), "CashCaption", sandbox ? "ARMY COST" : "CASH", 16,
          {{-95, 18}, {130, 24}});
    spawner.TeamA_Price =
        Label(full->transform(), "TeamA_Price", "0", 28, {{-95, -12}, {130, 34}}, kGold);
    Label(full->transform(), "UnitsCaption", "UNITS", 16, {{70, 18}, {120, 24}});
    spawner.TeamA_Members =
        Label(full->transform(), "TeamA_Members", "0/0", 28, {{70, -12}, {130, 34}});

    GameObject* track =
        UiFactory::CreatePanel(root, "SandboxModeTeamsTrack", {{0, -10}, {1260, 80}, {0.5f, 1.0f}})
            ->gameObject();
    spawner.SandboxModeTeamsTrack = track;
    // The slot has the size of FullPanel, 300 by 70, and mirrors team B's panel at -470 against
    // 470. Each reaches 620 units from the middle, inside the track's half width of 630. Resizing
    // FullPanel means resizing this too.
    spawner.SandboxModeTeamA =
        Marker(track->transform(), "SandboxModeTeamA", {{-470, 0}, {300, 70}, {0.5f, 0.5f}});
    GameObject* teamB = UiFactory::CreatePanel(track->transform(), "TeamBPanel",
                                               {{470, 0}, {300, 70}, {0.5f, 0.5f}}, kPanelColour)
                            ->gameObject();
    Label(teamB->transform(), "TeamBCashCaption", "ENEMY COST", 16, {{-80, 18}, {130, 24}});
    spawner.TeamB_Price =
        Label(teamB->transform(), "TeamB_Price", "0", 28, {{-80, -12}, {130, 34}}, kGold);
    Label(teamB->transform(), "TeamBUnitsCaption", "ENEMY UNITS", 16, {{70, 18}, {130, 24}});
    spawner.TeamB_Members =
        Label(teamB->transform(), "TeamB_Members", "0/0", 28, {{70, -12}, {130, 34}});
    // Team B's labels are children of the track, so this one call hides them as well.
    track->SetActive(false);
    spawner.InstructionForSandBox =
        Label(root, "InstructionForSandBox", "", 26, {{0, -100}, {600, 36}, {0.5f, 1.0f}}, kGold);
}

// Roster and specification; the battle manager's pop-ups slide and grow these panels. One record
// slides the panel, the battle manager's when there is one, so every slide request (buttons,
// roster, placement) knows what is already running. Returns that record.
PopUpInfo& BuildRosterPanels(const PlacementUiDesc& desc, PlacementUi& ui,
                             GameObject*& rosterPanel) {
    // Without a manager this is the record in use. The lambda below captures the shared_ptr and
    // the two slide buttons keep copies of it, so the record, and the reference returned at the
    // end, stays valid after this function returns for as long as those handlers exist.
    auto own = std::make_shared<PopUpInfo>();
    engine::Ref<NPCManager> manager = desc.Manager;
    // Whether a manager was given is stored apart from the Ref, because a Ref that tests false
    // cannot tell "never had one" from "destroyed since". In the second case the lambda returns
    // null and not own, whose fields were never filled in.
    const bool managed = desc.Manager != nullptr;
    PopUpInfo& slide = managed ? desc.Manager->SpecificationInOut : *own;
    ui.Specification =
        BuildSpecification(desc.Parent, slide, [manager, own, managed]() -> PopUpInfo* {
            if (!managed) return own.get();
            return manager ? &manager->SpecificationInOut : nullptr;
        });
    ui.Roster = BuildRoster(desc.Parent, ui.Specification, rosterPanel);
    return slide;
}

// What a press on a locked character says.
void BuildLockedPopUp(Transform* root, NPCManager* manager) {
    GameObject* lockedPopUp =
        UiFactory::CreatePanel(root, "LockedPopUp", {{0, 60}, {520, 90}, {0.5f, 0.5f}},
                               {0.05f, 0.05f, 0.05f, 0.92f})
            ->gameObject();
    Label(lockedPopUp->transform(), "LockedPopUpText", "", 24, {{0, 0}, {500, 80}}, kGold);
    // At scale zero the pop-up has no visible size even when active, so it can grow from nothing.
    lockedPopUp->transform()->SetLocalScale(engine::Vector3(0.0f));
    lockedPopUp->SetActive(false);
    // Without a manager the pop-up is still built, but no reference to it is kept here and it
    // stays hidden. The label itself starts empty; the message is stored with the manager's
    // record.
    if (manager) {
        manager->Locked.PopUp = lockedPopUp;
        manager->Locked.Text = "Unlock this character with gems first";
    }
}

// Place/remove icon, take-back button, and the pair that hides and shows the roster. Returns the
// button that shows the roster again.
GameObject* BuildPlacementButtons(Transform* root, NPCSpawner& spawner, GameObject* rosterPanel) {
    engine::Ref<NPCSpawner> sp = &spawner;
    engine::Button* toggle =
        OpButton(root, "ToggleAdd", "+/-", {{-260, 30}, {70, 70}, {1, 0}}, [sp] {
            if (sp) sp->ToggleAdd();
        });
    // The controller gets the toggle button's own image, so it can show the current mode on it.
    spawner.AddRemoveButton = toggle->GetComponent<engine::Image>();
    OpButton(root, "RemoveAll", "CLEAR", {{-340, 30}, {110, 70}, {1, 0}}, [sp] {
        if (sp) sp->RemoveAll();
    });
    engine::Ref<GameObject> rosterRef = rosterPanel;
    // The roster panel runs from x = 10 to 810, so this button at 816 sits just to its right.
    // ShowRoster takes the corner the panel leaves free when hidden.
    engine::Button* hideRoster =
        OpButton(root, "HideRoster", "v", {{816, 130}, {40, 40}, {0, 0}}, {});
    engine::Button* showRoster =
        OpButton(root, "ShowRoster", "^", {{10, 10}, {40, 40}, {0, 0}}, {});
    engine::Ref<GameObject> hideObj = hideRoster->gameObject(), showObj = showRoster->gameObject();
    // Both buttons are children of root and not of the roster panel; inside it, ShowRoster would
    // vanish together with the panel and could not bring it back.
    hideRoster->onClick.AddListener([rosterRef, hideObj, showObj] {
        if (rosterRef) rosterRef->SetActive(false);
        if (hideObj) hideObj->SetActive(false);
        if (showObj) showObj->SetActive(true);
    });
    showRoster->onClick.AddListener([rosterRef, hideObj, showObj] {
        if (rosterRef) rosterRef->SetActive(true);
        if (showObj) showObj->SetActive(false);
        if (hideObj) hideObj->SetActive(true);
    });
    return showRoster->gameObject();
}

}  // namespace

void RegisterPlacementUiTemplates() {
    // Keeps the first registration, so building the screen again does not register the template
    // twice.
    if (engine::Templates::Exists(kRosterButtonTemplate)) return;
    engine::Templates::Register(kRosterButtonTemplate, BuildRosterButton);
}

PlacementUi BuildPlacementUi(const PlacementUiDesc& desc) {
    RegisterPlacementUiTemplates();
    PlacementUi ui;
    Transform* root = desc.Parent;
    NPCSpawner* spawner = BuildPlacementController(desc);
    ui.Spawner = spawner;
    BuildArmyCounters(root, *spawner);
    // Filled in by BuildRosterPanels, so that call has to come before BuildPlacementButtons, whose
    // handlers capture the pointer.
    GameObject* rosterPanel = nullptr;
    const PopUpInfo& slide = BuildRosterPanels(desc, ui, rosterPanel);
    BuildLockedPopUp(root, desc.Manager);
    GameObject* showRoster = BuildPlacementButtons(root, *spawner, rosterPanel);
    // Clearing the screen slides the specification panel out: the controller's pair is that
    // panel's, seen from the other side (its "in" button brings the panel back).
    spawner->InButton = slide.OutButton;
    spawner->OutButton = slide.InButton;
    // The roster starts open, so the button that reopens it starts hidden until HideRoster is
    // pressed.
    showRoster->SetActive(false);
    return ui;
}

}  // namespace game
