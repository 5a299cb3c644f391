/*
 * Plays the characters against each other at equal coins and reports the result as a printed
 * table, CSV text and a heat map. RunBalance lays all fights out in one flat list, RunBattles
 * plays them and returns outcomes at the same indices, and RunBalance then folds those into rates
 * that the print, CSV and picture functions only read. With more than one worker each battle runs
 * in a forked child that sends one fixed-size record back through a pipe, so completion order does
 * not affect the report. The command-line half fills a BalanceOptions through callbacks holding a
 * pointer to it, so that object must outlive the parsing.
 */
#include "content/BalanceCommand.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "content/BattleCommand.h"
#include "engine/core/Debug.h"
#include "engine/core/Parallel.h"
#include "engine/data/Files.h"
#include "engine/data/Strings.h"
#include "engine/render/Texture.h"
#include "game/catalogue/GameMeta.h"
#include "game/units/NPCBehaviour.h"

namespace game {

namespace {

// One battle of the report: army A on team A against army B on team B. A matrix battle names
// its characters' rows (`A`, `B`); a mirrored one its row and size (`MirrorRow`, `MirrorSize`).
struct Fight {
    std::vector<ArmyEntry> ArmyA, ArmyB;
    uint32_t Seed = 1;
    int A = -1, B = -1;  // indices into the report's character list
    // MirrorRow >= 0 is what marks a fight as mirrored when the scores are gathered. MirrorSize is
    // an index into the report's MirrorSizes, not a number of units. The mixed army uses the row
    // just past the last character and size index 0.
    int MirrorRow = -1, MirrorSize = -1;
};

using Outcome = BattleOutcome;

// The landing counters are running totals, so this battle's share is the difference between a
// reading before and one after. That matters with one worker, where many battles run in the same
// process.
Outcome RunOne(const BattleOptions& b) {
    const NPCBehaviour::LandingCounts before = NPCBehaviour::Landings();
    const BattleResult r = RunBattle(b);
    const NPCBehaviour::LandingCounts after = NPCBehaviour::Landings();
    Outcome o;
    // 'N' takes any other result text, and RunBalance scores it as half a win, like a draw. It
    // must stay distinct from '?', which RunBalance counts as a battle that gave no result.
    o.Winner = r.Winner == "TeamA"   ? 'A'
               : r.Winner == "TeamB" ? 'B'
               : r.Winner == "Draw"  ? 'D'
                                     : 'N';
    o.SimSeconds = r.SimSeconds;
    o.LandingsOnSpot = after.OnSpot - before.OnSpot;
    o.LandingFallbacks = after.Fallbacks - before.Fallbacks;
    return o;
}

// The upgrade level is not set here: it already sits in each ArmyEntry, counted from 0. Threads is
// left to RunBattles.
BattleOptions FightOptions(const Fight& f, const BalanceOptions& options) {
    BattleOptions b;
    b.ArmyA = f.ArmyA;
    b.ArmyB = f.ArmyB;
    b.Seed = f.Seed;
    b.MaxSeconds = options.MaxSeconds;
    return b;
}

// Starts the battle in a child process: the engine and everything it holds is one per process, so
// parallel battles need processes of their own. The child starts as a copy of this process,
// which touches no engine state while battles run, so every child starts from the same state.
// The child's outcome comes back through the pipe whose reading end is `fd`. False (and no
// child) when the pipe or the process could not be made.
bool StartBattleInChild(const BattleOptions& battle, pid_t& pid, int& fd) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    // The child gets `battle` through the copied memory, so nothing has to be sent to it; the pipe
    // carries data in one direction only, from child to parent.
    pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const Outcome o = RunOne(battle);
        // The record crosses as raw bytes, which works because both ends are the same program with
        // the same layout. BattleOutcome must therefore stay trivially copyable: a string or
        // vector member would arrive as a pointer that means nothing in the parent.
        const ssize_t written = ::write(fds[1], &o, sizeof o);
        ::close(fds[1]);
        // No exit handlers, no stream flushing: the parent owns those.
        ::_exit(written == static_cast<ssize_t>(sizeof o) ? 0 : 1);
    }
    ::close(fds[1]);
    // The parent's copy of the writing end has to be closed by now. While it stayed open, a child
    // that died without writing would never show as end of file, and the parent would wait
    // forever. It would also be inherited by the children forked later.
    fd = fds[0];
    return true;
}

