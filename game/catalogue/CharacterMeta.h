// A character resolved at one upgrade level, made fresh by every catalogue lookup. The stat block
// is the catalogue's own (shared, not copied): it keeps the loaded catalogue alive for as long as
// any holder keeps this record, and it always shows the catalogue's values.
#pragma once

#include <memory>
#include <string>

#include "game/state/CatalogueRecords.h"

namespace game {

class CharacterMeta {
public:
    CharacterMeta(std::string name, CharacterTypes type, PurchaseTypes purchaseType,
                  PlayerRanks requiredRank, std::string materialA, std::string materialB,
                  std::shared_ptr<const CharacterAttribute> attribute, std::string iconA,
                  std::string iconB, engine::Template templateA, engine::Template templateB)
        : CharacterName(std::move(name)),
          CharacterType(type),
          PurchaseType(purchaseType),
          RequiredRank(requiredRank),
          TeamA(std::move(materialA)),
          TeamB(std::move(materialB)),
          IconTeamA(std::move(iconA)),
          IconTeamB(std::move(iconB)),
          TemplateTeamA(templateA),
          TemplateTeamB(templateB),
          CharacterAttributes(std::move(attribute)) {}

    std::string CharacterName;
    CharacterTypes CharacterType;
    PurchaseTypes PurchaseType;
    PlayerRanks RequiredRank;
    std::string TeamA;  // materials
    std::string TeamB;
    std::string IconTeamA;
    std::string IconTeamB;
    engine::Template TemplateTeamA;
    engine::Template TemplateTeamB;
    std::shared_ptr<const CharacterAttribute> CharacterAttributes;  // never null
};

}  // namespace game
