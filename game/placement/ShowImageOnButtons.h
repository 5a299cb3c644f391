// ShowImageOnButtons: one roster button. It shows the character's icon for the player's faction
// and its placing price ("Locked" for an epic character not yet unlocked); touching it shows the
// character's specification and chooses it for placement, or, for a locked epic, shows the lock
// marker and the "Locked" pop-up.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class ShowSpecificationOfArmyMan;

class ShowImageOnButtons : public engine::Behaviour {
public:
    std::shared_ptr<engine::Sprite> picture;  // set by the filler; null: a plain card with the name
    std::string pictureName;                  // the catalogue's icon name behind `picture`
    engine::Ref<engine::Image> img;
    int characterId = 0;
    int UpgradeId = 0;  // the owned level; 0 for epic characters
    int x = 0;          // position in an epic tab: index into SaveData::EpicCharacters
    engine::Ref<ShowSpecificationOfArmyMan> specification;
    engine::Ref<engine::GameObject> Locked;
    engine::Ref<engine::Text> PriceTextBox;
    engine::Ref<engine::Text> NameTextBox;  // the character's name, on the card without an icon

    static constexpr const char* kLockedText = "Locked";
    static constexpr int kRegularCharacters = 16;  // ids below this are never locked
    static constexpr float kLockedPopUpSeconds = 2.0f;

    void OnStart() override;
    void Onclick();
    void ToogleUI();
};

}  // namespace game
