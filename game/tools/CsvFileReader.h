// A small CSV reader for the character table, our own: none of the Debian C++ CSV readers follows
// the table's dialect (a quoted field ends at the end of its physical line instead of spanning
// lines, leading spaces and tabs are skipped, header names match fields ignoring case and spaces),
// and the dialect is small enough to state here in full:
//
//   - separator ",", text qualifier '"'; lines end with CR LF, LF or CR and are read one at a time;
//   - the first line is the header: its names, with spaces removed, match the record's fields
//     ignoring case; a column that matches no field is read and ignored (logged once);
//   - a field skips leading spaces and tabs; a field that starts with '"' runs to the next single
//     '"' ("" inside stands for one '"'); anything after the closing '"' up to the next ',' is
//     dropped; an unquoted field runs to the next ',' or the end of the line;
//   - every further line is one record, fields in header order; missing fields and empty fields
//     take their empty value (empty text, 0); an empty line is a record of empty values;
//   - numbers are decimal with a point ("12", "-3", "0.5", "1e3"); anything else, or a number out
//     of the field's range, aborts the read with a CsvFormatError naming the line and the column.
//
// The record type lists its fields with SKIRMISH_JSON_FIELDS; its field types must be text, int,
// long, float or double (any other type is refused when the program is compiled). Records are made
// lazily, one per Next(); the sequence cannot be restarted. The whole file is held in memory.
#pragma once

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/data/Json.h"

namespace game {

class CsvFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace csv_detail {

// Raw bytes to UTF-8 text: UTF-8 unless a byte-order mark says UTF-16 or UTF-32 (the mark is
// dropped). Invalid sequences become U+FFFD.
std::string DecodeBytes(std::string_view bytes);
// The next physical line starting at `pos`, moving `pos` past its line end; false at the end.
bool NextLine(std::string_view text, size_t& pos, std::string_view& line);
// The fields of one line under the dialect above. With `unterminated`, the (0-based) indices of
// quoted fields that reach the end of the line without their closing '"' are added to it.
std::vector<std::string> SplitFields(std::string_view line,
                                     std::vector<size_t>* unterminated = nullptr);
// Header name as matched against fields: spaces removed, lower case.
std::string MatchKey(std::string_view name);

[[noreturn]] void ThrowNotANumber(int line, std::string_view column, size_t columnIndex,
                                  std::string_view cell);
void WarnIgnoredColumn(std::string_view column);

std::string_view TrimNumber(std::string_view cell);

template <class T>
T ParseNumber(std::string_view cell, int line, std::string_view column, size_t columnIndex) {
    std::string_view s = TrimNumber(cell);
    if (s.empty()) return T{};
    if (s.front() == '+') s.remove_prefix(1);  // from_chars refuses a plus sign
    T value{};
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    else
        r = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    bool ok = r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
    if constexpr (std::is_floating_point_v<T>) ok = ok && std::isfinite(value);
    if (!ok) ThrowNotANumber(line, column, columnIndex, cell);
    return value;
}

}  // namespace csv_detail

template <class T>
class CsvFileReader {
public:
    // `text` is already decoded to UTF-8 (see CsvControll).
    explicit CsvFileReader(std::string text) : text_(std::move(text)) {}

    // The next record; false once the text is used up. Throws CsvFormatError.
    bool Next(T& out) {
        if (!headerRead_) ReadHeader();
        std::string_view line;
        if (!csv_detail::NextLine(text_, pos_, line)) return false;
        ++lineNumber_;
        std::vector<std::string> cells = csv_detail::SplitFields(line);
        T record{};
        size_t fieldIndex = 0;
        T::VisitJsonFields(record, [&](const char*, auto& field) {
            for (size_t column : columnsOfField_[fieldIndex]) {
                std::string_view cell = column < cells.size() ? cells[column] : std::string_view();
                Assign(field, cell, column);
            }
            ++fieldIndex;
        });
        out = std::move(record);
        return true;
    }

    // Every remaining record, in file order.
    std::vector<T> ReadAll() {
        std::vector<T> all;
        T record;
        while (Next(record)) all.push_back(std::move(record));
        return all;
    }

    [[noreturn]] void Reset() { throw std::logic_error("Cannot reset CsvFileReader enumeration."); }

private:
    void ReadHeader() {
        headerRead_ = true;
        std::string_view line;
        if (!csv_detail::NextLine(text_, pos_, line)) return;
        lineNumber_ = 1;
        header_ = csv_detail::SplitFields(line);
        std::vector<std::string> fieldKeys;
        T probe{};
        T::VisitJsonFields(probe, [&](const char* name, auto&) {
            fieldKeys.push_back(csv_detail::MatchKey(name));
        });
        columnsOfField_.assign(fieldKeys.size(), {});
        for (size_t c = 0; c < header_.size(); ++c) {
            std::string key = csv_detail::MatchKey(header_[c]);
            bool matched = false;
            for (size_t f = 0; f < fieldKeys.size(); ++f) {
                if (fieldKeys[f] != key) continue;
                columnsOfField_[f].push_back(c);
                matched = true;
            }
            if (!matched && !key.empty()) csv_detail::WarnIgnoredColumn(header_[c]);
        }
    }

    template <class F>
    void Assign(F& field, std::string_view cell, size_t column) {
        if constexpr (std::is_same_v<F, std::string>) {
            field = std::string(cell);
        } else if constexpr (std::is_same_v<F, int> || std::is_same_v<F, long> ||
                             std::is_same_v<F, float> || std::is_same_v<F, double>) {
            field = csv_detail::ParseNumber<F>(cell, lineNumber_, header_[column], column);
        } else {
            static_assert(sizeof(F) == 0, "CsvFileReader reads text, int, long, float, double");
        }
    }

    std::string text_;
    size_t pos_ = 0;
    bool headerRead_ = false;
    int lineNumber_ = 0;
    std::vector<std::string> header_;
    std::vector<std::vector<size_t>> columnsOfField_;
};

// Entry points of the reader.
class CsvControll {
public:
    // Reads the whole file now and reads records from it lazily; null (logged) when the file is
    // missing or unreadable.
    template <class T>
    static std::unique_ptr<CsvFileReader<T>> LoadCSVDataFromFile(const std::string& resourcePath) {
        std::optional<std::string> bytes = ReadFile(resourcePath);
        if (!bytes) return nullptr;
        return std::make_unique<CsvFileReader<T>>(csv_detail::DecodeBytes(*bytes));
    }
    // The same from bytes; null for no bytes at all.
    template <class T>
    static std::unique_ptr<CsvFileReader<T>> LoadCSVDataFromBytes(std::string_view bytes) {
        if (bytes.empty()) return nullptr;
        return std::make_unique<CsvFileReader<T>>(csv_detail::DecodeBytes(bytes));
    }

private:
    static std::optional<std::string> ReadFile(const std::string& path);
};

}  // namespace game
