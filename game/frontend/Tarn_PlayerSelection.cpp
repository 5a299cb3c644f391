/*
 * Drives a character picker around one index, current, which selects both an entry of Players and
 * the flag at the same position in the saved epic list. Next and Previous move the index, then
 * refresh the purchase widgets, the model, the stat bars and the arrows. Two separate locks apply:
 * the saved level decides whether the play button responds, while gems buy the saved unlock flag.
 * Leaving in either direction shows the loading overlay and starts a routine that hands the scene
 * to load_, which is ticked on each update.
 */
#include "game/frontend/Tarn_PlayerSelection.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "game/catalogue/GameMeta.h"
#include "game/services/ProgressionEvents.h"
#include "game/services/Tarn_AdsManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

// A stat of 75 becomes a fill of 0.75.
void Fill(const engine::Ref<engine::Image>& bar, int value) {
    if (engine::Image* image = bar.Get()) image->SetFillAmount(static_cast<float>(value) / 100.0f);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) t->text = text;
}

}  // namespace

void Tarn_PlayerSelection::OnStart() {
    ProgressionEvents::EpicSelection();
    if (engine::GameObject* environment = engine::GameObject::Find("Environment"))
        environment->SetActive(true);
    engine::Time::timeScale = 1.0f;
    engine::AudioListener::SetPause(false);
    load_.LoadingScreen = Selection_UI.LoadingScreen;
    load_.FillBar = Selection_UI.FillBar;
    load_.Reset();
    // Any screen may be the first of a process (--scene PlayerSelection); as the main menu does,
    // bring the saved character lists in step with the catalogue, or no entry could be unlocked.
    if (Tarn_SaveLoad::LoadWhenProcessBegins(GameManager::Instance().Initialized))
        GameMeta::InitializeMetaList();
    // ShowSelected switches on one model of the selected entry and leaves its partner alone, so
    // both must start hidden or the two could stand together.
    for (PlayerAttributes& p : Players) {
        Show(p.PlayerObjectA, false);
        Show(p.PlayerObjectB, false);
    }
    // Pulls a preset index into range: with three entries, 7 becomes 2. An empty list gives 0,
    // because the inner max keeps the upper bound from falling to -1.
    current = std::clamp(current, 0, std::max(0, static_cast<int>(Players.size()) - 1));
    ShowSelected();
    Tarn_AdsManager::ShowInterstitial(SequenceID, "Player Selection");
}

// A negative result means there is no price, and UnlockEpic refuses it; a price of 0 still counts
// as valid.
int Tarn_PlayerSelection::Price() const {
    if (current < 0 || current >= static_cast<int>(Players.size())) return -1;
    const auto meta =
        GameMeta::GetCharacterMeta(Players[static_cast<size_t>(current)].characterId, 0);
    return meta ? meta->CharacterAttributes->GemsPrice : -1;
}

bool Tarn_PlayerSelection::IsUnlocked() const {
    const SaveData* save = SaveData::Instance.get();
    // The bounds are tested before the element is read, since the saved list can be shorter than
    // Players.
    return save && current >= 0 && current < static_cast<int>(save->EpicCharacters.size()) &&
           save->EpicCharacters[static_cast<size_t>(current)].Unlock;
}

void Tarn_PlayerSelection::ShowSelected() {
    if (Players.empty()) return;
    const SaveData* save = SaveData::Instance.get();
    const bool mob = !save || save->Type == TeamType::Mob;
    for (size_t i = 0; i < Players.size(); ++i) {
        PlayerAttributes& p = Players[i];
        if (static_cast<int>(i) == current) {
            // Only the faction's model is switched on; the other one keeps its state.
            Show(mob ? p.PlayerObjectB : p.PlayerObjectA, true);
        } else {
            Show(p.PlayerObjectA, false);
            Show(p.PlayerObjectB, false);
        }
    }
    PlayerAttributes& p = Players[static_cast<size_t>(current)];
    Fill(Selection_UI.Speed_Bar, p.Speed);
    Fill(Selection_UI.Handling_Bar, p.Handling);
    Fill(Selection_UI.Acceleration_Bar, p.Acceleration);
    const int level = save ? save->Level : 1;
    // This is the level gate, not the gem purchase: with LevelRequired 5, level 4 disables play
    // and shows Info, while level 5 enables play and clears the text. Without a save the level
    // counts as 1.
    p.Locked = level < p.LevelRequired;
    SetText(Selection_UI.InfoText, p.Locked ? p.Info : std::string());
    if (engine::Button* play = Selection_UI.PlayBtn.Get()) play->interactable = !p.Locked;
    if (current != 0) {
        Show(Selection_UI.PrevBtn, true);
        // With three entries, index 1 keeps the next arrow and index 2 hides it.
        Show(Selection_UI.NextBtn, current < static_cast<int>(Players.size()) - 1);
    } else {
        RefreshPrice();
        SetText(TotalGems, std::to_string(save ? save->Gems : 0));
        Show(Selection_UI.PrevBtn, false);
        Show(Selection_UI.NextBtn, Players.size() > 1);
    }
}

