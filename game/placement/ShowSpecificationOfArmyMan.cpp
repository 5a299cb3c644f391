/*
 * Looks up a character at an upgrade level, writes its stats into the labels and stores it in
 * GameManager as the current choice. The lookup comes first and a miss returns at once, so labels
 * and choice change only for a character the catalogue holds.
 */
#include "game/placement/ShowSpecificationOfArmyMan.h"

#include <charconv>

#include "engine/core/Debug.h"
#include "game/catalogue/GameMeta.h"
#include "game/frontend/GameManager.h"
#include "game/frontend/SaveData.h"

namespace game {

std::string ShowSpecificationOfArmyMan::FormatNumber(float value) {
    // Plain digits for every stat a character can have; exponents only for absurd magnitudes.
    char buf[64];
    // The fixed form gives the shortest digits that read back as the same float: 2.5 becomes "2.5"
    // and 10 becomes "10". NaN fails both comparisons and takes the general form.
    const bool plain = value > -1e15f && value < 1e15f;
    auto [end, ec] = plain ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                           : std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

void ShowSpecificationOfArmyMan::ShowSpecification(int characterid, int upgradeid) {
    std::shared_ptr<CharacterMeta> meta = GameMeta::GetCharacterMeta(characterid, upgradeid);
    if (!meta) {
        engine::Debug::LogError("The roster asked for character " + std::to_string(characterid) +
                                " at upgrade " + std::to_string(upgradeid) +
                                ", which the catalogue does not hold; the choice is unchanged.");
        return;
    }
    const CharacterAttribute& a = *meta->CharacterAttributes;
    if (damage) damage->text = FormatNumber(a.Damage);
    if (speed) speed->text = FormatNumber(a.Speed);
    if (damageRate) damageRate->text = FormatNumber(a.AttackDelay);
    if (health) health->text = FormatNumber(a.Health);

    // The side in the save picks the template; with no save or another Type, the earlier template
    // stays and is passed on below.
    if (SaveData* save = SaveData::Instance.get()) {
        if (save->Type == TeamType::USPolice)
            template_to_Instantiate = meta->TemplateTeamA;
        else if (save->Type == TeamType::Mob)
            template_to_Instantiate = meta->TemplateTeamB;
    }
    GameManager& gm = GameManager::Instance();
    gm.Template_to_Instantiate = template_to_Instantiate;
    gm.MetaOfPlayer = meta;
    gm.characterId = characterid;
    gm.PriceOfObjectToInstantiate = a.CoinsPrice;
    gm.UpgradeId = upgradeid;
}

// Used for a locked character: it logs a message and leaves the labels and the stored choice as
// they are.
void ShowSpecificationOfArmyMan::ShowSpecification() {
    engine::Debug::Log(kUnlockFirst);
}

}  // namespace game
