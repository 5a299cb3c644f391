// HUDManager: the scene's list of unit badges. Switching it off (the scene ending) destroys every
// badge still listed and releases the list. The first manager created is `Instance`.
//
// Cost: a removal walks the list (one per unit taken off the grid, a few hundred at most).
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace game {

class HUDCanvas;

class HUDManager : public engine::Behaviour {
public:
    static HUDManager* Instance() { return instance_.Get(); }
    static void ResetInstanceForTests() { instance_.Reset(); }

    std::vector<engine::Ref<HUDCanvas>> Canvases;

    // Drops `canvas` from the list and shrinks the list's storage to its size.
    void Remove(const HUDCanvas* canvas);

    void OnCreate() override;
    void OnDisable() override;

private:
    static inline engine::Ref<HUDManager> instance_;
};

}  // namespace game
