// Fuzzes the character-table reader and the conversion to catalogue entries.
//   1. Reading never crashes; bad numbers end in CsvFormatError and nothing else.
//   2. The conversion makes one entry per id up to the largest id (capped), and every row with an
//      id in range lands in its entry, in file order.
//   3. The entries always turn into JSON text (names with broken UTF-8 included).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/data/Json.h"
#include "game/state/CatalogueRecords.h"
#include "game/tools/CsvFileReader.h"
#include "game/tools/ReadDataFromJSON.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "CSV property broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Debug::SetConsoleEnabled(false), true);
    (void)quiet;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    auto other = game::CsvControll::LoadCSVDataFromBytes<game::MetaCharacterIdentification>(bytes);
    if (other) {
        try {
            other->ReadAll();
        } catch (const game::CsvFormatError&) {
        }
    }

    auto reader = game::CsvControll::LoadCSVDataFromBytes<game::MetaInfo>(bytes);
    if (!reader) {
        if (size != 0) Broken("bytes gave no reader");
        return 0;
    }
    std::vector<game::MetaInfo> rows;
    try {
        rows = reader->ReadAll();
    } catch (const game::CsvFormatError&) {
        return 0;
    }

    game::ReadDataFromJSON converter;
    converter.Convert(rows);
    const auto& list = *converter.GetFinalReadMeta();
    if (static_cast<int>(list.size()) != converter.MaxCharacterId) Broken("entry count");
    if (converter.MaxCharacterId > game::ReadDataFromJSON::kCharacterIdLimit) Broken("id cap");
    std::vector<size_t> seen(list.size(), 0);
    for (const game::MetaInfo& row : rows) {
        if (row.CharacterID < 1 || row.CharacterID > converter.MaxCharacterId) continue;
        size_t i = static_cast<size_t>(row.CharacterID - 1);
        const auto& blocks = list[i].CharacterAttributes;
        if (seen[i] >= blocks.size()) Broken("a row is missing from its entry");
        if (blocks[seen[i]].CoinsPrice != row.Coins) Broken("rows out of file order");
        ++seen[i];
    }
    for (size_t i = 0; i < list.size(); ++i)
        if (seen[i] != list[i].CharacterAttributes.size()) Broken("an entry has foreign rows");

    for (const game::GameMetaData& e : list) {
        std::string text = engine::ToJsonText(e.CharacterName);
        if (!engine::ParseJson(text, "fuzzed name")) Broken("written name does not parse");
    }
    return 0;
}
