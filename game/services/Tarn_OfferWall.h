// Tarn_OfferWall: the panel that offers 10 gems for watching a rewarded video, once per process.
//
// The panel starts hidden and, unless the reward has been paid in this process
// (GameManager::SessionAd), is shown two seconds after the first activation. Its watch button
// calls the advertising hook; since no advertising provider is connected, no video plays and no
// video ever completes on its own: the reward is paid only when a control calls
// RewardedVideoCompleted() directly. The reward is saved at once and the panel is not offered
// again in this process, also not on later scenes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class Tarn_OfferWall : public engine::Behaviour {
public:
    bool EnabeOfferWall = false;                      // configured; not read
    engine::Ref<engine::GameObject> OfferWall;        // the offer panel
    engine::Ref<engine::GameObject> RewardCollected;  // the reward notice
    int SequenceID = 0;                               // advertising sequence number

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
