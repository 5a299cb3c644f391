// Advertising: the points where the screens would show advertisements. No provider is connected:
// LogAdvertising, the only backend, writes one information line per hook to the debug log so a
// developer can see where and when each would appear, and shows nothing.
#pragma once

#include <string_view>

namespace engine {

class AdvertisingService {
public:
    virtual ~AdvertisingService() = default;
    virtual void ShowInterstitial(int sequenceID, std::string_view sceneName) = 0;
    virtual void ShowBanner(int sequenceID, std::string_view sceneName) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowRewardedVideo(int sequenceID, std::string_view sceneName) = 0;
    virtual void RemoveAdvertisements() = 0;
};

class LogAdvertising final : public AdvertisingService {
public:
    // Lines: "Ads: ShowInterstitial(3, Main Menu)", "Ads: HideBanner()", ...
    void ShowInterstitial(int sequenceID, std::string_view sceneName) override;
    void ShowBanner(int sequenceID, std::string_view sceneName) override;
    void HideBanner() override;
    void ShowRewardedVideo(int sequenceID, std::string_view sceneName) override;
    void RemoveAdvertisements() override;
};

}  // namespace engine
