#include "game/units/NPCEvents.h"

#include "engine/core/Engine.h"

namespace game {

void HookList::InvokeAll() const {
    // By index, with a copy of each call: a hook may add to or clear this very list.
    for (size_t i = 0; i < calls_.size(); ++i) {
        const std::function<void()> call = calls_[i];
        if (call) engine::Engine::Guard("hook", call);
    }
}

}  // namespace game
