#include "game/units/LimpRagdolls.h"

#include <algorithm>

#include "game/units/DestroyRagdoll.h"

namespace game {

void LimpRagdolls::Admit(DestroyRagdoll& ragdoll) {
    Prune();
    limp_.emplace_back(&ragdoll);
    if (Cap <= 0) return;
    // The list is in the order the bodies went limp: once the first is too fresh, so are the rest.
    while (static_cast<int>(limp_.size()) > Cap) {
        DestroyRagdoll* first = limp_.front().Get();
        if (first->LimpSeconds() < kSettleSeconds) break;
        first->Freeze();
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