// Reads the child's outcome (the record, or end of file if it died) and reaps it.
Outcome FinishBattleInChild(pid_t pid, int fd) {
    Outcome o;
    size_t got = 0;
    char* bytes = reinterpret_cast<char*>(&o);
    // A read may return only part of the record, so the loop goes on until all bytes are in. 0
    // means the child closed its end early; an interrupted call is simply repeated.
    while (got < sizeof o) {
        const ssize_t n = ::read(fd, bytes + got, sizeof o - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    ::close(fd);
    int status = 0;
    // Reaping frees the child's process entry; without it every finished battle would leave a
    // zombie until the report ends.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A result counts only if the whole record arrived and the child exited normally with 0.
    // Otherwise a default Outcome is returned, so a half-filled record is not scored.
    const bool ok = got == sizeof o && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ok ? o : Outcome{};
}

// Runs every fight in a child process, `workers` at a time. All children are forked from this
// one thread: a fork from a pool thread copies whatever locks the other threads hold at that
// instant (the allocator's, say) into the child, where nobody ever releases them, and the child
// hangs.
void RunBattlesInChildren(const std::vector<BattleOptions>& fights, int workers,
                          std::vector<Outcome>& outcomes) {
    struct Running {
        pid_t Pid;
        int Fd;
        // Index is the fight's place in `fights` and so in `outcomes`; it lets results land in
        // fight order although children finish in any order.
        size_t Index;
    };
    std::vector<Running> running;
    std::vector<pollfd> waits;
    size_t next = 0;
    while (next < fights.size() || !running.empty()) {
        // Tops the running set up to `workers` children. With 8 workers and 3 just finished, 3 new
        // ones start before the next wait.
        while (next < fights.size() && running.size() < static_cast<size_t>(workers)) {
            pid_t pid = -1;
            int fd = -1;
            if (StartBattleInChild(fights[next], pid, fd))
                running.push_back({pid, fd, next});
            else
                outcomes[next] = Outcome{};  // counted as failed
            // Advances after a failed start too, so such a fight is not tried again and the loop
            // is sure to end.
            ++next;
        }
        // RunBattles calls this with at least 2 workers, so an empty set here means no fights are
        // left to start, and the outer loop ends. It also keeps poll, which has no timeout, from
        // waiting on nothing.
        if (running.empty()) continue;
        waits.clear();
        // Rebuilt on each pass in the order of `running`, because the loop below pairs waits[i]
        // with running[i].
        for (const Running& r : running) waits.push_back({r.Fd, POLLIN, 0});
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) continue;
            // Without poll, wait for the oldest child; the others keep running.
            waits.assign(waits.size(), pollfd{});
            waits[0].revents = POLLIN;
        }
        // Compacts in place: unfinished children slide down over finished ones and keep their
        // order. If the middle one of three is done, the third moves to slot 1 and the list
        // shrinks to 2.
        size_t kept = 0;
        for (size_t i = 0; i < running.size(); ++i) {
            // Any event counts, not just POLLIN. A child that died without writing may show only a
            // hang-up, and it too must be collected, or poll would return at once again and again.
            if (waits[i].revents != 0)
                outcomes[running[i].Index] = FinishBattleInChild(running[i].Pid, running[i].Fd);
            else
                running[kept++] = running[i];
        }
        running.resize(kept);
    }
}

// The whole text must be the number: "12x" fails because parsing stops before the end, and a value
// too large for long long fails through `ec`. Spaces and a leading '+' are refused as well, so
// callers trim first. `value` may have been written even when the result is false.
bool ParseWhole(const std::string& text, long long lo, long long hi, long long& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    return !text.empty() && ec == std::errc() && ptr == last && value >= lo && value <= hi;
}

std::vector<int> RegularPlayable() {
    std::vector<int> ids;
    const std::vector<int> playable = PlayableCharacters();  // registers content, then loads
    const auto& list = GameMeta::GetMetaList();
    // A character's id is also its position in the meta list, here and in RunBalance.
    for (int id : playable)
        if (list[id].CharacterType != CharacterTypes::Epic) ids.push_back(id);
    return ids;
}

