/*
 * Turns each advertising hook into one debug-log line and does nothing else: no state is kept and
 * no caller gets an answer. Hooks that carry a sequence number and scene name share one formatter,
 * while the two without arguments log a fixed text.
 */
#include "engine/services/Advertising.h"

#include <string>

#include "engine/core/Debug.h"

namespace engine {

namespace {

void Line(std::string_view hook, int sequenceID, std::string_view sceneName) {
    // std::string has no operator+ for a string_view before C++26, so both views are copied into
    // strings first.
    Debug::Log("Ads: " + std::string(hook) + "(" + std::to_string(sequenceID) + ", " +
               std::string(sceneName) + ")");
}

}  // namespace

void LogAdvertising::ShowInterstitial(int sequenceID, std::string_view sceneName) {
    Line("ShowInterstitial", sequenceID, sceneName);
}
void LogAdvertising::ShowBanner(int sequenceID, std::string_view sceneName) {
    Line("ShowBanner", sequenceID, sceneName);
}
void LogAdvertising::HideBanner() {
    Debug::Log("Ads: HideBanner()");
}
void LogAdvertising::ShowRewardedVideo(int sequenceID, std::string_view sceneName) {
    Line("ShowRewardedVideo", sequenceID, sceneName);
}
void LogAdvertising::RemoveAdvertisements() {
    Debug::Log("Ads: RemoveAdvertisements()");
}

}  // namespace engine
