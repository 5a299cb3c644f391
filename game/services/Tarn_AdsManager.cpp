/*
 * Forwards each advertising request unchanged to the process's advertising service. The class
 * holds no state and all its methods are static, so callers need no instance and the service alone
 * decides what a request does.
 */
#include "game/services/Tarn_AdsManager.h"

#include "engine/services/Services.h"

namespace game {

void Tarn_AdsManager::ShowInterstitial(int sequenceID, std::string_view SceneName) {
    engine::Services::Advertising().ShowInterstitial(sequenceID, SceneName);
}
void Tarn_AdsManager::ShowBanner(int sequenceID, std::string_view SceneName) {
    engine::Services::Advertising().ShowBanner(sequenceID, SceneName);
}
void Tarn_AdsManager::HideBanner() {
    engine::Services::Advertising().HideBanner();
}
void Tarn_AdsManager::ShowRewardedVideo(int sequenceID, std::string_view SceneName) {
    engine::Services::Advertising().ShowRewardedVideo(sequenceID, SceneName);
}
void Tarn_AdsManager::RemoveAdvertisements() {
    engine::Services::Advertising().RemoveAdvertisements();
}

}  // namespace game
