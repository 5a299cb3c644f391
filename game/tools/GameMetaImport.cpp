/*
 * Turns the character table into the catalogue file, refusing the import before OUTPUT is touched
 * if a check fails. ImportGameMeta builds one Import object, whose Run checks the table, converts
 * its rows, merges in the fields of the existing OUTPUT, tests the result with the game's own
 * reader, and only then backs up and writes. The steps share the paths and the shrink flag that
 * Run stores first. Engine log lines are captured meanwhile and printed by FlushLog ahead of the
 * tool's own messages, so both appear in the order they arose.
 */
#include "game/tools/GameMetaImport.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "game/catalogue/GameMetaAsset.h"
#include "game/tools/CharacterTableCheck.h"
#include "game/tools/CreateMetaAsset.h"
#include "game/tools/CsvFileReader.h"
#include "game/tools/ReadDataFromJSON.h"

namespace game {
namespace fs = std::filesystem;

CreateMetaAsset& CreateMetaAsset::Instance() {
    static CreateMetaAsset instance;
    return instance;
}

namespace {

// Both numbers are used only by CheckOrder, which warns when the table differs from them; neither
// stops an import.
constexpr int kRegularCount = 16;
constexpr int kUpgradeLevels = 4;
// Keys the table fills; every other key of an existing entry was put there by hand.
const std::set<std::string> kTableKeys = {"CharacterName", "CharacterType", "CharacterAttributes"};

// Serves a single run: it keeps references to the two streams, which must outlive it, and its
// count of printed log lines is never reset.
class Import {
public:
    Import(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    int Run(const GameMetaImportOptions& options) {
        input_ = options.Input;
        output_ = options.Output;
        allowShrink_ = options.AllowShrink;
        // With an output path that has no folder, parent_path() is empty and the default becomes
        // "Backup" in the working directory.
        backupDir_ = options.BackupDir.empty() ? output_.parent_path() / "Backup"
                                               : fs::path(options.BackupDir);
        if (!CheckTable()) return 2;

        ReadDataFromJSON converter;
        converter.SetVariables(input_);
        if (!converter.GetData()) {
            // The converter logged the reason (file, line, column); say what it means here.
            FlushLog();
            err_ << "gamemeta-import: nothing was written.\n";
            return 2;
        }
        // The list is a reference into the converter, so the converter has to stay alive until the
        // last use of the list at the end of Run. The optional holds a value here because GetData
        // succeeded.
        const std::vector<GameMetaData>& list = *converter.GetFinalReadMeta();
        CheckOrder(list);

        CreateMetaAsset& holder = CreateMetaAsset::Instance();
        holder.asset = std::make_shared<GameMetaAsset>();
        holder.asset->SetMeta(list);
        engine::Json json = engine::ToJson(*holder.asset);

        std::optional<std::string> previous;
        const engine::ReadResult existing = engine::Files::Read(output_);
        // Only a missing OUTPUT counts as a first import, with nothing to merge or back up. Any
        // other read failure stops the run, since writing over a file that could not be read would
        // lose its hand-filled fields.
        if (existing.Failure != engine::ReadFailure::Missing) {
            if (!existing.Text)
                return Fail(output_.string() + " exists but could not be read (" + existing.Reason +
                            ")");
            previous = existing.Text;
            if (!KeepHandFilled(*previous, json)) return 2;
        }
        const std::string text = engine::DumpJson(json) + "\n";
        // The game reads no data file above the cap; a catalogue beyond it would load as none.
        if (text.size() > engine::Files::kMaxReadBytes)
            return Fail("the catalogue would be " + std::to_string(text.size() >> 20) +
                        " MiB, above the " + std::to_string(engine::Files::kMaxReadBytes >> 20) +
                        " MiB the game reads");
        // This runs after KeepHandFilled, so the merged fields are tested too, and before Backup,
        // so a refused catalogue leaves no extra copy in the backup folder.
        if (!CheckAsTheGameReadsIt(json)) return 2;
        if (previous && !Backup(*previous)) return 2;
        if (!engine::Files::WriteAllText(output_, text))
            return Fail("could not write " + output_.string());

        int epic = 0;
        // The comparison adds 0 or 1 per entry. Of 20 entries with 4 Epic the message says 16
        // regular; an entry without rows is also counted in these totals, while CheckOrder leaves
        // it out.
        for (const GameMetaData& e : list) epic += e.CharacterType == CharacterTypes::Epic;
        out_ << "Wrote " << list.size() << " characters (" << list.size() - epic << " regular, "
             << epic << " epic) to " << output_.string() << "\n";
        return 0;
    }

private:
    // A table no character can be read from is refused before anything else happens, and so
    // is one without a column the characters need (unless --allow-shrink): either would
    // otherwise replace a good catalogue and lose its hand-filled fields on the next import.
    bool CheckTable() {
        const engine::ReadResult table = engine::Files::Read(input_);
        if (!table.Text) {
            Fail("cannot read the table " + input_ + ": " + table.Reason);
            return false;
        }
        // The check needs UTF-8, so the raw bytes are decoded by the same function the CSV
        // reader's entry points use.
        const CharacterTableCheck check = CheckCharacterTable(csv_detail::DecodeBytes(*table.Text));
        // Warnings are printed before the problems are looked at, so the designer sees them even
        // when the table is then refused.
        for (const std::string& w : check.Warnings) Warn(input_ + " " + w);
        if (!check.Problems.empty()) {
            std::string why;
            for (const std::string& p : check.Problems) why += (why.empty() ? "" : "; ") + p;
            Fail(input_ + " is not a character table: " + why);
            return false;
        }
        if (!check.MissingColumns.empty()) {
            std::string columns;
            for (const std::string& c : check.MissingColumns)
                columns += (columns.empty() ? "" : ", ") + c;
            const std::string what = input_ + " lacks the column" +
                                     (check.MissingColumns.size() > 1 ? "s " : " ") + columns +
                                     ": every character would get an empty value there";
            if (!allowShrink_) {
                Fail(what + " (--allow-shrink imports it anyway)");
                return false;
            }
            Warn(what);
        }
        return true;
    }

    // The catalogue about to be written, read back exactly as the game reads it: anything the
    // game would refuse (a hand-filled field of the wrong kind, say) is refused here, where the
    // designer can still mend it.
    bool CheckAsTheGameReadsIt(const engine::Json& json) {
        std::shared_ptr<GameMetaAsset> asset;
        {
            // The tool registers no unit templates, so the reader's notes on template names say
            // nothing here; only its errors count.
            engine::LogHold hold;
            asset = GameMetaAsset::FromJson(json, "The catalogue for " + output_.string(),
                                            GameMetaAsset::NameCheck::Off);
            if (asset) return true;
            hold.Release(engine::LogLevel::Error);
        }
        // Fail flushes the captured log first, so the reader's errors land above this message.
        // That is why it is called after the hold's block has closed.
        Fail("the game would refuse this catalogue (see above); mend " + output_.string() +
             " or the table");
        return false;
    }

    // Engine log lines so far (ignored columns, unreadable files...), as the tool's own messages.
    void FlushLog() {
        const auto& lines = capture_.Lines();
        for (; flushed_ < lines.size(); ++flushed_) {
            const engine::LogLine& line = lines[flushed_];
            if (line.Level == engine::LogLevel::Info) continue;
            err_ << "gamemeta-import: "
                 << (line.Level == engine::LogLevel::Error ? "error: " : "warning: ") << line.Text
                 << "\n";
        }
    }

    // Returns the exit code so that Run can return the call directly. The helpers that yield bool
    // ignore it and return false, which Run turns into the same 2.
    int Fail(const std::string& message) {
        FlushLog();
        err_ << "gamemeta-import: error: " << message << "; nothing was written.\n";
        return 2;
    }

    void Warn(const std::string& message) {
        FlushLog();
        err_ << "gamemeta-import: warning: " << message << "\n";
    }

    // The catalogue order the game relies on: regular characters first, then every Epic one.
    void CheckOrder(const std::vector<GameMetaData>& list) {
        int regular = 0;
        bool seenEpic = false;
        for (size_t i = 0; i < list.size(); ++i) {
            const GameMetaData& e = list[i];
            std::string who = "character id " + std::to_string(i + 1);
            // An entry without rows has no class from the table, so it is skipped: it neither adds
            // to the regular count nor affects the order check.
            if (e.CharacterAttributes.empty()) {
                Warn(who + " has no rows; its catalogue entry is empty");
                continue;
            }
            who += " (\"" + e.CharacterName + "\")";
            if (e.CharacterAttributes.size() != kUpgradeLevels)
                Warn(who + " has " + std::to_string(e.CharacterAttributes.size()) +
                     " upgrade levels; the game expects " + std::to_string(kUpgradeLevels));
            if (e.CharacterType == CharacterTypes::Epic) {
                seenEpic = true;
            } else {
                ++regular;
                if (seenEpic) Warn(who + " is regular but comes after an Epic character");
            }
        }
        if (regular != kRegularCount)
            Warn("the table has " + std::to_string(regular) +
                 " regular characters; the game expects " + std::to_string(kRegularCount));
    }

    // The entry's name, or empty when it has none (or a hand edit made it something else).
    static std::string NameOf(const engine::Json& entry) {
        if (!entry.is_object()) return {};
        auto it = entry.find("CharacterName");
        return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    bool KeepHandFilled(const std::string& previousText, engine::Json& json) {
        std::optional<engine::Json> old =
            engine::ParseJson(previousText, "Existing catalogue " + output_.string());
        // Indexing the parsed object adds a null "MetaData" when the key is absent, which then
        // fails is_array(). That changes only the local copy, never the file.
        if (!old || !old->is_object() || !(*old)["MetaData"].is_array()) {
            Fail(output_.string() +
                 " is not a character catalogue (no \"MetaData\" list); fix it or move it away");
            return false;
        }
        // Top-level keys other than the list are the designer's too.
        for (auto it = old->begin(); it != old->end(); ++it)
            if (it.key() != "MetaData") json[it.key()] = it.value();

        const engine::Json& before = (*old)["MetaData"];
        engine::Json& after = json["MetaData"];
        // Entries are paired by position, and position i is table id i + 1. With 18 old entries
        // and 20 new ones, the first 18 are merged and the last two keep the converter's defaults.
        for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
            if (!before[i].is_object()) continue;
            // Each kept value replaces the converter's default whole; nested values are not
            // merged.
            for (auto it = before[i].begin(); it != before[i].end(); ++it)
                if (!kTableKeys.count(it.key())) after[i][it.key()] = it.value();
            std::string oldName = NameOf(before[i]);
            std::string newName = NameOf(after[i]);
            // Because pairing goes by id, renumbering the table attaches hand-filled fields to a
            // different character. A changed name is the sign of that, but it may also be a plain
            // rename, so it only warns.
            if (!oldName.empty() && !newName.empty() && oldName != newName)
                Warn("character id " + std::to_string(i + 1) + " was \"" + oldName +
                     "\" and is now \"" + newName + "\"; its hand-filled fields were kept");
        }
        std::string dropped;
        // Runs only when the old list is longer: with 20 old entries and 18 new ones it names ids
        // 19 and 20.
        for (size_t i = after.size(); i < before.size(); ++i) {
            std::string name = NameOf(before[i]);
            dropped += (dropped.empty() ? "" : ", ") + std::string("character id ") +
                       std::to_string(i + 1) + (name.empty() ? "" : " (\"" + name + "\")");
        }
        if (!dropped.empty()) {
            const std::string what = "the table has " + std::to_string(after.size()) +
                                     " characters and " + output_.string() + " has " +
                                     std::to_string(before.size()) + "; importing would drop " +
                                     dropped;
            if (!allowShrink_) {
                Fail(what + " (--allow-shrink imports it anyway)");
                return false;
            }
            Warn(what + " (the backup keeps them)");
        }
        return true;
    }

    bool Backup(const std::string& previousText) {
        // The error_code overload reports failure instead of throwing, and a folder that already
        // exists is not an error.
        std::error_code ec;
        fs::create_directories(backupDir_, ec);
        if (ec) {
            Fail("could not create the backup folder " + backupDir_.string() + ": " + ec.message());
            return false;
        }
        std::time_t now = std::time(nullptr);
        char stamp[32];
        // Local time as eight digits, a hyphen and six digits: 15 characters and the terminator,
        // well within the buffer.
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
        std::string base = output_.stem().string() + "-" + stamp;
        fs::path target = backupDir_ / (base + output_.extension().string());
        // Two imports in the same second would share a name, so "-1", "-2" and so on are tried
        // until one is free, and no earlier backup is overwritten.
        for (int n = 1; engine::Files::Exists(target); ++n)
            target = backupDir_ / (base + "-" + std::to_string(n) + output_.extension().string());
        if (!engine::Files::WriteAllText(target, previousText)) {
            Fail("could not write the backup " + target.string());
            return false;
        }
        out_ << "Kept the previous catalogue as " << target.string() << "\n";
        return true;
    }

public:
    // Prints lines logged after the last Warn or Fail; without this call they would be lost when
    // the capture ends.
    void Finish() { FlushLog(); }

private:
    engine::LogCapture capture_;
    size_t flushed_ = 0;
    std::ostream& out_;
    std::ostream& err_;
    std::string input_;
    bool allowShrink_ = false;
    fs::path output_;
    fs::path backupDir_;
};

}  // namespace

int ImportGameMeta(const GameMetaImportOptions& options, std::ostream& out, std::ostream& err) {
    // The engine's log lines reach the designer through the tool's own error stream, in order.
    engine::Debug::SetConsoleEnabled(false);
    int code;
    {
        // The inner block destroys the Import, and its log capture with it, before console output
        // is switched back on.
        Import import(out, err);
        code = import.Run(options);
        import.Finish();
    }
    engine::Debug::SetConsoleEnabled(true);
    return code;
}

}  // namespace game
