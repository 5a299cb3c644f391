/*
 * Looks the object up by name before making one, so an existing object of that name is returned as
 * it stands.
 */
#include "content/AppServices.h"

#include "engine/core/GameObject.h"
#include "game/services/ReportAnalytics.h"

namespace game {

engine::GameObject* CreateAppServices() {
    if (engine::GameObject* existing = engine::GameObject::Find(kAppServicesName)) return existing;
    engine::GameObject* go = engine::GameObject::Create(kAppServicesName);
    go->AddComponent<ReportAnalytics>();
    engine::DontDestroyOnLoad(go);
    return go;
}

}  // namespace game
