/*
 * Turns the text of a levels file into LevelsData and keeps the one copy that is played. LoadFile
 * reads the text and passes it to LoadText, which builds the records through ReadLevel and
 * collects problems as it goes. Current does this on the first request, adds the findings of
 * CheckLevelData and drops the data if there is any problem at all. The outcome, failure included,
 * is remembered until SetCurrent replaces it.
 */
#include "game/placement/LevelData.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "engine/data/JsonFieldReader.h"
#include "engine/data/Resources.h"
#include "game/placement/LevelCheck.h"

namespace game {

namespace {

using engine::Json;

using Reader = engine::JsonFieldReader;

RewardTypes ParseRewardType(const Json& v, const std::string& where,
                            std::vector<std::string>& problems) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "Coins") return RewardTypes::Coins;
        if (s == "Other") return RewardTypes::Other;
    } else if (v.is_number_integer()) {
        const int n = v.get<int>();
        // Only 0 and 1 are cast, so no other number becomes a RewardTypes value; the rest falls
        // through to the problem below.
        if (n == 0 || n == 1) return static_cast<RewardTypes>(n);
    }
    problems.push_back(where + ": RewardType must be \"Coins\" or \"Other\"");
    return RewardTypes::Other;
}

// The tutorial steps of a level: each an object with its Message and the Action that finishes it.
void ReadTutorial(Reader& r, LevelRecord& level, std::vector<std::string>& problems) {
    const Json* steps = r.List("Tutorial");
    if (!steps) return;
    for (size_t i = 0; i < steps->size(); ++i) {
        const std::string where = r.where() + ", Tutorial step " + std::to_string(i + 1);
        const Json& e = (*steps)[i];
        if (!e.is_object()) {
            problems.push_back(where + ": must be an object with a Message and an Action");
            continue;
        }
        TutorialStep step;
        // Writes to the same problem list as the level's reader, with the step's own prefix.
        Reader sr(e, where, problems);
        sr.String("Message", step.Message);
        if (step.Message.empty()) problems.push_back(where + ": Message is missing or empty");
        std::string action;
        sr.String("Action", action);
        if (const std::optional<TutorialAction> a = TutorialActionFromName(action)) {
            step.Action = *a;
            // Choosing in the roster always reports step 1, whatever that step asks for.
            if (i == 0 && *a != TutorialAction::ChooseUnit)
                problems.push_back(where +
                                   ": Action must be ChooseUnit (choosing a unit in the "
                                   "roster finishes the first step)");
        } else {
            problems.push_back(where + ": Action must be one of " + TutorialActionNames() +
                               (action.empty() ? "" : " (not \"" + action + "\")"));
        }
        // A step with a bad Message or Action is still added, so the level-wide checks below see
        // that the level has a tutorial.
        level.Tutorial.push_back(std::move(step));
    }
    if (level.Tutorial.empty()) return;
    // Needs Number and Objectives filled in already, so ReadLevel must read Objectives before it
    // calls ReadTutorial.
    if (level.Number != 1)
        problems.push_back(r.where() + ": Tutorial is played on level 1 only; move it there");
    else if (level.Objectives.size() < 2)
        problems.push_back(r.where() +
                           ": a level with a Tutorial needs two Objectives, the tutorial's and "
                           "the battle's (with one, finishing the tutorial wins the level)");
}

LevelRecord ReadLevel(const Json& j, int number, const std::string& source,
                      std::vector<std::string>& problems) {
    LevelRecord level;
    // The number is the level's position in the Levels list; LevelNo is text from the file and
    // plays no part in the numbering.
    level.Number = number;
    const std::string where = source + ": level " + std::to_string(number);
    if (!j.is_object()) {
        problems.push_back(where + ": must be an object");
        // A broken level still yields a record, so the ones after it keep their numbers: with the
        // second of three broken, the third is still level 3.
        return level;
    }
    Reader r(j, where, problems);
    r.String("LevelNo", level.LevelNo);
    r.String("Battlefield", level.Battlefield);
    r.Strings("Layout", level.Layout, true);
    r.Int("Cash", level.Cash, true);
    r.Int("UnitLimit", level.UnitLimit, true);
    r.Strings("WinningArmy", level.WinningArmy);
    r.Strings("Objectives", level.Objectives, true);
    ReadTutorial(r, level, problems);
    // The presence of the TimeLimit object alone makes the level timed; whether its values make
    // sense is left to CheckTimer.
    if (const Json* t = r.Object("TimeLimit")) {
        level.isTimeBased = true;
        Reader tr(*t, where + ", TimeLimit", problems);
        tr.Int("Minutes", level.Minutes);
        tr.Int("Seconds", level.Seconds);
    }
    r.Bool("GiveReward", level.GiveReward);
    if (const Json* brackets = r.List("RewardLevels")) {
        for (size_t b = 0; b < brackets->size(); ++b) {
            // Numbered by position in the JSON list, so the message still points at the right
            // bracket when an earlier one was left out.
            const std::string bw = where + ", reward bracket " + std::to_string(b + 1);
            Reward_Data data;
            Reader br((*brackets)[b], bw, problems);
            if (!(*brackets)[b].is_object()) {
                problems.push_back(bw + ": must be an object");
                continue;
            }
            br.Int("MinTime", data.MinTime, true);
            br.Int("MaxTime", data.MaxTime, true);
            if (const Json* infos = br.List("RewardInfo")) {
                for (size_t k = 0; k < infos->size(); ++k) {
                    const std::string iw = bw + ", reward " + std::to_string(k + 1);
                    const Json& e = (*infos)[k];
                    if (!e.is_object()) {
                        problems.push_back(iw + ": must be an object");
                        continue;
                    }
                    Reward_Info info;
                    // A missing RewardType keeps the default without a problem; one that is
                    // present but wrong is reported.
                    if (e.contains("RewardType"))
                        info.RewardType = ParseRewardType(e["RewardType"], iw, problems);
                    Reader(e, iw, problems).Int("RewardAmount", info.RewardAmount);
                    data.RewardInfo.push_back(info);
                }
            }
            level.RewardLevels.push_back(std::move(data));
        }
    }
    return level;
}