// Red (0) through yellow (1/2) to green (1).
engine::Color Heat(double v) {
    // Clamping keeps the colour parts between 0.15 and 0.85. The two halves meet at 0.5: 0 gives
    // red 0.85 and green 0.15, 0.25 gives green 0.5, 0.5 gives both 0.85, and 1 gives red 0.15 and
    // green 0.85.
    const float t = static_cast<float>(std::clamp(v, 0.0, 1.0));
    if (t < 0.5f) return {0.85f, 0.15f + 1.4f * t, 0.15f, 1.0f};
    return {0.85f - 1.4f * (t - 0.5f), 0.85f, 0.15f, 1.0f};
}

}  // namespace

// Stops at the first bad item; `out` then still holds the items accepted before it, so use it only
// after true.
bool ParseCharacterList(const std::string& text, std::vector<int>& out, std::string& error) {
    out.clear();
    const std::vector<int> regular = RegularPlayable();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        item = std::string(engine::Strings::Trim(item));
        const int id = FindPlayableCharacter(item);
        // A name can be found and still be refused: a playable epic character has an id but is not
        // in the regular list.
        if (id < 0 || std::find(regular.begin(), regular.end(), id) == regular.end()) {
            error = "\"" + item + "\" is not a regular playable character (skirmish battle --list)";
            return false;
        }
        // Compared by id rather than by text, so one character given once by name and once by id
        // is still caught as a duplicate.
        if (std::find(out.begin(), out.end(), id) != out.end()) {
            error = "\"" + item + "\" is named twice";
            return false;
        }
        out.push_back(id);
    }
    // This also catches an empty text, which yields no items at all.
    if (out.size() < 2) {
        error = "the report needs at least two characters";
        return false;
    }
    return true;
}

// Takes the battles by value because it changes their thread count. The result has one outcome per
// battle at the same index, whatever the number of workers.
std::vector<BattleOutcome> RunBattles(std::vector<BattleOptions> battles, int workers) {
    // The parallelism is one battle per worker; a battle's own frame stays on one thread (many
    // workers each splitting their frames over every core would only contend).
    for (BattleOptions& b : battles) b.Threads = 1;
    std::vector<Outcome> outcomes(battles.size());
    // Silenced before any fork so that the children inherit the quiet console; the caller's
    // setting is put back at the end.
    const bool console = engine::Debug::IsConsoleEnabled();
    engine::Debug::SetConsoleEnabled(false);
    if (workers <= 0) workers = engine::Parallel::Cores();
    // One worker means no child processes: the battles run one after another in this process, so a
    // crash in one would end the whole report and not just lose that battle.
    if (workers <= 1) {
        for (size_t i = 0; i < battles.size(); ++i) outcomes[i] = RunOne(battles[i]);
    } else {
        // Whatever the parent has buffered must not be copied into every child.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        // A child per battle, the next one started as a worker comes free: battles differ in
        // length by tens of times, so no worker owns a share fixed up front.
        RunBattlesInChildren(battles, workers, outcomes);
    }
    engine::Debug::SetConsoleEnabled(console);
    return outcomes;
}

