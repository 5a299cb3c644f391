#include "content/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace game {

namespace {

// CLI11 names extra arguments last-first, joined by spaces.
std::vector<std::string> Words(const std::string& reversed) {
    std::vector<std::string> words;
    std::string word;
    for (char c : reversed + ' ') {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.insert(words.begin(), word);
            word.clear();
        }
    }
    return words;
}

// CLI11's messages in the game's own words: "needs a value", "unknown option", and otherwise the
// option's own complaint.
std::string DescribeUsageError(const CLI::ParseError& e) {
    const std::string what = e.what();
    // CLI11 names some errors after the command they came from, so test the type, not the name.
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        const size_t colon = what.find(": ");
        const std::string extras = colon == std::string::npos ? what : what.substr(colon + 2);
        const std::vector<std::string> words = Words(extras);
        std::string list;
        bool option = false;
        for (const std::string& w : words) {
            list += (list.empty() ? "\"" : ", \"") + w + "\"";
            option = option || w[0] == '-';
        }
        if (words.size() == 1) return (option ? "unknown option " : "unexpected argument ") + list;
        return (option ? "unknown options or arguments " : "unexpected arguments ") + list;
    }
    // "Could not convert: --count = many"
    if (dynamic_cast<const CLI::ConversionError*>(&e)) {
        const std::string prefix = "Could not convert: ";
        const size_t eq = what.find(" = ");
        if (what.rfind(prefix, 0) == 0 && eq != std::string::npos)
            return what.substr(prefix.size(), eq - prefix.size()) + ": cannot read \"" +
                   what.substr(eq + 3) + "\"";
    }
    // "--army-a: 1 required TEXT missing"
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && what.size() > 8 &&
        what.compare(what.size() - 8, 8, " missing") == 0) {
        const size_t colon = what.find(':');
        return what.substr(0, colon) + " needs a value";
    }
    return what;
}

std::optional<int> Parse(CLI::App& app, const std::function<void()>& parse, std::ostream& out,
                         std::ostream& err) {
    try {
        parse();
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        // The subcommand the error belongs to names itself: "skirmish battle: ...".
        std::string name = app.get_name();
        for (const CLI::App* sub = &app; sub;) {
            const std::vector<CLI::App*> used = sub->get_subcommands();
            sub = used.empty() ? nullptr : used.front();
            if (sub) name += " " + sub->get_name();
        }
        err << name << ": " << DescribeUsageError(e) << "\n"
            << "Run with --help for the options.\n";
        return kUsageExitCode;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err) {
    return Parse(
        app, [&] { app.parse(argc, argv); }, out, err);
}

std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& args,
                                    std::ostream& out, std::ostream& err) {
    // CLI11 takes the words last-first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    return Parse(
        app, [&] { app.parse(reversed); }, out, err);
}

}  // namespace game
