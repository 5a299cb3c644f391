// The private data folder and whole-file text access.
//
// The data folder is $XDG_DATA_HOME/skirmish when XDG_DATA_HOME is an absolute path, else
// ~/.local/share/skirmish; it is created when missing. Tests and the `--data-dir` option point it
// elsewhere with DataFolder::SetPath.
//
// WriteAllText never leaves a half-written file: it writes a temporary file in the same folder,
// flushes it to the disk (fsync), then renames it over the old one, so a crash or a full disk at
// any moment leaves either the old file or the new one. Cost: one fsync per write (a few
// milliseconds on a real disk); meant for saves on player actions, never per frame. A write killed
// half-way leaves its temporary file behind; the next successful write of the same file removes
// such leftovers (a temporary file is locked while its writer lives, so only orphans go).
//
// A link at the path is followed, never replaced: a write goes to the file the link names (the
// temporary file sits next to that file), and a link to nothing is refused by reads and writes
// alike, so a save kept elsewhere through a link stays where it is.
//
// Reads take regular files only, never block (a pipe or device at the path is refused, not
// waited on) and refuse files above a size cap, so a wrong path cannot hang or exhaust the game.
// Every failure is logged as an error that names the file and the reason; nothing throws.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
public:
    // The folder, created when missing (a failure to create it is logged; the path is still
    // returned so that the file operation that follows reports its own error).
    static std::filesystem::path Path();
    // The folder given by the platform rule above, whatever SetPath says; not created.
    static std::filesystem::path DefaultPath();
    static void SetPath(std::filesystem::path folder);
    static void ResetPath();
    // Takes "--data-dir DIR" or "--data-dir=DIR" from a command line. False (logged) when the
    // option has no folder after it; other arguments are left alone.
    static bool ApplyCommandLine(int argc, const char* const* argv);

    // Exclusive use of the folder by this process: true when this process holds the folder's
    // lock (".skirmish.lock", an flock the kernel drops when the process ends, however it ends).
    // The first call takes it and it is kept for the life of the process; false (logged once)
    // while another process holds it, or when the lock file cannot be made. Asking for another
    // folder (SetPath) lets the old one go. Two processes that both write one progress file
    // would each overwrite the other's gains, so only the holder writes.
    static bool Claim();
    // Why Claim() last said no ("another copy of the game is using FOLDER"); empty when it said
    // yes.
    static const std::string& ClaimProblem();
};

// Why a read gave no bytes. Missing, NotAFile and TooLarge say what is at the path; Unreadable
// says the bytes could not be had (permission, I/O error), whatever they are.
enum class ReadFailure { None, Missing, NotAFile, TooLarge, Unreadable };

struct ReadResult {
    std::optional<std::string> Text;
    ReadFailure Failure = ReadFailure::None;
    std::string Reason;  // for the log: "Permission denied", "it is a folder, not a file", ...
};

class Files {
public:
    // Data files of the game are kilobytes; anything above this is not one of them.
    static constexpr size_t kMaxReadBytes = 64u << 20;  // 64 MiB

    // True when anything (file or folder) exists at the path.
    static bool Exists(const std::filesystem::path& path);
    // The whole file as bytes, or why not; nothing is logged.
    static ReadResult Read(const std::filesystem::path& path, size_t maxBytes = kMaxReadBytes);
    // The whole file as bytes; nullopt (logged, naming the file and the reason) when it is
    // missing, not a regular file, larger than kMaxReadBytes or unreadable.
    static std::optional<std::string> ReadAllText(const std::filesystem::path& path);
    // Replaces the file whole (see the top of this header). False (logged) on failure, in which
    // case the previous file is untouched and no temporary file is left behind. A folder, device
    // or pipe at the path is never replaced.
    static bool WriteAllText(const std::filesystem::path& path, std::string_view text);
    // Deletes the file; true when nothing is there afterwards (a missing file counts).
    static bool Delete(const std::filesystem::path& path);
    // Renames within one file system; false (logged) on failure. Replaces an existing file.
    static bool Move(const std::filesystem::path& from, const std::filesystem::path& to);
};

}  // namespace engine
