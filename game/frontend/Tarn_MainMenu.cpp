#include "game/frontend/Tarn_MainMenu.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "game/catalogue/GameMeta.h"
#include "game/services/ProgressionEvents.h"
#include "game/services/Tarn_AdsManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/SavedGraphics.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

namespace {

constexpr std::string_view kScreenName = "Main Menu";

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

}  // namespace

void Tarn_MainMenu::OnCreate() {
    Tarn_AdsManager::ShowInterstitial(SequenceID, kScreenName);
    Tarn_AdsManager::ShowBanner(SequenceID, kScreenName);
}

void Tarn_MainMenu::OnStart() {
    ProgressionEvents::MainMenu();
    GameManager& gm = GameManager::Instance();
    gm.MetaOfPlayer.reset();
    gm.Template_to_Instantiate = {};
    engine::Time::timeScale = 1.0f;
    engine::AudioListener::SetPause(false);
    // Any screen may be the first of a process (--scene MainMenu). Bringing the saved character
    // lists in step with the catalogue only appends what is missing, so the menu does it too:
    // a process that starts here must not reach a battle with an empty roster.
    if (Tarn_SaveLoad::LoadWhenProcessBegins(gm.Initialized)) GameMeta::InitializeMetaList();
    Show(HelpScreen, false);
    Show(ExitDialogue, false);
    load_.LoadingScreen = LoadingScreen;
    load_.FillBar = FillBar;
    UpdateGemsMainMenu();
}

void Tarn_MainMenu::OnUpdate() {
    if (engine::Input::GetKey(engine::KeyCode::Escape)) Show(ExitDialogue, true);
    load_.Tick();
}

bool Tarn_MainMenu::AskForSide() {
    if (!SaveData::Instance || SaveData::Instance->TeamSelected || !TeamChoice) return false;
    Show(TeamChoice, true);
    return true;
}

void Tarn_MainMenu::Tell(const std::string& message) {
    if (engine::Text* text = NoticeText.Get()) text->text = message;
    Show(Notice, true);
}

void Tarn_MainMenu::PlayBtn() {
    if (AskForSide()) return;
    GameManager::Instance().Sandbox = false;
    engine::SceneManager::LoadScene(SceneName(NextScene));
}

void Tarn_MainMenu::SandboxMode() {
    if (AskForSide()) return;
    Show(LoadingScreen, true);
    StartRoutine(LoadScene(Scenes::GamePlay));
    GameManager::Instance().Sandbox = true;
    ProgressionEvents::Sandbox();
}

void Tarn_MainMenu::EpicSelection() {
    if (AskForSide()) return;
    Show(LoadingScreen, true);
    StartRoutine(LoadScene(Scenes::PlayerSelection));
}

engine::Routine Tarn_MainMenu::LoadScene(Scenes scene) {
    if (LoadingSequence) {
        Tarn_AdsManager::ShowInterstitial(LoadingSequenceID, "Loading Screen");
        co_await engine::WaitForSeconds(kLoadingSequenceSeconds);
    }
    load_.Begin(scene);
}

void Tarn_MainMenu::Exit() {
    engine::Application::Quit();
}

void Tarn_MainMenu::ResetSaveData() {
    // The settings are the player's, not the game's progress: the new game keeps them.
    const SaveData* old = SaveData::Instance.get();
    const bool sound = old ? old->Sound : true;
    const int quality = old ? old->qualitysetting : SaveData().qualitysetting;
    const bool post = old ? old->Postprocessing : SaveData().Postprocessing;
    Tarn_SaveLoad::ResetProgress();
    if (SaveData* fresh = SaveData::Instance.get()) {
        fresh->Sound = sound;
        fresh->qualitysetting = quality;
        fresh->Postprocessing = post;
        Tarn_SaveLoad::SaveProgress();
        ApplySavedGraphics();
    }
    // A new game has no side yet: the question comes now, not at the next launch.
    Show(TeamChoice, true);
    // A new game starts with empty character lists; fill them now, as the splash does, so the
    // next battle's roster is not empty until the game is started again.
    GameMeta::InitializeMetaList();
}

void Tarn_MainMenu::MoreFunBtn() {
    if (MoreGamesAddress.empty()) {
        engine::Debug::LogWarning(
            "The main menu has no address for more games; set MoreGamesAddress in "
            "assets/services.json.");
        Tell("More games are not available in this version.");
        return;
    }
    if (!engine::Application::OpenURL(MoreGamesAddress))
        Tell("No web browser could be opened. Our other games are at\n" + MoreGamesAddress);
}

void Tarn_MainMenu::ShowBanner() {
    Tarn_AdsManager::ShowBanner(SequenceID, kScreenName);
}

void Tarn_MainMenu::RemoveBanner() {
    Tarn_AdsManager::HideBanner();
}

void Tarn_MainMenu::UpdateGemsMainMenu() {
    engine::Text* gems = Gems.Get();
    if (!gems || !SaveData::Instance) return;
    gems->text = std::to_string(SaveData::Instance->Gems);
}

}  // namespace game