void Tarn_PlayerSelection::RefreshPrice() {
    if (current < 0 || current >= static_cast<int>(Players.size())) return;
    const int c = Players[static_cast<size_t>(current)].characterId;
    const auto meta = GameMeta::GetCharacterMeta(c, 0);
    if (!meta) {
        engine::Debug::LogError("Character selection: entry " + std::to_string(current) +
                                " names character " + std::to_string(c) +
                                ", which is not in the catalogue.");
        return;
    }
    // The number is written first; for a character already bought, the branch below replaces it
    // with kUnlocked.
    SetText(PriceText, std::to_string(meta->CharacterAttributes->GemsPrice));
    SetText(CharacterName, meta->CharacterName);
    SetText(ConfirmPurchase, "Do You Want To Purchase " + meta->CharacterName + " ?");
    const SaveData* save = SaveData::Instance.get();
    const bool listed = save && current < static_cast<int>(save->EpicCharacters.size());
    engine::Button* price = PriceButton.Get();
    if (IsUnlocked()) {
        Show(LockImage, false);
        SetText(PriceText, kUnlocked);
        if (price) price->interactable = false;
    } else {
        // Without a saved entry there is no flag to set, so the price button stays disabled.
        if (price) price->interactable = listed;
        Show(LockImage, true);
        if (!listed)
            engine::Debug::LogError("Character selection: the saved epic list has no entry " +
                                    std::to_string(current) + "; it cannot be unlocked.");
    }
    SetText(TotalGems, std::to_string(save ? save->Gems : 0));
}

void Tarn_PlayerSelection::Next() {
    if (current + 1 >= static_cast<int>(Players.size())) return;
    ++current;
    // ShowSelected refreshes the purchase widgets itself only for entry 0, so moving to a later
    // entry relies on this call, made after the index has changed.
    RefreshPrice();
    ShowSelected();
}

void Tarn_PlayerSelection::Previous() {
    if (current <= 0) return;
    --current;
    RefreshPrice();
    ShowSelected();
}

void Tarn_PlayerSelection::UnlockEpic() {
    SaveData* save = SaveData::Instance.get();
    const int price = Price();
    if (!save || price < 0 || current >= static_cast<int>(save->EpicCharacters.size())) {
        engine::Debug::LogError("Character selection: entry " + std::to_string(current) +
                                " cannot be unlocked (no saved or catalogue entry).");
        return;
    }
    if (IsUnlocked()) return;  // already bought: never charge twice
    // Having exactly the price is enough: 50 gems buy a price of 50, while 49 open EnoughPanel and
    // change nothing.
    if (save->Gems < price) {
        Show(EnoughPanel, true);
        return;
    }
    save->EpicCharacters[static_cast<size_t>(current)].Unlock = true;
    Show(LockImage, false);
    SetText(PriceText, kUnlocked);
    if (engine::Button* b = PriceButton.Get()) b->interactable = false;
    save->AddGems(-price);
    SetText(TotalGems, std::to_string(save->Gems));
    // Saving comes last so that the unlock flag and the reduced gem count reach the file together.
    Tarn_SaveLoad::SaveProgress();
}

void Tarn_PlayerSelection::PlayLevel() {
    GameManager& game = GameManager::Instance();
    game.SessionStatus = 1;
    // CurrentPlayer counts from 1, so entry 0 is stored as 1.
    game.CurrentPlayer = current + 1;
    Show(Selection_UI.LoadingScreen, true);
    StartRoutine(LoadScene(NextScene));
}

void Tarn_PlayerSelection::BackBtn() {
    Show(Selection_UI.LoadingScreen, true);
    StartRoutine(LoadScene(PreviousScene));
}

// With LoadingSequence off, the load begins without an interstitial or a wait.
engine::Routine Tarn_PlayerSelection::LoadScene(Scenes scene) {
    if (LoadingSequence) {
        Tarn_AdsManager::ShowInterstitial(LoadingSequenceID, "Loading Screen");
        co_await engine::WaitForSeconds(kLoadingSequenceSeconds);
    }
    load_.Begin(scene);
}

}  // namespace game