BalanceReport RunBalance(const BalanceOptions& options) {
    BalanceReport report;
    report.Characters = options.Characters.empty() ? RegularPlayable() : options.Characters;
    const auto& list = GameMeta::GetMetaList();
    for (int id : report.Characters) {
        report.Names.push_back(list[id].CharacterName);
        const auto meta = GameMeta::GetCharacterMeta(id, options.Level - 1);
        // The price is kept at 1 or more so that the division below cannot be by zero. With a
        // budget of 500, a price of 120 buys 4 units, while a price of 700 would buy 0 and is
        // raised to 1, so that side costs more than the budget.
        const int price = meta ? std::max(1, meta->CharacterAttributes->CoinsPrice) : 1;
        report.Counts.push_back(std::max(1, options.Budget / price));
    }
    const int n = static_cast<int>(report.Characters.size());

    // Options count levels from 1, the catalogue and ArmyEntry from 0.
    const int level = options.Level - 1;
    std::vector<Fight> fights;
    // Both (a, b) and (b, a) are fought, so an advantage of being team A falls on each character
    // equally. The number of fights is n * (n - 1) * Seeds: 10 characters and 5 seeds make 450.
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            if (a != b)
                for (int s = 1; s <= options.Seeds; ++s) {
                    Fight f;
                    f.ArmyA = {{report.Characters[a], level, report.Counts[a]}};
                    f.ArmyB = {{report.Characters[b], level, report.Counts[b]}};
                    // Every pair uses the same seeds, 1 to Seeds, so a repeated report sets up the
                    // same battles.
                    f.Seed = static_cast<uint32_t>(s);
                    f.A = a;
                    f.B = b;
                    fights.push_back(std::move(f));
                }
    if (options.Mirrors) {
        report.MirrorSizes = options.MirrorSizes;
        report.MirrorSeeds = options.MirrorSeeds;
        report.MixedSize = options.MixedSize;
        for (int row = 0; row < n; ++row)
            for (size_t k = 0; k < report.MirrorSizes.size(); ++k)
                for (int s = 1; s <= options.MirrorSeeds; ++s) {
                    Fight f;
                    f.ArmyA = {{report.Characters[row], level, report.MirrorSizes[k]}};
                    f.ArmyB = f.ArmyA;
                    f.Seed = static_cast<uint32_t>(s);
                    f.MirrorRow = row;
                    f.MirrorSize = static_cast<int>(k);
                    fights.push_back(std::move(f));
                }
        if (report.MixedSize > 0) {
            std::vector<ArmyEntry> mixed;
            for (int i = 0; i < n; ++i) {
                // The remainder goes to the first characters, one unit each. 500 units over 16
                // characters give 31 each with 4 left over, so the first four get 32: 4 * 32 + 12
                // * 31 = 500. With fewer units than characters the later ones get none and are
                // left out.
                const int count = report.MixedSize / n + (i < report.MixedSize % n ? 1 : 0);
                if (count > 0) mixed.push_back({report.Characters[i], level, count});
            }
            for (int s = 1; s <= options.MirrorSeeds; ++s) {
                Fight f;
                f.ArmyA = mixed;
                f.ArmyB = mixed;
                f.Seed = static_cast<uint32_t>(s);
                // Row n lies past the characters' rows and is allocated below only when MixedSize
                // is above 0, the same condition as here.
                f.MirrorRow = n;
                f.MirrorSize = 0;
                fights.push_back(std::move(f));
            }
        }
    }
    std::vector<BattleOptions> battles;
    battles.reserve(fights.size());
    for (const Fight& f : fights) battles.push_back(FightOptions(f, options));
    // The clock covers the battles alone, not the catalogue loading or the scoring.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Outcome> outcomes = RunBattles(battles, options.Workers);
    report.WallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Scores in fight order: the same sums for any number of workers.
    std::vector<std::vector<double>> score(n, std::vector<double>(n, 0.0));
    std::vector<std::vector<int>> played(n, std::vector<int>(n, 0));
    // Without mirrors there are 0 rows, so MirrorAll stays empty; PrintBalance and MirrorsCsv take
    // that as the sign that no mirrored battles were run.
    const size_t rows = options.Mirrors ? n + (report.MixedSize > 0 ? 1 : 0) : 0;
    const size_t sizes = report.MirrorSizes.size();
    std::vector<std::vector<double>> mirrorScore(rows, std::vector<double>(sizes + 1, 0.0));
    std::vector<std::vector<int>> mirrorPlayed(rows, std::vector<int>(sizes + 1, 0));
    for (size_t i = 0; i < fights.size(); ++i) {
        const Fight& f = fights[i];
        const char w = outcomes[i].Winner;
        if (w == '?') {
            // A failed battle adds to neither score nor played, so the pair's rate is taken over
            // the battles that did finish.
            ++report.Failed;
            continue;
        }
        const double a = w == 'A' ? 1.0 : w == 'B' ? 0.0 : 0.5;
        if (f.MirrorRow >= 0) {
            // Column `sizes` gathers all of the row's sizes.
            for (size_t k : {static_cast<size_t>(f.MirrorSize), sizes}) {
                mirrorScore[f.MirrorRow][k] += a;
                ++mirrorPlayed[f.MirrorRow][k];
            }
            continue;
        }
        // Each fight feeds both cells of the pair, so the two rates add up to 1. With 5 seeds a
        // pair has 10 battles: 6 wins, 1 draw and 3 losses give 6.5 / 10 = 0.65 for one and 0.35
        // for the other.
        score[f.A][f.B] += a;
        score[f.B][f.A] += 1.0 - a;
        ++played[f.A][f.B];
        ++played[f.B][f.A];
    }
    report.Battles = static_cast<int>(fights.size());
    report.WinRate.assign(n, std::vector<double>(n, 0.5));
    report.Value.assign(n, 0.0);
    for (int a = 0; a < n; ++a) {
        double sum = 0.0;
        for (int b = 0; b < n; ++b) {
            if (a == b) continue;
            // A pair without a single finished battle counts as even, which also avoids dividing
            // by zero.
            report.WinRate[a][b] = played[a][b] ? score[a][b] / played[a][b] : 0.5;
            sum += report.WinRate[a][b];
        }
        // The value is the plain mean over the n - 1 opponents, each weighing the same however
        // many of its battles failed. A lone character has no opponents and gets 0.5.
        report.Value[a] = n > 1 ? sum / (n - 1) : 0.5;
    }
    report.MirrorShare.assign(rows, std::vector<double>(sizes, 0.5));
    report.MirrorAll.assign(rows, 0.5);
    for (size_t r = 0; r < rows; ++r) {
        for (size_t k = 0; k < sizes; ++k)
            if (mirrorPlayed[r][k])
                report.MirrorShare[r][k] = mirrorScore[r][k] / mirrorPlayed[r][k];
        if (mirrorPlayed[r][sizes])
            report.MirrorAll[r] = mirrorScore[r][sizes] / mirrorPlayed[r][sizes];
    }
    return report;
}

