// Fuzzes the battle command's army text ("name[@level]:count,..."), the one designers type most.
//   1. Any bytes are read without a crash, a hang or a sanitizer report.
//   2. A text that is accepted holds only counts from 1 up, levels 1 to 4, known names and at
//      most the maximum in all.
//   3. An accepted army, written back as text, reads back as the same army.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/ArmyText.h"

namespace {

constexpr int kMax = 20000;
const char* const kNames[] = {"Brawler", "Rifleman", "SMG Gunner", "0", "7"};

bool Resolve(const std::string& name, int level, const std::string&, int& id, std::string& why) {
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
        if (name == kNames[i]) {
            id = i;
            return level >= 1 && level <= 4 ? true : (why = "no such level", false);
        }
    why = "unknown character \"" + name + "\"";
    return false;
}

[[noreturn]] void Broken(const char* what, const std::string& text) {
    std::fprintf(stderr, "army text property broken: %s\ninput: %s\n", what, text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<game::ArmyEntry> army;
    std::string error;
    if (!game::ParseArmyText(text, kMax, Resolve, army, error)) {
        if (error.empty()) Broken("refused without a reason", text);
        return 0;
    }
    long long total = 0;
    std::string again;
    for (const game::ArmyEntry& e : army) {
        if (e.Count < 1 || e.Count > kMax) Broken("a count out of range", text);
        if (e.UpgradeId < 0 || e.UpgradeId > 3) Broken("a level out of range", text);
        if (e.CharacterId < 0 || e.CharacterId >= static_cast<int>(std::size(kNames)))
            Broken("a name nobody resolved", text);
        total += e.Count;
        again += (again.empty() ? "" : ",") + std::string(kNames[e.CharacterId]) + "@" +
                 std::to_string(e.UpgradeId + 1) + ":" + std::to_string(e.Count);
    }
    if (army.empty() || total > kMax) Broken("an empty or oversized army accepted", text);
    std::vector<game::ArmyEntry> reread;
    if (!game::ParseArmyText(again, kMax, Resolve, reread, error) || reread != army)
        Broken("the army written back reads as another", text);
    return 0;
}
