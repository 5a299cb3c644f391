#include "game/services/Tarn_OfferWall.h"

#include "engine/core/Debug.h"
#include "game/frontend/GameManager.h"
#include "game/frontend/SaveData.h"
#include "game/frontend/Tarn_SaveLoad.h"
#include "game/services/Tarn_AdsManager.h"

namespace game {

void Tarn_OfferWall::OnStart() {
    if (OfferWall) OfferWall->SetActive(false);
    if (OfferWall && !GameManager::Instance().SessionAd) StartRoutine(ShowLater());
}

engine::Routine Tarn_OfferWall::ShowLater() {
    co_await engine::WaitForSeconds(kShowDelay);
    // The reward may have been paid during the wait (another offer wall of the same scene).
    if (!OfferWall || GameManager::Instance().SessionAd) co_return;
    OfferWall->SetActive(true);
    engine::Debug::Log("Rewarded Video Not Available !");
}

void Tarn_OfferWall::ShowRewardedVideo() {
    Tarn_AdsManager::ShowRewardedVideo(SequenceID, "Rewarded Video");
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