bool FairShare(double shareA) {
    return std::abs(shareA - 0.5) <= kFairMargin + 1e-9;
}

void PrintBalance(const BalanceReport& report, std::ostream& out) {
    const int n = static_cast<int>(report.Characters.size());
    char cell[64];
    out << "Win rate (%) of the row against the column, at equal coins; units per side in ():\n";
    std::snprintf(cell, sizeof cell, "%-22s", "");
    out << cell;
    for (int b = 0; b < n; ++b) {
        // Columns are headed by id because a name would not fit; the rows' labels pair each id
        // with its name.
        std::snprintf(cell, sizeof cell, " %4d", report.Characters[b]);
        out << cell;
    }
    const bool mirrors = !report.MirrorAll.empty();
    out << (mirrors ? "  value   fair\n" : "  value\n");
    for (int a = 0; a < n; ++a) {
        const std::string label = std::to_string(report.Characters[a]) + " " + report.Names[a] +
                                  " (" + std::to_string(report.Counts[a]) + ")";
        // Pads and cuts to 22 characters so that the columns line up; with a long name the unit
        // count at the end of the label may be cut off.
        std::snprintf(cell, sizeof cell, "%-22.22s", label.c_str());
        out << cell;
        for (int b = 0; b < n; ++b) {
            if (a == b)
                std::snprintf(cell, sizeof cell, " %4s", "-");
            else
                std::snprintf(cell, sizeof cell, " %4.0f", 100.0 * report.WinRate[a][b]);
            out << cell;
        }
        std::snprintf(cell, sizeof cell, "  %5.1f", 100.0 * report.Value[a]);
        out << cell;
        if (mirrors) {
            std::snprintf(cell, sizeof cell, "  %4.0f%s", 100.0 * report.MirrorAll[a],
                          FairShare(report.MirrorAll[a]) ? "" : " !");
            out << cell;
        }
        out << "\n";
    }
    if (!mirrors) return;
    std::snprintf(cell, sizeof cell, "%d", report.MirrorSeeds);
    // The 30-70 in this text is fixed, while the marks come from FairShare, so a change of
    // kFairMargin needs this text changed too.
    out << "Mirrored armies: team A's share of wins (%) over " << cell
        << " seeds, by units a side; ! outside 30-70:\n";
    std::snprintf(cell, sizeof cell, "%-22s", "");
    out << cell;
    for (int size : report.MirrorSizes) {
        std::snprintf(cell, sizeof cell, " %6d", size);
        out << cell;
    }
    out << "    all\n";
    // Six characters for the number and one for the mark make 7, the width of the size headings
    // above.
    auto share = [&](double v) {
        std::snprintf(cell, sizeof cell, " %5.0f%s", 100.0 * v, FairShare(v) ? " " : "!");
        out << cell;
    };
    for (int a = 0; a < n; ++a) {
        const std::string label = std::to_string(report.Characters[a]) + " " + report.Names[a];
        std::snprintf(cell, sizeof cell, "%-22.22s", label.c_str());
        out << cell;
        for (double v : report.MirrorShare[a]) share(v);
        share(report.MirrorAll[a]);
        out << "\n";
    }
    // A row beyond the characters exists only when a mixed army was fought. It has a single size,
    // so just its total is printed.
    if (report.MirrorAll.size() > static_cast<size_t>(n)) {
        const std::string label = "mixed (" + std::to_string(report.MixedSize) + ")";
        std::snprintf(cell, sizeof cell, "%-22.22s", label.c_str());
        out << cell;
        share(report.MirrorAll[n]);
        out << "\n";
    }
}

