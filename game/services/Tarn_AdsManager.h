// Tarn_AdsManager: the points where the screens would show advertisements. No provider is
// connected, so every hook only writes its debug log line (engine::Services::Advertising); the
// sequence numbers the screens pass have no effect.
//
//   ShowInterstitial   main menu on creation ("Main Menu"), the loading routines of the main
//                      menu and character selection ("Loading Screen"), level selection start
//                      ("Level Selection"), character selection start ("Player Selection")
//   ShowBanner         main menu on creation and its ShowBanner button ("Main Menu"), level
//                      selection start (0, "MainMenu")
//   HideBanner         main menu RemoveBanner button, offer-wall reward
//   ShowRewardedVideo  offer wall ("Rewarded Video")
//   RemoveAdvertisements  nothing calls it
#pragma once

#include <string_view>

namespace game {

class Tarn_AdsManager {
public:
    static void ShowInterstitial(int sequenceID, std::string_view SceneName);
    static void ShowBanner(int sequenceID, std::string_view SceneName);
    static void HideBanner();
    static void ShowRewardedVideo(int sequenceID, std::string_view SceneName);
    static void RemoveAdvertisements();
};

}  // namespace game
