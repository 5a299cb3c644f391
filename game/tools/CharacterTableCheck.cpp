/*
 * Checks the text of a character table and gathers findings instead of stopping at the first bad
 * row. The header is matched against the field names of MetaInfo, which locates the id column; the
 * rows are then tested for open quotes, missing fields and usable ids. Only an empty table or an
 * unrecognised header ends the check early.
 */
#include "game/tools/CharacterTableCheck.h"

#include <algorithm>
#include <charconv>

#include "game/tools/CsvFileReader.h"
#include "game/tools/MetaInfo.h"

namespace game {
namespace {

std::string Where(int line, size_t column, const std::string& name) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column + 1) + " (\"" +
           name + "\")";
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Commas count as blank, so a row of empty cells such as ",,," is skipped too.
bool Blank(std::string_view line) {
    return line.find_first_not_of(" \t,") == std::string_view::npos;
}

}  // namespace

CharacterTableCheck CheckCharacterTable(std::string_view text) {
    CharacterTableCheck check;
    std::vector<std::string> fields;
    MetaInfo probe;
    // The probe serves only to list the field names. Their order matters: the first one visited is
    // treated as the character id below.
    MetaInfo::VisitJsonFields(probe, [&](const char* name, auto&) { fields.push_back(name); });

    size_t pos = 0;
    std::string_view line;
    if (!csv_detail::NextLine(text, pos, line) || Blank(line)) {
        check.Problems.push_back("the table is empty: it has no header line");
        return check;
    }
    const std::vector<std::string> header = csv_detail::SplitFields(line);
    std::vector<bool> present(fields.size(), false);
    // header.size() stands for "no id column"; the row loop tests for it before it looks at a
    // cell.
    size_t idColumn = header.size();
    for (size_t c = 0; c < header.size(); ++c) {
        const std::string key = csv_detail::MatchKey(header[c]);
        for (size_t f = 0; f < fields.size(); ++f) {
            if (key != csv_detail::MatchKey(fields[f])) continue;
            present[f] = true;
            // When the header names the id twice, the leftmost column is used.
            if (f == 0 && idColumn == header.size()) idColumn = c;
        }
    }
    if (std::none_of(present.begin(), present.end(), [](bool p) { return p; })) {
        check.Problems.push_back("no recognised header: the first line names none of the columns " +
                                 Join(fields) + " (matched ignoring case and spaces)");
        return check;
    }
    for (size_t f = 0; f < fields.size(); ++f)
        if (!present[f]) check.MissingColumns.push_back(fields[f]);
    if (!present[0])
        check.Problems.push_back("the header has no " + fields[0] + " column (found: " +
                                 Join(header) + "), so no row belongs to a character");

    int lineNumber = 1, rows = 0;
    while (csv_detail::NextLine(text, pos, line)) {
        // Counted before the blank test, so that messages give the line's place in the text even
        // after skipped lines.
        ++lineNumber;
        if (Blank(line)) continue;  // an empty line is no character
        ++rows;
        std::vector<size_t> open;
        const std::vector<std::string> cells = csv_detail::SplitFields(line, &open);
        for (size_t c : open)
            check.Warnings.push_back(
                Where(lineNumber, c, c < header.size() ? header[c] : "") +
                ": the quoted text has no closing quote, so it takes in the rest of the line");
        if (cells.size() < header.size())
            check.Warnings.push_back("line " + std::to_string(lineNumber) + " has " +
                                     std::to_string(cells.size()) + " fields and the header " +
                                     std::to_string(header.size()) +
                                     "; the missing fields are read as empty (0)");
        // Without an id column the row has still had its quote and field count checks.
        if (idColumn >= header.size()) continue;
        const std::string_view cell = csv_detail::TrimNumber(
            idColumn < cells.size() ? std::string_view(cells[idColumn]) : std::string_view());
        long long id = 0;
        const auto r = std::from_chars(cell.data(), cell.data() + cell.size(), id);
        // A cell that is not a number at all is the converter's to refuse, with its own message.
        if (r.ec != std::errc() || r.ptr != cell.data() + cell.size()) {
            if (cell.empty())
                check.Warnings.push_back(Where(lineNumber, idColumn, header[idColumn]) +
                                         ": no character id; the row is ignored");
            continue;
        }
        if (id < 1)
            check.Warnings.push_back(Where(lineNumber, idColumn, header[idColumn]) +
                                     ": character id " + std::to_string(id) +
                                     " is below 1; the row is ignored");
        else
            ++check.CharacterRows;
    }
    if (rows == 0)
        check.Problems.push_back("the table has a header but no row");
    else if (present[0] && check.CharacterRows == 0)
        check.Problems.push_back("no row has a character id of 1 or more");
    return check;
}

}  // namespace game
