/*
 * Keeps handles to badges that add themselves, and on being disabled destroys the objects of those
 * still alive before emptying the list.
 */
#include "game/battle/HUDManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/battle/HUDCanvas.h"

namespace game {

void HUDManager::OnCreate() {
    // A later manager takes the slot only if the handle tests empty by then.
    if (!instance_) instance_ = this;
}

void HUDManager::Remove(const HUDCanvas* canvas) {
    std::erase_if(Canvases,
                  [canvas](const engine::Ref<HUDCanvas>& c) { return c.Get() == canvas; });
    Canvases.shrink_to_fit();
}

void HUDManager::OnDisable() {
    for (const engine::Ref<HUDCanvas>& canvas : Canvases)
        if (HUDCanvas* c = canvas.Get()) engine::Destroy(c->gameObject());
    // Give the storage back, not just the entries.
    std::vector<engine::Ref<HUDCanvas>>().swap(Canvases);
}

}  // namespace game
