// The command-line reading every command shares: help, both option forms, exit code 2 for bad
// usage with the command's own name and words.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/CommandLine.h"

namespace {

// A command shaped like the game's: a root option and a subcommand with its own.
struct Fixture {
    CLI::App app{"test tool", "tool"};
    CLI::App* sub = nullptr;
    int count = 0;
    std::string name;
    std::ostringstream out, err;

    // The options write into this object through references and the captured this, so a Fixture
    // has to stay where it was built. Parse results and output stay in it too, which is why each
    // command line in the tests gets a new one.
    Fixture() {
        app.add_option("--count", count, "how many")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        sub = app.add_subcommand("go", "the subcommand");
        sub->add_option_function<std::string>(
            "--name",
            [this](const std::string& v) {
                // An error thrown from inside an option callback must come out like any other
                // usage error: "tool go: --name: is bad", with exit code 2.
                if (v == "bad") throw CLI::ValidationError("--name", "is bad");
                name = v;
            },
            "a name");
    }
    // An empty result means the arguments were accepted and the command may run; a value is the
    // exit code to leave with, 0 after help. The arguments do not include the program name.
    std::optional<int> Parse(const std::vector<std::string>& args) {
        return game::ParseCommandLine(app, args, out, err);
    }
};

TEST(CommandLine, HelpOnTheCommandAndEachSubcommandExitsZero) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"go", "--help"}, {"go", "-h"}}) {
        Fixture f;
        const std::optional<int> code = f.Parse(args);
        ASSERT_TRUE(code.has_value()) << args.back();
        EXPECT_EQ(*code, 0);
        EXPECT_TRUE(f.err.str().empty()) << f.err.str();
        const bool sub = args[0] == "go";
        // "Usage: tool" also begins the subcommand's usage line, so for the root command this
        // check alone would accept the wrong help. The option name looked for next settles which
        // of the two was printed.
        EXPECT_NE(f.out.str().find(sub ? "Usage: tool go" : "Usage: tool"), std::string::npos)
            << f.out.str();
        EXPECT_NE(f.out.str().find(sub ? "--name" : "--count"), std::string::npos);
    }
}

TEST(CommandLine, BothOptionFormsAndTheLastOfRepeatsCount) {
    Fixture a;
    EXPECT_FALSE(a.Parse({"--count", "3", "go", "--name", "x"}));
    Fixture b;
    EXPECT_FALSE(b.Parse({"--count=3", "go", "--name=x"}));
    for (Fixture* f : {&a, &b}) {
        EXPECT_EQ(f->count, 3);
        EXPECT_EQ(f->name, "x");
        EXPECT_TRUE(f->sub->parsed());
    }
    Fixture c;
    // The root command is also accepted without a subcommand. Under the TakeLast policy the
    // repeated option is no error, and 5 replaces 3.
    EXPECT_FALSE(c.Parse({"--count", "3", "--count", "5"}));
    EXPECT_EQ(c.count, 5);
}

TEST(CommandLine, BadUsageExitsTwoNamingTheCommandAndTheFault) {
    struct Case {
        std::vector<std::string> Args;
        const char* Message;
    };
    // Each message is the start of the expected text, so "tool: --count" leaves the wording for
    // "many" open. In the last case the root's option comes after the subcommand, where it is not
    // accepted, and it is reported together with its value.
    const Case cases[] = {
        {{"--fast"}, "tool: unknown option \"--fast\""},
        {{"stray"}, "tool: unexpected argument \"stray\""},
        {{"--count"}, "tool: --count needs a value"},
        {{"--count", "many"}, "tool: --count"},
        {{"go", "--name"}, "tool go: --name needs a value"},
        {{"go", "--name", "bad"}, "tool go: --name: is bad"},
        {{"go", "--count", "3"}, "tool go: unknown options or arguments \"--count\", \"3\""},
    };
    for (const Case& c : cases) {
        Fixture f;
        const std::optional<int> code = f.Parse(c.Args);
        ASSERT_TRUE(code.has_value()) << c.Message;
        EXPECT_EQ(*code, game::kUsageExitCode);
        EXPECT_EQ(f.err.str().rfind(c.Message, 0), 0u) << f.err.str();
        EXPECT_NE(f.err.str().find("--help"), std::string::npos);
        // Usage errors go to the error stream alone, so a script that reads the command's output
        // does not take a message for data.
        EXPECT_TRUE(f.out.str().empty());
    }
}

}  // namespace
