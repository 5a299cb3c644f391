#include "game/battle/HUDCanvas.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/HUDManager.h"

namespace game {

void HUDCanvas::SetBackgroundColour(const engine::Color& colour) {
    if (engine::Image* bg = BG.Get()) bg->color = colour;
}

void HUDCanvas::SetNumberColour(const engine::Color& colour) {
    if (engine::Text* number = UpgradeNumber.Get()) number->color = colour;
}

void HUDCanvas::UpdateInfo() {
    // Levels are counted 1-4 wherever a player reads them (the upgrade screen says "LEVEL 2/4"),
    // so upgrade id 1 shows as 2.
    if (engine::Text* number = UpgradeNumber.Get())
        number->text = std::to_string(UpgradeNumberFromBehaviour + 1);
    if (engine::Image* bg = BG.Get()) bg->sprite = BGfromSprite;
}

void HUDCanvas::RemovefromList() {
    if (HUDManager* manager = HUDManager::Instance()) manager->Remove(this);
}

void HUDCanvas::OnStart() {
    if (HUDManager* manager = HUDManager::Instance()) manager->Canvases.emplace_back(this);
}

}  // namespace game
