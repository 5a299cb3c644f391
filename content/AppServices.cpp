#include "content/AppServices.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ScreenNotice.h"
#include "game/services/ReportAnalytics.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

engine::GameObject* CreateAppServices() {
    if (engine::GameObject* existing = engine::GameObject::Find(kAppServicesName)) return existing;
    engine::GameObject* go = engine::GameObject::Create(kAppServicesName);
    go->AddComponent<ReportAnalytics>();
    engine::DontDestroyOnLoad(go);
    // Progress that is not reaching the disk is said on every screen, not only in the log.
    engine::ScreenNotice::SetSource([] { return Tarn_SaveLoad::Notice(); });
    return go;
}

}  // namespace game