std::string MirrorsCsv(const BalanceReport& report) {
    const size_t n = report.Characters.size();
    std::ostringstream csv;
    csv << "id,army";
    for (int size : report.MirrorSizes) csv << ",team A share at " << size;
    csv << ",team A share\n";
    char number[32];
    auto put = [&](double v) {
        std::snprintf(number, sizeof number, ",%.4f", v);
        csv << number;
    };
    // The second bound matters when no mirrored battles were run: MirrorAll is then empty and only
    // the heading is written.
    for (size_t a = 0; a < n && a < report.MirrorAll.size(); ++a) {
        csv << report.Characters[a] << "," << report.Names[a];
        for (double v : report.MirrorShare[a]) put(v);
        put(report.MirrorAll[a]);
        csv << "\n";
    }
    if (report.MirrorAll.size() > n) {
        csv << ",mixed " << report.MixedSize;
        // Leaves the per-size columns empty so that the share lands in the last one. With three
        // sizes the row reads ",mixed 500,,,,0.5000": six fields, like the heading.
        for (size_t k = 0; k < report.MirrorSizes.size(); ++k) csv << ",";
        put(report.MirrorAll[n]);
        csv << "\n";
    }
    return csv.str();
}

std::string BalanceCsv(const BalanceReport& report) {
    const int n = static_cast<int>(report.Characters.size());
    std::ostringstream csv;
    csv << "id,character,units,value";
    for (int b = 0; b < n; ++b) csv << ",vs " << report.Names[b];
    csv << "\n";
    char number[32];
    for (int a = 0; a < n; ++a) {
        std::snprintf(number, sizeof number, "%.4f", report.Value[a]);
        csv << report.Characters[a] << "," << report.Names[a] << "," << report.Counts[a] << ","
            << number;
        for (int b = 0; b < n; ++b) {
            std::snprintf(number, sizeof number, "%.4f", report.WinRate[a][b]);
            // The diagonal is left empty, because its 0.5 is a filler and not a measured rate.
            csv << "," << (a == b ? "" : number);
        }
        csv << "\n";
    }
    return csv.str();
}

bool WriteBalanceHeatmap(const BalanceReport& report, const std::string& path) {
    const int n = static_cast<int>(report.Characters.size());
    constexpr int kCell = 24, kGap = 2;
    // One column more than the characters, for the values, with an extra gap before it. 16
    // characters give 17 * 24 + 6 = 414 by 16 * 24 + 4 = 388 pixels.
    const int width = (n + 1) * kCell + kGap * 3, height = n * kCell + kGap * 2;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 255);
    auto fill = [&](int x0, int yTop, const engine::Color& c) {
        // Paints 23 of a cell's 24 pixels each way; the untouched white pixel forms the grid line.
        for (int y = yTop; y < yTop + kCell - 1; ++y)
            for (int x = x0; x < x0 + kCell - 1; ++x) {
                // Our rows run bottom to top: row 0 of the matrix is drawn at the top.
                uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
                p[0] = static_cast<uint8_t>(c.r * 255.0f);
                p[1] = static_cast<uint8_t>(c.g * 255.0f);
                p[2] = static_cast<uint8_t>(c.b * 255.0f);
                p[3] = 255;
            }
    };
    for (int a = 0; a < n; ++a) {
        const int y = kGap + a * kCell;
        for (int b = 0; b < n; ++b)
            fill(kGap + b * kCell, y,
                 a == b ? engine::Color{0.6f, 0.6f, 0.6f, 1.0f} : Heat(report.WinRate[a][b]));
        fill(2 * kGap + n * kCell, y, Heat(report.Value[a]));
    }
    return engine::Texture(width, height, std::move(rgba)).WritePng(path);
}

