// EnableDisableEvents: runs configured calls when its object or the component is switched on
// (OnEnableEvent) or off (OnDisableEvent), e.g. a light bar that starts its siren sound with the
// car's model.
#pragma once

#include "engine/core/Component.h"
#include "game/units/NPCEvents.h"

namespace game {

class EnableDisableEvents : public engine::Behaviour {
public:
    HookList OnEnableEvent;
    HookList OnDisableEvent;

    void OnEnable() override { OnEnableEvent.Invoke(); }
    void OnDisable() override { OnDisableEvent.Invoke(); }
};

}  // namespace game