// Works together with CurrentTried: an empty slot with the flag clear means nothing was loaded
// yet, an empty slot with the flag set means the load failed.
std::shared_ptr<const LevelsData>& CurrentSlot() {
    static std::shared_ptr<const LevelsData> data;
    return data;
}
bool& CurrentTried() {
    static bool tried = false;
    return tried;
}

}  // namespace

const LevelRecord* LevelsData::Level(int number) const {
    // Level numbers start at 1, so Level(1) is Levels[0], and 0 or a number past the end gives
    // null. The pointer leads into the list, so it is good only while this LevelsData lives and
    // its list is unchanged.
    if (number < 1 || number > static_cast<int>(Levels.size())) return nullptr;
    return &Levels[static_cast<size_t>(number - 1)];
}

LevelsLoad LevelDataLoader::LoadText(const std::string& text, const std::string& source) {
    LevelsLoad result;
    std::string error;
    const std::optional<Json> parsed = engine::TryParseJson(text, &error);
    if (!parsed) {
        result.Problems.push_back(source + ": not valid JSON (" + error + ")");
        // This return and the next leave Data null; past them Data is set even when problems were
        // found.
        return result;
    }
    const Json& root = *parsed;
    if (!root.is_object()) {
        result.Problems.push_back(source + ": must hold one JSON object with a \"Levels\" list");
        return result;
    }
    auto data = std::make_shared<LevelsData>();
    data->Source = source;
    std::vector<std::string>& problems = result.Problems;
    Reader r(root, source, problems);
    r.Int("PlayableLevels", data->PlayableLevels, true);
    r.String("DelimiterChars", data->DelimiterChars);
    if (data->DelimiterChars.empty())
        problems.push_back(source + ": DelimiterChars must hold at least one character");
    r.String("Waiting", data->Waiting);
    if (const Json* g = r.Object("Grid")) {
        Reader gr(*g, source + ", Grid", problems);
        gr.Float("Rows", data->Grid.Rows);
        gr.Float("Columns", data->Grid.Columns);
        gr.Float("CellOffset", data->Grid.CellOffset);
        gr.Float("CellOffsetZ", data->Grid.CellOffsetZ);
        gr.Float("Gap", data->GridGap);
    } else {
        problems.push_back(source + ": Grid is missing");
    }
    if (const Json* levels = r.List("Levels", true)) {
        for (size_t i = 0; i < levels->size(); ++i)
            data->Levels.push_back(
                ReadLevel((*levels)[i], static_cast<int>(i) + 1, source, problems));
    }
    // Data and problems can both be filled, so a caller has to look at Problems before using Data.
    // This lets a checker go on to report everything in one run.
    result.Data = std::move(data);
    return result;
}

LevelsLoad LevelDataLoader::LoadFile(const std::string& path) {
    const std::optional<std::string> text = engine::Files::ReadAllText(path);
    if (!text) {
        LevelsLoad result;
        result.Problems.push_back(path + ": cannot be read (missing or unreadable)");
        return result;
    }
    // The path doubles as the source name that starts each problem line.
    return LoadText(*text, path);
}

std::shared_ptr<const LevelsData> LevelDataLoader::Current() {
    // After a failed load this returns null at once, so the file is not read, nor its problems
    // logged, on every request.
    if (CurrentSlot() || CurrentTried()) return CurrentSlot();
    CurrentTried() = true;
    const std::filesystem::path path = engine::Resources::Find(kResourceName);
    LevelsLoad load;
    if (path.empty()) {
        load.Problems.push_back(std::string("assets/") + kResourceName +
                                ".json: not found in the assets folders; no level can be played");
    } else {
        load = LoadFile(path.string());
    }
    if (load.Data) {
        // The rules need records to look at, so they run only if the text parsed; their findings
        // follow the reading problems.
        const std::vector<std::string> checked = CheckLevelData(*load.Data);
        load.Problems.insert(load.Problems.end(), checked.begin(), checked.end());
    }
    for (const std::string& p : load.Problems) engine::Debug::LogError(p);
    // Data the checker refuses is not played: a level with no cash or no enemy would open and
    // never end.
    if (load.Data && !load.Problems.empty()) {
        engine::Debug::LogError(load.Data->Source +
                                " has the problems above; no level is played until they are "
                                "mended (skirmish levels --check lists them).");
        load.Data.reset();
    }
    CurrentSlot() = load.Data;
    return CurrentSlot();
}

// Installs the data as given, without the checks that Current makes.
void LevelDataLoader::SetCurrent(std::shared_ptr<const LevelsData> data) {
    CurrentSlot() = std::move(data);
    // Reads the slot because `data` has been moved from. Passing null clears the flag, so the next
    // Current() loads the file again; passing data sets it, so the file is not read.
    CurrentTried() = CurrentSlot() != nullptr;
}

}  // namespace game
