// Tarn_OfferWall: the panel that offers 10 gems for watching a rewarded video, once per process.
//
// The panel starts hidden and, unless the reward has been paid in this process
// (GameManager::SessionAd) or the panel has already been offered once (OfferWallShown), is shown
// two seconds after the first activation, as soon as none of `WaitFor` is shown (the faction
// choice, the upgrade screen: the offer never stands behind or over them). Its watch button calls
// the advertising hook; since no advertising provider is connected, no video plays, the panel
// says so (`NoVideo`) and nothing is paid. RewardedVideoCompleted() is the video's completion,
// for a provider to call: the reward waits for a watched video and is never a button of its own.
// The reward is saved at once and the panel is not offered again in this process.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class Tarn_OfferWall : public engine::Behaviour {
public:
    bool EnabeOfferWall = false;                      // configured; not read
    engine::Ref<engine::GameObject> OfferWall;        // the offer panel
    engine::Ref<engine::GameObject> RewardCollected;  // the reward notice
    int SequenceID = 0;                               // advertising sequence number
    engine::Ref<engine::GameObject> NoVideo;  // "no video available", shown after a watch press
    std::vector<engine::Ref<engine::GameObject>> WaitFor;  // panels the offer never shows with

    static constexpr float kShowDelay = 2.0f;  // s of game time after the first activation
    static constexpr int kRewardGems = 10;

    void OnStart() override;

    // Buttons.
    void ShowRewardedVideo();
    void RewardedVideoCompleted();

private:
    engine::Routine ShowLater();
};

}  // namespace game
