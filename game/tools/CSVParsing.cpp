/*
 * Holds the process-wide instances of SaveMeta and CSVParsing, and loads the character table
 * through the CSV reader.
 */
#include "game/tools/CSVParsing.h"

#include "game/tools/CsvFileReader.h"

namespace game {

SaveMeta& SaveMeta::Instance() {
    static SaveMeta instance;
    return instance;
}

CSVParsing& CSVParsing::Instance() {
    static CSVParsing instance;
    return instance;
}

std::vector<MetaInfo>& CSVParsing::LoadStudenDatas(const std::string& path) {
    listMeta.clear();
    auto reader = CsvControll::LoadCSVDataFromFile<MetaInfo>(path);
    // Set before ReadAll, so a number that throws there does not count as a failed read.
    lastReadFailed_ = reader == nullptr;
    if (reader) listMeta = reader->ReadAll();
    return listMeta;
}

}  // namespace game
