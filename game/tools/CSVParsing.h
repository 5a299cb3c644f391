// CSVParsing: reads the character table into rows (MetaInfo), in file order.
#pragma once

#include <string>
#include <vector>

#include "game/tools/MetaInfo.h"

namespace game {

class CSVParsing {
public:
    static CSVParsing& Instance();

    std::string pathData;
    std::vector<MetaInfo> listMeta;  // rows of the last read

    // Replaces listMeta with every row of the file and returns it. A missing or unreadable file
    // gives no rows (logged, and LastReadFailed() is true); a number that does not parse throws
    // CsvFormatError and leaves listMeta empty.
    std::vector<MetaInfo>& LoadStudenDatas(const std::string& path);
    std::vector<MetaInfo>& readData(const std::string& path) { return LoadStudenDatas(path); }
    std::vector<MetaInfo>& readData() { return LoadStudenDatas(pathData); }

    bool LastReadFailed() const { return lastReadFailed_; }

private:
    bool lastReadFailed_ = false;
};

}  // namespace game
