// ShowSpecificationOfArmyMan: the specification panel of the roster. Showing a character's
// specification is also the act of choosing it: the panel's four numbers are filled and the game
// state learns which template, catalogue entry, id, upgrade and price the next placement uses.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/ui/Text.h"

namespace game {

class CharacterMeta;

class ShowSpecificationOfArmyMan : public engine::Behaviour {
public:
    engine::Ref<engine::Text> damage, speed, health, damageRate;
    // Optional labels: the character's name, its class, its coin price and its reach.
    engine::Ref<engine::Text> characterName, role, price, range;
    engine::Template template_to_Instantiate;  // chosen by the last selection

    static constexpr const char* kUnlockFirst = "Unlock First";

    // Fills the panel from the catalogue entry and makes it the character to place. A lookup
    // outside the catalogue is logged and changes nothing.
    void ShowSpecification(int characterid, int upgradeid);
    // Makes character `characterid` at `upgradeid` the one the next placement uses (template of
    // the player's faction, catalogue entry, ids, price) without touching any panel; nullptr and
    // nothing changed when the catalogue does not hold it.
    static std::shared_ptr<CharacterMeta> Choose(int characterid, int upgradeid);
    // A locked epic character was touched: the choice stays as it was.
    void ShowSpecification();

    // A float as the panel shows it: the shortest text that reads back as the same number.
    static std::string FormatNumber(float value);
    // An attack delay in seconds, as a player reads it ("0.20 s"): unit timers advance 0.1 per
    // tick at 300 ticks a second, so a delay of 30 is one second.
    static std::string FormatDelay(float attackDelay);
    // How far a unit strikes or shoots ("20 m"): the range is halved and compared with the
    // squared distance, so the reach is the square root of half of it.
    static std::string FormatReach(float attackRange);
};

}  // namespace game
