// ExploisonSound: on a pooled explosion effect; every time the pool hands the effect out its
// sound plays again from the start.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

class ExploisonSound : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> Source;  // fetched on creation

    void OnCreate() override;
    void OnSpawned() override;
};

}  // namespace game
