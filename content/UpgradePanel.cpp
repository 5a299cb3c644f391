/*
 * Builds the troop upgrade screen and two hint dialogs on a canvas and wires their buttons. The
 * panel for a single character is registered as a template, and the screen component receives that
 * template together with the grid object, column count and spacing. A separate logic component
 * holds the sounds and the dialog for too few gems. Control passes between the dialogs through
 * button handlers: a hint can open the screen, and BACK closes it and refreshes the main menu.
 */
#include "content/UpgradePanel.h"

#include <string>

#include "content/CharacterIcons.h"
#include "content/MenuWidgets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/CatalogueAssets.h"
#include "game/catalogue/GameMeta.h"
#include "game/catalogue/UnlockEpicFirst.h"
#include "game/catalogue/UpgradeCharacters.h"
#include "game/catalogue/UpgradeInfo.h"
#include "game/catalogue/UpgradeLogic.h"
#include "game/catalogue/UpgradeTroops.h"
#include "game/frontend/Tarn_MainMenu.h"
#include "game/state/SaveData.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using ui::Box;
using ui::Label;
using ui::OpButton;

// Used both to register the template and to find it again, so the two calls can't drift apart.
constexpr const char* kPanelTemplate = "UpgradeCharacterPanel";
// The grid spacing is derived from this size as well; the positions inside the panel are plain
// numbers and have to be adjusted by hand.
const engine::Vector2 kPanelSize{290.0f, 112.0f};
const Color kStatCaption{0.75f, 0.8f, 0.9f, 1.0f};

// One character's panel: icon on the left, name on top, the three stats, the buy button.
void BuildCharacterPanel(GameObject& root) {
    auto* rect = root.AddComponent<engine::RectTransform>();
    rect->sizeDelta = kPanelSize;
    // Child positions are offsets from the panel's centre. The icon, 72 wide at x = -102, spans
    // -138 to -66 and so stays inside the left edge at -145.
    rect->SetAnchorsAndPivot({0.5f, 0.5f});
    engine::Transform* p = root.transform();
    engine::UiFactory::CreateImage(p, "Background", ui::kPanel, {{0, 0}, kPanelSize})
        ->raycastTarget = false;
    // Keeps references to the parts that differ from character to character; their texts start out
    // empty.
    auto* info = root.AddComponent<UpgradeInfo>();
    engine::Image* icon =
        engine::UiFactory::CreateImage(p, "Icon", {1, 1, 1, 1}, {{-102, 0}, {72, 72}});
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    info->Icon = icon;
    info->TroopName = Label(p, "TroopName", "", 20, {{38, 36}, {200, 28}}, ui::kGold,
                            engine::TextAnchor::MiddleLeft);
    // Field points into the UpgradeInfo component, so the loop stores each new value label
    // straight into its member there.
    struct Stat {
        const char* Caption;
        const char* Name;
        float X;
        engine::Ref<engine::Text>* Field;
    };
    // The columns are 68 apart (-40, 28, 96), exactly the width of a value label, so neighbouring
    // values touch but do not overlap.
    const Stat stats[] = {{"HP", "Health", -40, &info->Health},
                          {"DMG", "Damage", 28, &info->Damage},
                          {"SPD", "Speed", 96, &info->Speed}};
    for (const Stat& s : stats) {
        Label(p, (std::string(s.Name) + "Caption").c_str(), s.Caption, 14, {{s.X, 14}, {64, 20}},
              kStatCaption);
        *s.Field = Label(p, s.Name, "", 18, {{s.X, -6}, {68, 24}});
    }
    info->Level = Label(p, "Level", "", 13, {{-102, -44}, {84, 20}}, kStatCaption);
    // No click handler is attached here and info keeps no reference to the button, so treat its
    // object name as something other code may depend on.
    engine::UiFactory::CreateButton(p, "UpgradeButton", "", {{38, -38}, {190, 34}});
}

// Makes the box with title and text only; the caller adds the hint component and the buttons. The
// text ends at y = -15 (20 - 35), and the callers' buttons, 60 high at y = -80, begin at -50.
GameObject* BuildHint(engine::Transform* canvas, const char* name, const char* title,
                      const char* text, engine::Vector2 position) {
    GameObject* hint = Box(canvas, name, position, {620, 260}, ui::kDialog, false);
    Label(hint->transform(), (std::string(name) + "Title").c_str(), title, 32, {{0, 80}, {580, 50}},
          ui::kGold);
    Label(hint->transform(), (std::string(name) + "Text").c_str(), text, 22, {{0, 20}, {580, 70}});
    return hint;
}

}  // namespace

