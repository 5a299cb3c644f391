/*
 * Lets the player place units on grid cells and take them back with the mouse, while the money and
 * member labels follow. The labels are also the store of the money: each change parses their text,
 * computes and writes it back, so they need valid text before the first placement. The number of
 * units is kept twice, in countA and countB for the limits and in the member label for display. An
 * army can be remembered by cell and placed again at a later start; it then goes through PlaceOn
 * like a click, with the same limits and prices.
 */
#include "game/placement/NPCSpawner.h"

#include <cctype>
#include <charconv>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/Template.h"
#include "engine/data/Strings.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/battle/NPCManager.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/AttributesSetter.h"
#include "game/placement/CellInfo.h"
#include "game/placement/ShowSpecificationOfArmyMan.h"
#include "game/state/Currency.h"
#include "game/state/GameManager.h"
#include "game/state/GameTutorial.h"
#include "game/units/NPCBehaviour.h"

namespace game {

namespace {

constexpr const char* kTagTeamA = "TeamA";
constexpr const char* kTagTeamB = "TeamB";

// The text counts only when from_chars uses all of it: "12a" and an empty text give nothing, and a
// number too large for int is refused through `ec`. A leading minus is accepted, a leading plus is
// not.
std::optional<int> ParseWhole(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// The behaviour may sit on a child of the object a template makes, so the object itself is
// searched first and its children after it.
NPCBehaviour* UnitOf(engine::GameObject* unit) {
    if (!unit) return nullptr;
    if (auto* b = unit->GetComponent<NPCBehaviour>()) return b;
    return unit->GetComponentInChildren<NPCBehaviour>(true);
}

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The label protocol.

std::optional<NPCSpawner::Members> NPCSpawner::ReadMembers(const std::string& text) {
    // The first two runs of digits, split by anything else; a label with leading text (or
    // without two numbers) is refused.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())))
        return std::nullopt;
    // The runs are views into `text`, so no characters are copied. "3/12" gives "3" and "12"; the
    // loop stops after the second run, so whatever follows it is ignored.
    std::string_view runs[2];
    int found = 0;
    for (size_t i = 0; i < text.size() && found < 2;) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        const size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        runs[found++] = std::string_view(text).substr(from, i - from);
    }
    if (found < 2) return std::nullopt;
    // A run holds only digits but can still be too long for an int, so both conversions are
    // checked.
    std::optional<int> placed = ParseWhole(runs[0]), limit = ParseWhole(runs[1]);
    if (!placed || !limit) return std::nullopt;
    return Members{*placed, *limit};
}

std::optional<int> NPCSpawner::ReadMoney(const std::string& text) {
    // from_chars takes no plus sign, so one is dropped first: " +50 " reads as 50.
    std::string_view s = engine::Strings::Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    return ParseWhole(s);
}

void NPCSpawner::LogOnce(const std::string& message) {
    // insert tells whether the text is new, so a fault met on every frame of a drag is logged
    // once. A message that quotes a different label text counts as a new one.
    if (logged_.insert(message).second) engine::Debug::LogError(message);
}

// Gives a result only when both labels exist and both parse, so callers never work with half a
// state. UpdateGUI relies on this when it writes through the two pointers without testing them
// again.
std::optional<NPCSpawner::LabelState> NPCSpawner::ReadLabels(engine::Text* Price,
                                                             engine::Text* TeamMembers) {
    if (!Price || !TeamMembers) {
        LogOnce("NPCSpawner on \"" + gameObject()->name +
                "\" has no money or member label set for a team; placement needs both.");
        return std::nullopt;
    }
    std::optional<int> money = ReadMoney(Price->text);
    std::optional<Members> members = ReadMembers(TeamMembers->text);
    if (!money) {
        LogOnce("Money label \"" + Price->gameObject()->name + "\" reads " + Quoted(Price->text) +
                ", not a whole number; nothing was placed or removed.");
        return std::nullopt;
    }
    if (!members) {
        LogOnce("Member label \"" + TeamMembers->gameObject()->name + "\" reads " +
                Quoted(TeamMembers->text) +
                ", not \"placed/limit\"; nothing was placed or removed.");
        return std::nullopt;
    }
    return LabelState{*money, *members};
}

// The tables hold level 1 at index 0, so level 3 reads index 2. A level outside the table gives
// nothing, and the callers then stop instead of working with a made-up number.
std::optional<int> NPCSpawner::LevelValue(const std::vector<int>& table, const char* tableName) {
    const int level = GameManager::Instance().CurrentLevel;
    if (level < 1 || level > static_cast<int>(table.size())) {
        LogOnce(std::string("NPCSpawner has no ") + tableName + " entry for level " +
                std::to_string(level) + " (it lists " + std::to_string(table.size()) +
                " levels); add one to the level data.");
        return std::nullopt;
    }
    return table[static_cast<size_t>(level - 1)];
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

void NPCSpawner::OnCreate() {
    // A spawner created later does not replace the one already registered.
    if (!instance_) instance_ = this;
}

void NPCSpawner::OnStart() {
    // Started before the branches below, so that a remembered army returns in the sandbox and in
    // normal levels alike. The routine waits one frame, and by then the labels it spends from have
    // been filled by the rest of this method.
    StartRoutine(PlaceRememberedArmyLater());
    if (GameManager::Instance().Sandbox) {
        if (SandboxModeTeamsTrack) SandboxModeTeamsTrack->SetActive(true);
        if (FullPanel && SandboxModeTeamA) {
            FullPanel->transform()->SetParent(SandboxModeTeamA->transform(), true);
            // The zero position is relative to the new parent, so it is set after the panel has
            // been moved under it.
            FullPanel->transform()->SetLocalPosition(engine::Vector3(0.0f));
        }
        if (InstructionForSandBox) InstructionForSandBox->text = kSandboxInstruction;
        UpdateGUI(TeamA_Price.Get(), TeamA_Members.Get(), Team::TeamA);
        UpdateGUI(TeamB_Price.Get(), TeamB_Members.Get(), Team::TeamB);
        return;
    }
    // In a normal level the player buys units for team A only, so the labels of team B have
    // nothing to show.
    if (TeamB_Price) TeamB_Price->gameObject()->SetActive(false);
    if (TeamB_Members) TeamB_Members->gameObject()->SetActive(false);
    // Both tables are read before the check, so a level missing from both gets both messages in
    // one run.
    std::optional<int> cash = LevelValue(LevelCash, "LevelCash");
    std::optional<int> limit = LevelValue(LevelSpawnNumber, "LevelSpawnNumber");
    if (!cash || !limit) return;
    UpdateGUI(TeamA_Price.Get(), TeamA_Members.Get(), *cash, *limit);
}

void NPCSpawner::OnUpdate() {
    if (GameManager::Instance().BattleStarted || !UsingUI) return;

    engine::Camera* camera = engine::Camera::main();
    engine::RaycastHit hit;
    bool hasHit = false;
    // The interface owns the pointer wherever it is over a widget: the cell behind stays as it is.
    const bool overInterface = engine::EventSystem::IsPointerOverGameObject();
    // Over a widget or without a camera `hasHit` stays false: presses and drags then do nothing,
    // while a release is still handled below.
    if (camera && !overInterface) {
        const engine::Ray ray = camera->ScreenPointToRay(engine::Input::mousePosition());
        hasHit = engine::Physics::Raycast(ray, engine::Physics::kMaxRayDistance, Mask, hit);
    }

    // The cell under the press picks the mode: an occupied one starts removal, an empty one starts
    // placing. The following frames only carry the mode on, so one drag can fill or clear several
    // cells, and a drag begun on an empty cell never removes a unit.
    if (engine::Input::GetMouseButtonDown(0) && hasHit) {
        if (CellInfo* cell = hit.HitObject->GetComponent<CellInfo>()) {
            if (cell->IsOccupied) {
                removal = true;
            } else {
                engine::Debug::Log(std::string("Placeing  ") + BoolText(placing));
                engine::Debug::Log(std::string("Removal   ") + BoolText(removal));
                placing = true;
                engine::Debug::Log(std::string("Placeing1  ") + BoolText(placing));
            }
        }
    }
    // Tested before the `hasHit` return, so letting go of the button outside the grid ends the
    // drag too.
    if (engine::Input::GetMouseButtonUp(0)) {
        placing = false;
        removal = false;
        return;
    }
    if (!hasHit) return;
    if (placing) OnCellPlacing(hit);
    if (removal) OnCellRemoval(hit);
}

// ---------------------------------------------------------------------------------------------
// Placing and removing.

void NPCSpawner::OnCellPlacing(const engine::RaycastHit& hit) {
    engine::GameObject* cellObj = hit.HitObject;
    if (!cellObj) return;
    CellInfo* cell = cellObj->GetComponent<CellInfo>();
    // During a drag the pointer rests on a cell for many frames; once the cell is occupied, the
    // later frames end here and pay for nothing more.
    if (!cell || cell->IsOccupied) return;
    const int layer = cellObj->layer();
    const bool notUi = layer != engine::Layers::kUI;
    // The tag names the side. The layer tests turn away objects that carry the tag but lie on that
    // team's own layer or on the interface layer.
    const bool playerCell =
        cellObj->CompareTag(kTagTeamA) && layer != engine::Layers::kTeamA && notUi;
    const bool enemyCell =
        cellObj->CompareTag(kTagTeamB) && layer != engine::Layers::kTeamB && notUi;
    GameManager& gm = GameManager::Instance();
    if (!gm.Template_to_Instantiate) return;
    // The player's side takes units in every mode, the enemy side only in the sandbox, because in
    // a normal level the enemy army comes from the level's layout.
    if (playerCell) {
        ClearScreen();
        PlaceOn(cellObj, NPCTeams::TeamA);
    } else if (enemyCell && gm.Sandbox) {
        ClearScreen();
        PlaceOn(cellObj, NPCTeams::TeamB);
    }
}

// Works in three stages: the checks that may refuse, the making of the unit, and then its records
// on the cell, in the count, on the labels and in its stats. Nothing is recorded until Instantiate
// has given a unit, so each earlier return leaves the cell free. The caller must pass a free cell
// with a CellInfo, since it is used below without a test.
void NPCSpawner::PlaceOn(engine::GameObject* cellObj, NPCTeams team) {
    GameManager& gm = GameManager::Instance();
    const bool teamA = team == NPCTeams::TeamA;
    if (!gm.MetaOfPlayer) {
        LogOnce(
            "A character template is chosen but not its catalogue entry; choose the character "
            "in the roster again.");
        return;
    }
    engine::Text* price = teamA ? TeamA_Price.Get() : TeamB_Price.Get();
    engine::Text* members = teamA ? TeamA_Members.Get() : TeamB_Members.Get();

    // Gates: a refusal changes nothing and shows nothing.
    if (gm.Sandbox) {
        // The counts decide here, not the member label. The test runs before the new unit is
        // counted: with a limit of 5 the fifth unit passes at 4 and the sixth is refused at 5.
        if ((teamA ? countA : countB) >= (teamA ? sandboxNumberTeamA : sandboxNumberTeamB)) return;
    } else {
        std::optional<int> limit = LevelValue(LevelSpawnNumber, "LevelSpawnNumber");
        if (!limit || countA >= *limit) return;
    }
    // The labels are read before anything is made, so a label fault never leaves a unit behind.
    std::optional<LabelState> labels = ReadLabels(price, members);
    if (!labels) return;
    // The cash must cover the price and be at least 1: 50 coins buy a unit priced 50, but 0 coins
    // do not even buy one priced 0. The sandbox skips this, as its money label is a running total
    // and not a purse.
    if (!gm.Sandbox && (labels->Money < 1 || labels->Money < gm.PriceOfObjectToInstantiate)) return;

    // In the sandbox one roster choice serves both sides, so the template is picked by the team of
    // the cell; a normal level uses the template already chosen.
    const engine::Template& recipe = !gm.Sandbox ? gm.Template_to_Instantiate
                                     : teamA     ? gm.MetaOfPlayer->TemplateTeamA
                                                 : gm.MetaOfPlayer->TemplateTeamB;
    if (!recipe) {
        LogOnce("Character \"" + gm.MetaOfPlayer->CharacterName + "\" has no template for team " +
                (teamA ? "A" : "B") + "; nothing was placed.");
        return;
    }
    engine::GameObject* unit =
        engine::Instantiate(recipe, cellObj->transform()->position() + offset,
                            engine::Quat::Euler(0.0f, kPlacedYaw, 0.0f), nullptr, gm.UpgradeId);
    if (!unit) return;
    Character = unit;
    if (NPCBehaviour* behaviour = UnitOf(unit)) behaviour->Team = team;
    CellInfo* cell = cellObj->GetComponent<CellInfo>();
    cell->IsOccupied = true;
    cell->SpawnObj = unit;
    engine::GameObject* parent = teamA ? TeamAObjects.Get() : TeamBObjects.Get();
    if (parent) unit->transform()->SetParent(parent->transform(), true);
    (teamA ? countA : countB) += 1;
    // Increment and Decrement name the direction of the money label, not that of the unit count,
    // which is why placing uses a different one in each mode.
    UpdateGUI(price, members, *gm.MetaOfPlayer,
              gm.Sandbox ? UpdateGUIType::Increment : UpdateGUIType::Decrement, gm.Sandbox);
    AssignCharacterProperties(unit, team);
    // Reported only after the unit stands on its cell, so a refused placement does not count as
    // the tutorial's step.
    GameTutorial::Report(TutorialAction::PlaceUnit);
}

void NPCSpawner::OnCellRemoval(const engine::RaycastHit& hit) {
    engine::GameObject* cellObj = hit.HitObject;
    if (!cellObj) return;
    // Cells of team B react only in the sandbox, so a normal level's enemy side cannot be taken
    // apart by clicks.
    if (cellObj->CompareTag(kTagTeamA))
        TakeBack(cellObj, NPCTeams::TeamA);
    else if (GameManager::Instance().Sandbox && cellObj->CompareTag(kTagTeamB))
        TakeBack(cellObj, NPCTeams::TeamB);
}

// Frees a cell and refunds its unit. False means that the unit stays on its cell and that count
// and labels are unchanged; a cell with nothing to take back gives true.
bool NPCSpawner::TakeBack(engine::GameObject* cellObj, NPCTeams team) {
    CellInfo* cell = cellObj->GetComponent<CellInfo>();
    if (!cell || !cell->SpawnObj) return true;
    NPCBehaviour* unit = UnitOf(cell->SpawnObj.Get());
    if (!unit) {
        LogOnce("The unit on a cell of \"" + cellObj->name +
                "\" has no NPCBehaviour; it cannot be taken back.");
        return false;
    }
    // The refund is the removed unit's own price, whatever is chosen in the roster now.
    std::shared_ptr<CharacterMeta> meta =
        GameMeta::GetCharacterMeta(unit->CharacterId, unit->UpgradeId);
    if (!meta) {
        LogOnce("Unit \"" + unit->gameObject()->name + "\" names character " +
                std::to_string(unit->CharacterId) + " at upgrade " +
                std::to_string(unit->UpgradeId) +
                ", which the catalogue does not hold; it cannot be refunded.");
        return false;
    }
    const bool teamA = team == NPCTeams::TeamA;
    const bool sandbox = GameManager::Instance().Sandbox;
    // The labels go first because this is the last step that can fail. Once they are written, the
    // count, the unit and the cell follow without another way out, so a refund and its removal
    // happen together.
    if (!UpdateGUI(teamA ? TeamA_Price.Get() : TeamB_Price.Get(),
                   teamA ? TeamA_Members.Get() : TeamB_Members.Get(), *meta,
                   sandbox ? UpdateGUIType::Decrement : UpdateGUIType::Increment, sandbox))
        return false;
    (teamA ? countA : countB) -= 1;
    unit->RemoveNPC();
    cell->IsOccupied = false;
    cell->SpawnObj.Reset();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Labels.

void NPCSpawner::UpdateGUI(engine::Text* Price, engine::Text* TeamMembers, Team team) {
    // Starting state of a sandbox team: an army without units has a total price of 0.
    const int size = team == Team::TeamA ? sandboxNumberTeamA : sandboxNumberTeamB;
    if (Price) Price->text = "0";
    // The "placed/limit" shape is more than display: ReadMembers parses this text at the next
    // change, and the limit written back then comes from here.
    if (TeamMembers) TeamMembers->text = "0/" + std::to_string(size);
}

void NPCSpawner::UpdateGUI(engine::Text* Price, engine::Text* TeamMembers, int totalAmount,
                           int totalTeam) {
    // Starting state of a normal level: 400 coins and a limit of 5 show as "400" and "0/5".
    if (Price) Price->text = std::to_string(totalAmount);
    if (TeamMembers) TeamMembers->text = "0/" + std::to_string(totalTeam);
}

bool NPCSpawner::UpdateGUI(engine::Text* Price, engine::Text* TeamMembers,
                           const CharacterMeta& MetaOfPlayer, UpdateGUIType GUIType,
                           bool SandboxMode) {
    // Nothing is written unless both labels could be read, so a false return leaves both texts as
    // they were.
    std::optional<LabelState> labels = ReadLabels(Price, TeamMembers);
    if (!labels) return false;
    const int price = MetaOfPlayer.CharacterAttributes->CoinsPrice;
    const bool up = GUIType == UpdateGUIType::Increment;
    // Normal level: the money label is the cash left (placing costs, removing refunds). Sandbox:
    // it is the army's total price (placing adds, removing subtracts).
    const int money = AddCurrency(labels->Money, up ? price : -price);
    // Placing is Increment in the sandbox and Decrement in a normal level, so `up` equals
    // SandboxMode exactly when a unit is added. In a normal level with "400" and "1/5", placing a
    // unit priced 100 has both false and gives "300" and "2/5"; taking it back has `up` true and
    // gives "400" and "1/5".
    const int placed = labels->Count.Placed + ((up == SandboxMode) ? 1 : -1);
    Price->text = std::to_string(money);
    TeamMembers->text = std::to_string(placed) + "/" + std::to_string(labels->Count.Limit);
    return true;
}

// The name, stats and ids come from the current roster choice and not from the unit, so this must
// run while that choice still describes the unit just made. PlaceRememberedArmy therefore chooses
// again before each unit.
void NPCSpawner::AssignCharacterProperties(engine::GameObject* unit, NPCTeams TeamFunc) {
    GameManager& gm = GameManager::Instance();
    if (!unit || !gm.MetaOfPlayer) return;
    const CharacterMeta& meta = *gm.MetaOfPlayer;
    unit->name = meta.CharacterName;
    auto* setter = unit->GetComponent<AttributesSetter>();
    if (!setter) {
        // Every unit template should carry one; without it the unit would fight with the
        // template's numbers instead of what the player paid for, so it gets one here.
        if (logged_.insert("no setter " + meta.CharacterName).second)
            engine::Debug::LogWarning(
                "Template of \"" + meta.CharacterName +
                "\" has no AttributesSetter; placement adds one to each unit.");
        setter = unit->AddComponent<AttributesSetter>();
    }
    const CharacterAttribute& a = *meta.CharacterAttributes;
    setter->att.Health = a.Health;
    setter->att.AttackRange = a.AttackRange;
    setter->att.AttackDelay = a.AttackDelay;
    setter->att.Damage = a.Damage;
    setter->characterID = gm.characterId;
    setter->Team = TeamFunc;
    setter->upgradeID = gm.UpgradeId;
    setter->att.MoveTorque = a.Speed;
    // Called last, so that it finds the stats, the ids and the team already filled in.
    setter->OverwriteAttributes();
}

// ---------------------------------------------------------------------------------------------
// Buttons of the placement screen.

void NPCSpawner::ClearScreen() {
    // The panels belong to the battle manager; without one, only this component's own two buttons
    // are switched.
    if (NPCManager* manager = NPCManager::Instance()) {
        manager->info.MoveOut();
        manager->SpecificationInOut.MoveOut();
        if (manager->SpecificationInOut.InButton)
            manager->SpecificationInOut.InButton->SetActive(false);
        if (manager->SpecificationInOut.OutButton)
            manager->SpecificationInOut.OutButton->SetActive(true);
    }
    // This pair is set the opposite way to the manager's pair above: here the In button appears
    // and the Out button goes.
    if (InButton) InButton->SetActive(true);
    if (OutButton) OutButton->SetActive(false);
}

// Takes back each team in two passes: the first walks the registry, refunding and removing units,
// the second walks the grid and frees the cells. `removed` links the two: a cell may still refer
// to a unit the first pass has dealt with, and the set keeps that unit from being refunded twice.
void NPCSpawner::RemoveAll() {
    NPCManager* manager = NPCManager::Instance();
    if (!manager) return;
    const bool sandbox = GameManager::Instance().Sandbox;
    std::unordered_set<const engine::GameObject*> removed;
    auto takeBackTeam = [&](NPCTeams team) {
        const bool teamA = team == NPCTeams::TeamA;
        std::vector<NPCs>& registry = teamA ? manager->TeamA_NPC : manager->TeamB_NPC;
        // From the end: each removal shrinks the registry.
        for (size_t i = registry.size(); i-- > 0;) {
            // The walk steps down by one each round; this covers a removal that shortened the
            // registry by more than one entry, which could leave `i` past the end.
            if (i >= registry.size()) continue;
            NPCBehaviour* unit = registry[i].AI.Get();
            if (!unit) continue;
            std::shared_ptr<CharacterMeta> meta =
                GameMeta::GetCharacterMeta(unit->CharacterId, unit->UpgradeId);
            if (!meta) {
                LogOnce("Unit \"" + unit->gameObject()->name + "\" names character " +
                        std::to_string(unit->CharacterId) + " at upgrade " +
                        std::to_string(unit->UpgradeId) +
                        ", which the catalogue does not hold; taking back the army stopped.");
                return false;
            }
            if (!UpdateGUI(teamA ? TeamA_Price.Get() : TeamB_Price.Get(),
                           teamA ? TeamA_Members.Get() : TeamB_Members.Get(), *meta,
                           sandbox ? UpdateGUIType::Decrement : UpdateGUIType::Increment, sandbox))
                return false;
            (teamA ? countA : countB) = 0;
            // Noted before RemoveNPC, while the unit can still be asked for its object.
            removed.insert(unit->gameObject());
            unit->RemoveNPC();
        }
        return true;
    };
    // Cells are cleared only for a team whose walk ran through, so a fault leaves every remaining
    // unit on its cell, still refundable.
    if (takeBackTeam(NPCTeams::TeamA)) {
        ClearCells(manager->GridA.Get(), NPCTeams::TeamA, removed);
        // ClearCells may take back late units through TakeBack, which lowers the count below the 0
        // already set during the walk, so it is set to 0 once more.
        countA = 0;
    }
    // In a normal level the test stops at `sandbox`, so the walk over team B does not even start
    // and the level's enemy army stays.
    if (sandbox && takeBackTeam(NPCTeams::TeamB)) {
        ClearCells(manager->GridB.Get(), NPCTeams::TeamB, removed);
        countB = 0;
    }
}

void NPCSpawner::RememberArmy() {
    GameManager& gm = GameManager::Instance();
    NPCManager* manager = NPCManager::Instance();
    if (!manager) return;
    // The old list is dropped first, so the record holds one army only. Level and mode are stored
    // with it because PlaceRememberedArmy refuses an army that belongs to another level or mode.
    gm.LastArmy.clear();
    gm.LastArmyLevel = gm.CurrentLevel;
    gm.LastArmySandbox = gm.Sandbox;
    // The second slot stays null in a normal level, so only the player's units are remembered
    // there.
    engine::GameObject* grids[] = {manager->GridA.Get(),
                                   gm.Sandbox ? manager->GridB.Get() : nullptr};
    for (int team = 0; team < 2; ++team) {
        if (!grids[team]) continue;
        int index = 0;
        for (engine::Transform* child : grids[team]->transform()->children()) {
            const CellInfo* cell = child->gameObject()->GetComponent<CellInfo>();
            engine::GameObject* unit = cell ? cell->SpawnObj.Get() : nullptr;
            if (const auto* setter = unit ? unit->GetComponent<AttributesSetter>() : nullptr)
                gm.LastArmy.push_back({team, index, setter->characterID, setter->upgradeID});
            // Counts every child, with or without a unit, because the number is used with GetChild
            // when the army is put back: units on children 0 and 3 are stored with cells 0 and 3.
            ++index;
        }
    }
}

engine::Routine NPCSpawner::PlaceRememberedArmyLater() {
    co_await engine::NextFrame();  // the battle manager makes the grids on its first activation
    PlaceRememberedArmy();
}

void NPCSpawner::PlaceRememberedArmy() {
    GameManager& gm = GameManager::Instance();
    if (!gm.PlaceLastArmy) return;
    // The request is used up before the checks, so an army refused now is not tried again at a
    // later start.
    gm.PlaceLastArmy = false;
    NPCManager* manager = NPCManager::Instance();
    if (!manager || gm.LastArmyLevel != gm.CurrentLevel || gm.LastArmySandbox != gm.Sandbox) return;
    // The loop walks a copy, so it does not depend on the stored list staying unchanged while
    // units are chosen and placed.
    const std::vector<PlacedUnit> army = gm.LastArmy;
    engine::GameObject* grids[] = {manager->GridA.Get(), manager->GridB.Get()};
    for (const PlacedUnit& u : army) {
        engine::GameObject* grid = u.Team == 0 || u.Team == 1 ? grids[u.Team] : nullptr;
        // The grid may have fewer cells than when the army was stored, so an index beyond it skips
        // that unit and the others still go on.
        if (!grid || u.Cell < 0 || u.Cell >= grid->transform()->childCount()) continue;
        engine::GameObject* cellObj = grid->transform()->GetChild(u.Cell)->gameObject();
        const CellInfo* cell = cellObj->GetComponent<CellInfo>();
        if (!cell || cell->IsOccupied) continue;
        // PlaceOn works from the choice held in GameManager, so each unit's character and upgrade
        // are chosen first. Its checks apply as for a click: in a normal level every unit is paid
        // for again, and one that the cash or limit does not allow is left out.
        if (!ShowSpecificationOfArmyMan::Choose(u.CharacterId, u.UpgradeId)) continue;
        PlaceOn(cellObj, u.Team == 0 ? NPCTeams::TeamA : NPCTeams::TeamB);
    }
    // Nothing stays chosen: the roster's next touch decides.
    gm.Template_to_Instantiate = {};
    gm.MetaOfPlayer.reset();
}

void NPCSpawner::ClearCells(engine::GameObject* grid, NPCTeams team,
                            const std::unordered_set<const engine::GameObject*>& removed) {
    if (!grid) return;
    for (engine::Transform* child : grid->transform()->children()) {
        CellInfo* cell = child->gameObject()->GetComponent<CellInfo>();
        if (!cell) continue;
        // A unit placed this very frame has not joined the registry yet (it does on its first
        // activation); it is taken back from its cell instead of being left behind unrefunded.
        if (cell->SpawnObj && !removed.contains(cell->SpawnObj.Get())) {
            // TakeBack frees the cell itself when it succeeds. When it fails the unit must stay on
            // its cell, so the clearing below is skipped in both cases.
            TakeBack(child->gameObject(), team);
            continue;
        }
        // Reached by empty cells and by cells whose unit the registry walk has already refunded.
        cell->IsOccupied = false;
        cell->SpawnObj.Reset();
    }
}

// After the switch the button carries the sprite of the opposite action: Remove while CanAdd is
// true, Place while it is false.
void NPCSpawner::ToggleAdd() {
    if (CanAdd) {
        if (AddRemoveButton) AddRemoveButton->sprite = Place;
        CanAdd = false;
    } else {
        if (AddRemoveButton) AddRemoveButton->sprite = Remove;
        CanAdd = true;
    }
}

void NPCSpawner::CheckCount() {
    if (!GameManager::Instance().Sandbox) return;
    // One flag serves both teams, so a full team on either side turns it off.
    if (countA >= sandboxNumberTeamA) CanAdd = false;
    if (countB >= sandboxNumberTeamB) CanAdd = false;
}

void NPCSpawner::ToggleUI() {
    // While this is false OnUpdate returns at once, so the grid ignores the mouse.
    UsingUI = !UsingUI;
}

}  // namespace game
