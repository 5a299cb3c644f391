/*
 * Turns the raw bytes of a table into UTF-8 text and cuts that text into lines, fields and number
 * cells. The record reader template drives these helpers: the bytes are decoded once when a reader
 * is made, then NextLine and SplitFields run for the header and again for each record. No state is
 * kept here; the caller owns the text and the position in it, so the line views are good only as
 * long as that text lives.
 */
#include "game/tools/CsvFileReader.h"

#include <cctype>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"

namespace game {
namespace csv_detail {
namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
    // Surrogate halves and values above 0x10FFFF have no UTF-8 form, so both decoders can pass on
    // whatever they read and rely on this replacement.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // Two-byte case, for example U+00E9: 0xE9 >> 6 is 3, giving C3, and the low six bits 0x29
        // give A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string DecodeUtf16(std::string_view b, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) -> uint32_t {
        auto hi = static_cast<unsigned char>(b[bigEndian ? i : i + 1]);
        auto lo = static_cast<unsigned char>(b[bigEndian ? i + 1 : i]);
        return (hi << 8) | lo;
    };
    size_t i = 0;
    for (; i + 1 < b.size(); i += 2) {
        uint32_t u = unit(i);
        // The bound on i + 3 keeps the second unit inside the buffer; a high surrogate at the very
        // end falls through to the replacement below.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2
                // here and the loop's own step pass over both units.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD
    }
    // An odd byte left at the end cannot form a unit; it shows up as one U+FFFD instead of
    // vanishing.
    if (i < b.size()) AppendUtf8(out, 0xFFFD);
    return out;
}

std::string DecodeUtf32(std::string_view b, bool bigEndian) {
    std::string out;
    size_t i = 0;
    for (; i + 3 < b.size(); i += 4) {
        uint32_t cp = 0;
        for (int k = 0; k < 4; ++k) {
            // The bytes are taken most significant first in either order, so little-endian input
            // is read from index 3 down to 0.
            auto byte = static_cast<unsigned char>(b[i + (bigEndian ? k : 3 - k)]);
            cp = (cp << 8) | byte;
        }
        AppendUtf8(out, cp);
    }
    if (i < b.size()) AppendUtf8(out, 0xFFFD);
    return out;
}

bool StartsWith(std::string_view b, std::initializer_list<unsigned char> mark) {
    if (b.size() < mark.size()) return false;
    size_t i = 0;
    for (unsigned char m : mark)
        if (static_cast<unsigned char>(b[i++]) != m) return false;
    return true;
}

}  // namespace

std::string DecodeBytes(std::string_view b) {
    if (StartsWith(b, {0xEF, 0xBB, 0xBF})) return std::string(b.substr(3));
    // Must be tested before the UTF-16 little-endian mark, whose FF FE is also the start of this
    // one; the other way round, UTF-32 text would be decoded as UTF-16.
    if (StartsWith(b, {0xFF, 0xFE, 0x00, 0x00})) return DecodeUtf32(b.substr(4), false);
    if (StartsWith(b, {0x00, 0x00, 0xFE, 0xFF})) return DecodeUtf32(b.substr(4), true);
    if (StartsWith(b, {0xFF, 0xFE})) return DecodeUtf16(b.substr(2), false);
    if (StartsWith(b, {0xFE, 0xFF})) return DecodeUtf16(b.substr(2), true);
    return std::string(b);
}

bool NextLine(std::string_view text, size_t& pos, std::string_view& line) {
    // A line end that closes the text starts no further line: "a\n" yields one line, while
    // "a\n\nb" yields three, the middle one empty.
    if (pos >= text.size()) return false;
    size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    line = text.substr(pos, end - pos);
    if (end < text.size()) {
        // CR LF must count as a single end, or each such line would be followed by an empty record
        // and the line numbers in messages would drift.
        bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        end += crlf ? 2 : 1;
    }
    pos = end;
    return true;
}

// The line a, "b ""c""" x, gives three fields: a, then b "c" with the x dropped, then an empty one
// after the last comma. An empty line gives one empty field, so the result is never empty.
std::vector<std::string> SplitFields(std::string_view line, std::vector<size_t>* unterminated) {
    std::vector<std::string> fields;
    size_t pos = 0;
    for (;;) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        std::string value;
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            bool closed = false;
            while (pos < line.size()) {
                char c = line[pos];
                if (c == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        value.push_back('"');
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                value.push_back(c);
                ++pos;
            }
            // The field has not been added yet, so the current size is its own 0-based index.
            if (!closed && unterminated) unterminated->push_back(fields.size());
            while (pos < line.size() && line[pos] != ',') ++pos;
        } else {
            // Trailing spaces stay in an unquoted value, and a quote that is not its first
            // character is ordinary text.
            size_t end = line.find(',', pos);
            if (end == std::string_view::npos) end = line.size();
            value.assign(line.substr(pos, end - pos));
            pos = end;
        }
        fields.push_back(std::move(value));
        if (pos >= line.size()) break;
        ++pos;  // past the separator; a trailing separator gives one more empty field
    }
    return fields;
}

// Applied to header cells and field names alike, so "Character Name" and "CharacterName" both
// become "charactername". Tabs are not removed.
std::string MatchKey(std::string_view name) {
    std::string key;
    for (char c : name)
        if (c != ' ') key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return key;
}

// Needed because unquoted cells keep trailing blanks and quoted ones keep both sides, which
// from_chars would not accept. A cell of blanks becomes empty, which ParseNumber reads as 0.
std::string_view TrimNumber(std::string_view cell) {
    size_t b = 0, e = cell.size();
    while (b < e && (cell[b] == ' ' || cell[b] == '\t')) ++b;
    while (e > b && (cell[e - 1] == ' ' || cell[e - 1] == '\t')) --e;
    return cell.substr(b, e - b);
}

// The index is 0-based and is printed 1-based, as a person counts columns; the cell is quoted
// untrimmed, as it was read.
void ThrowNotANumber(int line, std::string_view column, size_t columnIndex, std::string_view cell) {
    throw CsvFormatError("line " + std::to_string(line) + ", column " +
                         std::to_string(columnIndex + 1) + " (\"" + std::string(column) +
                         "\"): \"" + std::string(cell) + "\" is not a number for this column");
}

void WarnIgnoredColumn(std::string_view column) {
    engine::Debug::LogWarning("CSV column \"" + std::string(column) +
                              "\" matches no field; it is ignored.");
}

}  // namespace csv_detail

std::optional<std::string> CsvControll::ReadFile(const std::string& path) {
    return engine::Files::ReadAllText(path);
}

}  // namespace game