// Returns only the upgrade panel. The hints are its siblings on the canvas, not its children, so
// they can show while the panel is hidden.
GameObject* BuildUpgradePanel(engine::Transform* canvas) {
    // The icons are drawn from the models once per process (the roster may have done it already).
    const std::vector<GameMetaData>& list = GameMeta::GetMetaList();
    // The first character's icon stands for the whole set: if it is found, nothing is drawn again.
    // The empty check has to come first, because front() on an empty list is undefined.
    if (!list.empty() && !CatalogueAssets::FindIcon(list.front().IconTeamA))
        RegisterCharacterIcons();
    // Has to come before the Find below, which looks the template up by this name.
    engine::Templates::Register(kPanelTemplate, BuildCharacterPanel);

    GameObject* panel = Box(canvas, "Upgrades", {0, 0}, {1280, 720}, {0.03f, 0.04f, 0.07f, 0.96f});
    engine::Transform* p = panel->transform();
    // The third pair is the corner that the position is measured from: {0, 1} is top left, {1, 1}
    // top right, and {0, 0} bottom left for the BACK button.
    Label(p, "UpgradesTitle", "UPGRADE YOUR TROOPS", 44, {{60, -50}, {800, 70}, {0, 1}}, ui::kGold,
          engine::TextAnchor::MiddleLeft);
    Label(p, "UpgradeGemsCaption", "GEMS", 22, {{-150, -30}, {100, 36}, {1, 1}}, ui::kGold,
          engine::TextAnchor::MiddleRight);
    engine::Text* gems = Label(p, "UpgradeGems", "0", 30, {{-40, -30}, {120, 40}, {1, 1}},
                               {1, 1, 1, 1}, engine::TextAnchor::MiddleRight);
    // Serves as an origin, not as a frame: it is only 10 by 10. With four columns 300 apart (290 +
    // 10), a row starting at x = -450 has its last panel at 450, which centres it on the screen.
    engine::CanvasGroup* grid =
        engine::UiFactory::CreatePanel(p, "UpgradeGrid", {{-450, 185}, {10, 10}});

    auto* screen = panel->AddComponent<UpgradeCharacters>();
    screen->parent = grid->gameObject();
    screen->PanelTemplate = engine::Templates::Find(kPanelTemplate);
    screen->GemsText = gems;
    screen->Columns = 4;
    screen->Spacing = {kPanelSize.x + 10.0f, kPanelSize.y + 8.0f};

    auto* logic = panel->AddComponent<UpgradeLogic>();
    screen->upgrade = logic;
    // One audio source serves both the upgrade and the max sound.
    auto* fx = GameObject::Create("UpgradeFX")->AddComponent<engine::AudioSource>();
    fx->transform()->SetParent(p, false);
    fx->playOnAwake = false;
    logic->UpgradeFX = fx;
    logic->MaxFX = fx;
    // Each clip is looked up only if it exists; otherwise the field keeps its default and the
    // screen is still built.
    if (engine::AudioClip::Exists("Upgrade"))
        logic->UpgradeFXClip = engine::AudioClip::Find("Upgrade");
    if (engine::AudioClip::Exists("Max")) logic->MaxFXClip = engine::AudioClip::Find("Max");

    // A child of the panel, so it disappears along with it when the screen is closed.
    GameObject* notEnough = Box(p, "NotEnoughGems", {0, 0}, {620, 260}, ui::kDialog);
    Label(notEnough->transform(), "NotEnoughGemsText",
          "Not enough gems for this upgrade. Win levels to earn more.", 24, {{0, 50}, {580, 80}});
    // The handlers capture a Ref and test it, so a click after the object is gone does nothing.
    OpButton(notEnough->transform(), "CloseNotEnoughGems", "OK", {{0, -60}, {200, 60}},
             [n = engine::Ref<GameObject>(notEnough)] {
                 if (n) n->SetActive(false);
             });
    logic->NotEnoughGems = notEnough;

    // Shared by BACK and by the UPGRADE button of the troops hint, which sits outside this panel.
    engine::Ref<GameObject> self = panel;
    OpButton(p, "CloseUpgrades", "BACK", {{110, 50}, {180, 56}, {0, 0}}, [self] {
        // The menu is looked up by name at the click, not captured, so the panel can be built
        // before the menu or without one.
        if (self) self->SetActive(false);
        // The menu's gem count follows what was spent here.
        if (GameObject* menu = GameObject::Find("MainMenu"))
            if (auto* m = menu->GetComponent<Tarn_MainMenu>()) m->UpdateGemsMainMenu();
    });

    // The hints, over the menu; each hides itself on its first frame unless its moment has come.
    GameObject* epic = BuildHint(canvas, "UnlockEpicFirst", "EPIC UNITS",
                                 "You have gems enough for an epic unit: see EPIC UNITS.", {0, 40});
    auto* epicHint = epic->AddComponent<UnlockEpicFirst>();
    OpButton(epic->transform(), "UnlockEpicFirstYes", "GOT IT", {{0, -80}, {220, 60}},
             [h = engine::Ref<UnlockEpicFirst>(epicHint)] {
                 if (h) h->Yes();
             });
    GameObject* troops =
        BuildHint(canvas, "UpgradeTroops", "UPGRADE YOUR TROOPS",
                  "Spend gems on upgrades: more health, damage and speed.", {0, -40});
    auto* troopsHint = troops->AddComponent<UpgradeTroops>();
    // Yes() runs before the panel is shown. LATER, in contrast, only hides the hint and never
    // calls Yes().
    OpButton(troops->transform(), "UpgradeTroopsYes", "UPGRADE", {{-130, -80}, {220, 60}},
             [h = engine::Ref<UpgradeTroops>(troopsHint), self] {
                 if (h) h->Yes();
                 if (self) self->SetActive(true);
             });
    OpButton(troops->transform(), "UpgradeTroopsLater", "LATER", {{130, -80}, {220, 60}},
             [t = engine::Ref<GameObject>(troops)] {
                 if (t) t->SetActive(false);
             });
    return panel;
}

}  // namespace game
