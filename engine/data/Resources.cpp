/*
 * Turns a resource name into a file and loads it, as text or as parsed JSON. LoadJson goes through
 * LoadText, which checks the name, asks Find for the first folder that holds the file and leaves
 * the reading to Files. The folder override is shared by the whole process and set without a lock;
 * folders are worked out afresh on each call, so a change applies from the next load.
 */
#include "engine/data/Resources.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& Override() {
    static std::optional<fs::path> folder;
    return folder;
}

// No '/' is accepted, so a name stays a single path component. ".." is refused anywhere, which
// also rules out "a..b".
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An empty path makes SearchFolders skip both folders relative to the executable.
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace

std::vector<fs::path> Resources::SearchFolders() {
    if (Override()) return {*Override()};
    const char* env = std::getenv("SKIRMISH_ASSETS");
    if (env && *env) return {fs::path(env)};
    std::vector<fs::path> folders;
    fs::path exe = ExecutableFolder();
    if (!exe.empty()) {
        folders.push_back(exe / "assets");
        // For /g/build/bin this gives /g/assets. The ".." parts are resolved on the text alone,
        // without following links.
        folders.push_back((exe / ".." / ".." / "assets").lexically_normal());
    }
#ifdef SKIRMISH_SOURCE_ASSETS
    folders.emplace_back(SKIRMISH_SOURCE_ASSETS);
#endif
    return folders;
}

fs::path Resources::Find(std::string_view name) {
    if (!IsPlainName(name)) return {};
    std::string file = std::string(name) + ".json";
    for (const fs::path& folder : SearchFolders()) {
        std::error_code ec;
        fs::path candidate = folder / file;
        // With ec a missing or inaccessible folder does not throw; the search moves on to the next
        // one.
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    // Find also refuses such names, but its empty result would be logged here as a missing file.
    if (!IsPlainName(name)) {
        Debug::LogError("Resource name \"" + std::string(name) +
                        "\" is not a plain name (letters, digits, '_', '-', '.'); not loaded.");
        return std::nullopt;
    }
    fs::path path = Find(name);
    if (path.empty()) {
        std::string searched;
        for (const fs::path& f : SearchFolders()) {
            if (!searched.empty()) searched += ", ";
            searched += f.string();
        }
        Debug::LogError("Resource \"" + std::string(name) + "\" not found: no " +
                        std::string(name) + ".json in " + searched +
                        " (set SKIRMISH_ASSETS to the assets folder).");
        return std::nullopt;
    }
    return Files::ReadAllText(path);
}

std::optional<Json> Resources::LoadJson(std::string_view name) {
    std::optional<std::string> text = LoadText(name);
    if (!text) return std::nullopt;
    return ParseJson(*text, "Resource \"" + std::string(name) + "\"");
}

// An empty path still counts as an override; only ResetFolder brings back the normal search.
void Resources::SetFolder(fs::path folder) {
    Override() = std::move(folder);
}
void Resources::ResetFolder() {
    Override().reset();
}

}  // namespace engine
