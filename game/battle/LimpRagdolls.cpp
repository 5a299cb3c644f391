/*
 * Keeps limp ragdolls in order of admission and freezes the oldest beyond Cap, after dropping
 * those destroyed or no longer limp.
 */
#include "game/battle/LimpRagdolls.h"

#include <algorithm>

#include "game/battle/DestroyRagdoll.h"

namespace game {

void LimpRagdolls::Admit(DestroyRagdoll& ragdoll) {
    Prune();
    limp_.emplace_back(&ragdoll);
    // Zero or less means no limit.
    if (Cap <= 0) return;
    // With Cap 2, a third ragdoll freezes the first.
    while (static_cast<int>(limp_.size()) > Cap) {
        if (DestroyRagdoll* first = limp_.front().Get()) first->Freeze();
        limp_.pop_front();
    }
}

int LimpRagdolls::Count() {
    Prune();
    return static_cast<int>(limp_.size());
}

void LimpRagdolls::Prune() {
    std::erase_if(limp_, [](const engine::Ref<DestroyRagdoll>& r) {
        const DestroyRagdoll* ragdoll = r.Get();
        return !ragdoll || !ragdoll->IsLimp();
    });
}

}  // namespace game