// The callbacks store values through a raw pointer to `options` when the command line is parsed,
// after this function has returned, so `options` must stay alive and in place until then.
void AddBalanceOptions(CLI::App& command, BalanceOptions& options) {
    command.description(
        "every regular character against every other at equal coins: win-rate matrix, values, "
        "balance.csv and balance.png");
    BalanceOptions* o = &options;
    auto whole = [&command](const char* name, int* target, long long lo, long long hi,
                            const char* type, const std::string& help) {
        command
            .add_option_function<std::string>(
                name,
                [=](const std::string& v) {
                    // This inner callback copies what it needs from `whole`, which is gone by the
                    // time parsing happens. `name` is copied as a pointer only, so it has to be a
                    // string literal or something that lives as long.
                    long long value = 0;
                    if (!ParseWhole(std::string(engine::Strings::Trim(v)), lo, hi, value))
                        throw CLI::ValidationError(
                            name, "needs a whole number from " + std::to_string(lo) + " to " +
                                      std::to_string(hi) + ", not \"" + v + "\"");
                    *target = static_cast<int>(value);
                },
                help)
            ->type_name(type);
    };
    whole("--seeds", &o->Seeds, 1, 1000, "K", "battles per ordered pair (default: 5)");
    whole("--budget", &o->Budget, 1, 1000000, "COINS", "coins per side (default: 500)");
    whole("--level", &o->Level, 1, 4, "L", "upgrade level of every unit, 1-4 (default: 1)");
    whole("--threads", &o->Workers, 1, 1024, "N",
          "workers, one battle each at a time (default: every core)");
    command
        .add_option_function<std::string>(
            "--characters",
            [o](const std::string& v) {
                std::string why;
                if (!ParseCharacterList(v, o->Characters, why))
                    throw CLI::ValidationError("--characters", why);
            },
            "names or ids of the characters to compare (default: every regular one)")
        ->type_name("LIST");
    command
        .add_option_function<std::string>(
            "--out",
            [o](const std::string& v) {
                if (engine::Strings::Trim(v).empty())
                    throw CLI::ValidationError("--out", "needs a folder");
                o->OutDir = v;
            },
            "folder for balance.csv and balance.png (default: the current folder)")
        ->type_name("DIR");
    command
        .add_option_function<std::string>(
            "--max-seconds",
            [o](const std::string& v) {
                char* end = nullptr;
                const double s = std::strtod(v.c_str(), &end);
                // Written as !(s > 0.0) so that "nan" is refused too, as every comparison with it
                // is false; "inf" fails the upper limit. The check on `end` refuses trailing text
                // such as "10s".
                if (v.empty() || *end != '\0' || !(s > 0.0) || s > 3600.0)
                    throw CLI::ValidationError(
                        "--max-seconds",
                        "needs seconds above 0 and at most 3600, not \"" + v + "\"");
                o->MaxSeconds = static_cast<float>(s);
            },
            "game time after which a battle counts as undecided (default: 180)")
        ->type_name("S");
    command.add_flag("--mirrors", options.Mirrors,
                     "also mirrored battles (the same army on both sides): team A's share of wins "
                     "per character and size, the matrix's fair column and mirrors.csv");
    command
        .add_option_function<std::string>(
            "--mirror-sizes",
            [o](const std::string& v) {
                // Collected in a local list and moved over only once every item is good, so a bad
                // one leaves the previous sizes as they were.
                std::vector<int> sizes;
                std::stringstream in(v);
                std::string item;
                while (std::getline(in, item, ',')) {
                    long long size = 0;
                    if (!ParseWhole(std::string(engine::Strings::Trim(item)), 1, kMaxArmyUnits,
                                    size))
                        throw CLI::ValidationError("--mirror-sizes",
                                                   "needs units a side from 1 to " +
                                                       std::to_string(kMaxArmyUnits) + ", not \"" +
                                                       item + "\"");
                    sizes.push_back(static_cast<int>(size));
                }
                if (sizes.empty())
                    throw CLI::ValidationError("--mirror-sizes", "needs at least one size");
                o->MirrorSizes = std::move(sizes);
            },
            "units a side of the mirrored battles (default: 10,100,400)")
        ->type_name("LIST");
    whole("--mirror-seeds", &o->MirrorSeeds, 1, 1000, "K",
          "mirrored battles per army and size (default: 30)");
    // 0 is allowed here, unlike in the other counts, because it switches the mixed army off.
    whole("--mixed", &o->MixedSize, 0, kMaxArmyUnits, "N",
          "units a side of the mixed mirrored army, 0 for none (default: 500)");
}

