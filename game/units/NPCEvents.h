// NPCEvents: four hook lists a template fills with calls into other components. The unit invokes
// them at fixed moments; what they call is template data.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace game {

// A list of calls run in the order they were added. A call that throws is logged and the rest of
// the list still runs, so one broken hook cannot stop a unit's behaviour.
class HookList {
public:
    void AddListener(std::function<void()> call) { calls_.push_back(std::move(call)); }
    void RemoveAllListeners() { calls_.clear(); }
    int Count() const { return static_cast<int>(calls_.size()); }
    // Most lists are empty: that case costs no call.
    void Invoke() const {
        if (!calls_.empty()) InvokeAll();
    }

private:
    void InvokeAll() const;
    std::vector<std::function<void()>> calls_;
};

class NPCEvents : public engine::Behaviour {
public:
    HookList OnStartSearching;  // every tick in the search state
    HookList OnStartAttacking;  // every attack tick that has a target transform
    HookList OnRecieveDamage;   // every hit, before health is examined
    HookList OnDead;            // once, first step of death
};

}  // namespace game
