#include "game/services/Tarn_OfferWall.h"

#include "engine/core/Debug.h"
#include "game/services/Tarn_AdsManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

void Tarn_OfferWall::OnStart() {
    if (OfferWall) OfferWall->SetActive(false);
    if (NoVideo) NoVideo->SetActive(false);
    const GameManager& game = GameManager::Instance();
    if (OfferWall && !game.SessionAd && !game.OfferWallShown) StartRoutine(ShowLater());
}

engine::Routine Tarn_OfferWall::ShowLater() {
    co_await engine::WaitForSeconds(kShowDelay);
    co_await engine::WaitUntil([this] {
        for (const auto& panel : WaitFor)
            if (panel && panel->activeInHierarchy()) return false;
        return true;
    });
    // The reward may have been paid, or the offer made, during the wait (another offer wall).
    GameManager& game = GameManager::Instance();
    if (!OfferWall || game.SessionAd || game.OfferWallShown) co_return;
    game.OfferWallShown = true;
    OfferWall->SetActive(true);
    engine::Debug::Log("Rewarded Video Not Available !");
}

void Tarn_OfferWall::ShowRewardedVideo() {
    Tarn_AdsManager::ShowRewardedVideo(SequenceID, "Rewarded Video");
    // No provider plays a video, so none will complete: say so instead of waiting in silence.
    if (NoVideo) NoVideo->SetActive(true);
}

void Tarn_OfferWall::RewardedVideoCompleted() {
    GameManager& game = GameManager::Instance();
    // One reward per process: a second completion (a double press, a second panel) pays nothing.
    if (game.SessionAd) {
        engine::Debug::LogWarning("The offer-wall reward has already been paid in this session.");
        if (OfferWall) OfferWall->SetActive(false);
        return;
    }
    if (!SaveData::Instance) {
        // Nothing to pay into; the offer stays open so the reward is not lost.
        engine::Debug::LogError(
            "Offer-wall reward not paid: no saved progress is loaded (the screen must load it "
            "before the offer wall pays).");
        return;
    }
    game.SessionAd = true;
    Tarn_AdsManager::HideBanner();
    if (RewardCollected) RewardCollected->SetActive(true);
    SaveData::Instance->AddGems(kRewardGems);
    Tarn_SaveLoad::SaveProgress();  // a failed write is logged; the gems reach the next save
    if (OfferWall) OfferWall->SetActive(false);
}

}  // namespace game
