// Command lines of the game and its tools, read with CLI11 so every command and subcommand offers
// --help/-h, accepts both "--opt value" and "--opt=value", and answers bad usage the same way:
// "<command>: <what is wrong>" on the error stream and exit code 2.
//
// A feature with a subcommand adds one function that registers it (its options written into a
// struct it owns) and returns a Subcommand whose Run is called once the line has been read; see
// app/skirmish.cpp.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace game {

struct Subcommand {
    CLI::App* Command = nullptr;
    std::function<int()> Run;
};

// Exit code for bad usage, for every command.
constexpr int kUsageExitCode = 2;

// Reads the arguments (argv[0] is the program and is skipped). Returns nothing when the command
// should run; otherwise the exit code: 0 after printing the help asked for, kUsageExitCode after
// printing what is wrong to `err`.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err);
// The same for a list of words without the program name.
std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& args,
                                    std::ostream& out, std::ostream& err);

}  // namespace game
