/*
 * Fills in a roster card when it starts and turns a touch on it into the choice of a unit. Both
 * steps read an epic character's unlock flag through one helper and stop when the save has no
 * entry for the card. A touch on an available unit hands its id and upgrade to the specification
 * panel, which also makes it the unit to place, then slides the panel in and tells the tutorial. A
 * touch on a locked epic leaves the earlier choice standing.
 */
#include "game/placement/ShowImageOnButtons.h"

#include "engine/core/Debug.h"
#include "game/battle/NPCManager.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/InstantiateButtons.h"
#include "game/placement/NPCSpawner.h"
#include "game/placement/ShowSpecificationOfArmyMan.h"
#include "game/state/GameTutorial.h"
#include "game/state/SaveData.h"

namespace game {

namespace {

// The saved unlock flag of epic button `x`, or nothing (logged) when the saved list is short.
std::optional<bool> EpicUnlocked(int x) {
    SaveData* save = SaveData::Instance.get();
    // The index is a position in the epic tab, not a character id: with 3 saved entries, 0 to 2
    // pass and 3 is logged. The empty result is kept apart from false so that callers can tell a
    // missing entry from a locked character.
    if (!save || x < 0 || x >= static_cast<int>(save->EpicCharacters.size())) {
        engine::Debug::LogError("Epic roster button " + std::to_string(x) +
                                " has no entry in the saved epic characters (" +
                                std::to_string(save ? save->EpicCharacters.size() : 0) +
                                " entries); synchronise the saved lists with the catalogue.");
        return std::nullopt;
    }
    return save->EpicCharacters[static_cast<size_t>(x)].Unlock;
}

// The panel comes in; its pair of buttons shows the one that slides it out again (the mirror of
// what clearing the screen does).
void SlideSpecificationIn() {
    if (NPCManager* manager = NPCManager::Instance()) {
        PopUpInfo& slide = manager->SpecificationInOut;
        slide.MoveOut();
        slide.MoveIn();
        if (slide.InButton) slide.InButton->SetActive(true);
        if (slide.OutButton) slide.OutButton->SetActive(false);
    }
}

}  // namespace

void ShowImageOnButtons::OnStart() {
    if (img && picture) {
        img->sprite = picture;
        img->color = engine::Color{1, 1, 1, 1};  // the card colour would tint the icon
    }
    if (NameTextBox)
        if (std::shared_ptr<CharacterMeta> meta = GameMeta::GetCharacterMeta(characterId, 0))
            NameTextBox->text = meta->CharacterName;
    if (!PriceTextBox) return;
    // Ids below 16 never consult the save; from 16 up the saved flag decides. When the entry is
    // missing, the price label keeps the text it had.
    bool unlocked = characterId < kRegularCharacters;
    if (!unlocked) {
        std::optional<bool> flag = EpicUnlocked(x);
        if (!flag) return;
        unlocked = *flag;
    }
    if (!unlocked) {
        PriceTextBox->text = kLockedText;
        return;
    }
    // The price belongs to the owned upgrade, whereas the name above is read at upgrade 0.
    std::shared_ptr<CharacterMeta> meta = GameMeta::GetCharacterMeta(characterId, UpgradeId);
    if (!meta) {
        engine::Debug::LogError("Roster button \"" + gameObject()->name + "\" names character " +
                                std::to_string(characterId) + " at upgrade " +
                                std::to_string(UpgradeId) +
                                ", which the catalogue does not hold; it shows no price.");
        return;
    }
    PriceTextBox->text = std::to_string(meta->CharacterAttributes->CoinsPrice);
}

void ShowImageOnButtons::Onclick() {
    InstantiateButtons* tab = gameObject()->GetComponentInParent<InstantiateButtons>();
    ShowSpecificationOfArmyMan* panel = specification.Get();
    // The tab decides the path here, not the id; a card with no tab above it takes the regular
    // path.
    if (tab && tab->type == CharacterTypes::Epic) {
        std::optional<bool> unlocked = EpicUnlocked(x);
        if (!unlocked) return;
        // Panel and lock marker both go off first, so whichever one the previous touch left on
        // cannot stay beside the one switched on below. The missing-entry return comes earlier and
        // leaves the screen as it was.
        if (panel) panel->gameObject()->SetActive(false);
        if (Locked) Locked->SetActive(false);
        if (*unlocked) {
            if (panel) {
                panel->gameObject()->SetActive(true);
                panel->ShowSpecification(characterId, UpgradeId);
            }
            SlideSpecificationIn();
            GameTutorial::Report(TutorialAction::ChooseUnit);
        } else {
            if (Locked) Locked->SetActive(true);
            if (NPCManager* manager = NPCManager::Instance())
                manager->Locked.ScaleUp(kLockedPopUpSeconds);
            if (panel) panel->ShowSpecification();
        }
        return;
    }
    if (panel) {
        panel->gameObject()->SetActive(true);
        panel->ShowSpecification(characterId, UpgradeId);
    }
    SlideSpecificationIn();
    if (GameTutorial* tutorial = GameTutorial::Current()) {
        tutorial->ShowInstruction(1);
        // A choice made before the first message is up still counts once it shows.
        tutorial->ReportAction(TutorialAction::ChooseUnit);
    }
}

void ShowImageOnButtons::ToogleUI() {
    if (NPCSpawner* spawner = NPCSpawner::Instance()) spawner->ToggleUI();
}

}  // namespace game