Subcommand AddBalanceCommand(CLI::App& app) {
    // The returned callable owns the options, while the parser's callbacks hold only a raw pointer
    // to them. The caller must therefore keep the result at least until the app has parsed its
    // arguments.
    auto options = std::make_shared<BalanceOptions>();
    CLI::App* command = app.add_subcommand("balance");
    AddBalanceOptions(*command, *options);
    return {command, [options] { return RunBalanceCommand(*options, std::cout, std::cerr); }};
}

int RunBalanceCommand(const BalanceOptions& options, std::ostream& out, std::ostream& err) {
#ifdef __EMSCRIPTEN__
    // Every fight runs in a worker process, and a page cannot start one.
    (void)options;
    (void)out;
    err << "skirmish balance: the report needs worker processes, which the browser build cannot "
           "start; run it with the desktop build\n";
    return 1;
#endif
    const BalanceReport report = RunBalance(options);
    PrintBalance(report, out);
    // Resolves the worker count the way RunBattles does, so that the printed number is the one
    // used.
    const int workers = options.Workers > 0 ? options.Workers : engine::Parallel::Cores();
    char line[160];
    std::snprintf(line, sizeof line, "%d battles on %d worker%s in %.1f s\n", report.Battles,
                  workers, workers == 1 ? "" : "s", report.WallSeconds);
    out << line;
    // A failure is noted in `code` and the work goes on, so one unwritable file does not cost the
    // others.
    int code = 0;
    if (report.Failed > 0) {
        err << "skirmish balance: " << report.Failed
            << " battles gave no result; their pairs' rates use the others\n";
        code = 1;
    }
    std::error_code ec;
    const std::filesystem::path dir(options.OutDir);
    // An error here is not reported by itself; if the folder is missing, the writes below fail and
    // name the path.
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path csv = dir / "balance.csv", png = dir / "balance.png";
    if (!engine::Files::WriteAllText(csv, BalanceCsv(report))) {
        err << "skirmish balance: cannot write " << csv.string() << "\n";
        code = 1;
    }
    if (options.Mirrors) {
        const std::filesystem::path mirrors = dir / "mirrors.csv";
        if (!engine::Files::WriteAllText(mirrors, MirrorsCsv(report))) {
            err << "skirmish balance: cannot write " << mirrors.string() << "\n";
            code = 1;
        } else {
            out << "wrote " << mirrors.string() << "\n";
        }
    }
    if (!WriteBalanceHeatmap(report, png.string())) {
        err << "skirmish balance: cannot write " << png.string() << "\n";
        code = 1;
    }
    if (code == 0) out << "wrote " << csv.string() << " and " << png.string() << "\n";
    return code;
}

int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App command{"", "skirmish balance"};
    BalanceOptions options;
    AddBalanceOptions(command, options);
    // A returned code means the run ends here, without any battle; an empty one means the options
    // are filled in.
    if (const std::optional<int> code = ParseCommandLine(command, args, out, err)) return *code;
    return RunBalanceCommand(options, out, err);
}

}  // namespace game
