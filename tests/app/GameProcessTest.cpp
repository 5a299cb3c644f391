// The game's own process, run as a player or a test script runs it: what it refuses before it
// starts (exit 2), and runs whose progress did not all reach the disk (exit 4, said on stderr).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = -1;  // exit status; -1 when it was killed for taking too long
    std::string output;
};

// Runs the game with `args`; a run still going after `limit` is killed (code -1), so a read
// that blocks fails the test instead of hanging it.
Outcome RunGame(const std::vector<std::string>& args, const fs::path& log,
                std::chrono::seconds limit = std::chrono::seconds(120)) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv{const_cast<char*>(SKIRMISH_GAME_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Outcome o;
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    o.output = text.str();
    return o;
}

class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = folder_ / "data";
        fs::create_directory(data_);
    }
    Outcome Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--data-dir", data_.string()});
        return RunGame(args, folder_ / "output.txt");
    }
    const test_support::TempDataFolder folder_{"process"};
    fs::path data_;
};

// A script is read like every data file: a folder once ran as an empty script (exit 0),
// /dev/zero asked for 32 GB, a pipe blocked before the game started.
TEST_F(GameProcess, ScriptsThatAreNotSmallFilesAreRefusedAtOnce) {
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0644), 0);
    {
        std::ofstream big(folder_ / "big.script");
        for (int i = 0; i < 200000; ++i) big << "wait 0\n";  // 1.4 MB
    }
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {folder_.string(), "it is a folder, not a file"},
        {"/dev/zero", "it is not a regular file"},
        {(folder_ / "fifo").string(), "it is not a regular file"},
        {(folder_ / "missing.script").string(), "No such file"},
        {(folder_ / "big.script").string(), "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome o = Run({"--script", c.path});
        EXPECT_EQ(o.code, 2) << o.output;
        EXPECT_NE(o.output.find("skirmish: cannot read the script '" + c.path + "': "),
                  std::string::npos)
            << o.output;
        EXPECT_NE(o.output.find(c.reason), std::string::npos) << o.output;
    }
}

// Frame times are bounded as the battle command bounds them: 1e-40 s a frame would never end.
TEST_F(GameProcess, FrameTimesOutsideTheirRangeAreRefused) {
    for (const char* dt : {"1e-40", "0", "0.00009", "1.5", "nan"}) {
        SCOPED_TRACE(dt);
        const Outcome o = Run({"--frames", "1", "--dt", dt});
        EXPECT_EQ(o.code, 2) << o.output;
        EXPECT_NE(o.output.find("--dt: needs a frame time in seconds from 0.0001 to 1"),
                  std::string::npos)
            << o.output;
    }
    const Outcome o = Run({"--frames", "2", "--dt", "0.0001"});
    EXPECT_EQ(o.code, 0) << o.output;
}

// A run whose progress did not reach the disk once ended with exit 0 and a line in the log
// only. Now it says so on stderr and exits 4; a run that saved exits 0.
TEST_F(GameProcess, AHeadlessRunWhoseProgressWasNotSavedFails) {
    const fs::path save = data_ / "SavedGame.json";
    Outcome o = Run({"--frames", "30"});
    ASSERT_EQ(o.code, 0) << o.output;
    ASSERT_TRUE(fs::is_regular_file(save));
    const std::string saved = [&] {
        std::ifstream in(save);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();

    // Another copy of the game holds the folder.
    const int other = ::open((data_ / ".skirmish.lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    o = Run({"--frames", "30"});
    EXPECT_EQ(o.code, 4) << o.output;
    EXPECT_NE(o.output.find("skirmish: Progress is not being saved: another copy of the game is "
                            "using the data folder"),
              std::string::npos)
        << o.output;
    {
        std::ifstream in(save);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str(), saved) << "the other copy's file is left alone";
    }
    ::close(other);

    // The save is a link to a disk that is not there.
    fs::remove(save);
    fs::create_symlink(folder_ / "unplugged" / "SavedGame.json", save);
    o = Run({"--frames", "30"});
    EXPECT_EQ(o.code, 4) << o.output;
    EXPECT_NE(o.output.find("could not be read"), std::string::npos) << o.output;
    EXPECT_TRUE(fs::is_symlink(save)) << "not taken for a first launch and replaced";
    EXPECT_FALSE(fs::exists(folder_ / "unplugged"));
}

}  // namespace
