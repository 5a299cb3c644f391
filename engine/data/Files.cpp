#include "engine/data/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/data/BrowserStorage.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& Override() {
    static std::optional<fs::path> folder;
    return folder;
}

std::string Quote(const fs::path& p) {
    return "\"" + p.string() + "\"";
}
std::string Reason(int err) {
    return std::strerror(err);
}

// Writes every byte, retrying short writes and interrupted calls.
bool WriteAll(int fd, std::string_view text, int& err) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// What a link says, for messages.
std::string LinkTarget(const fs::path& link) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(link, ec);
    return ec ? std::string("a file") : Quote(target);
}

}  // namespace

fs::path DataFolder::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rule: a relative value is invalid and must be ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "skirmish";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "skirmish";
    return fs::current_path() / ".skirmish";
}

fs::path DataFolder::Path() {
    fs::path folder = Override() ? *Override() : DefaultPath();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec)
            Debug::LogError("Could not create the data folder " + Quote(folder) + ": " +
                            ec.message());
    }
    return folder;
}

namespace {

struct FolderLock {
    fs::path folder;  // the folder last asked about
    bool asked = false;
    int fd = -1;  // open while held; closing it lets the lock go
    std::string problem;
};

FolderLock& Lock() {
    static FolderLock lock;
    return lock;
}

constexpr const char* kLockName = ".skirmish.lock";

}  // namespace

bool DataFolder::Claim() {
    FolderLock& l = Lock();
    const fs::path folder = Path();
    // Asked once per folder: a process turned away stays away even once the holder ends, since
    // what it holds in memory was read before the holder's last save.
    if (l.asked && l.folder == folder) return l.problem.empty();
    if (l.fd >= 0) ::close(l.fd);
    l = FolderLock{folder, true, -1, {}};
    const fs::path file = folder / kLockName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    // A folder we may not write in can still be locked through an existing lock file.
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // Without a lock file nothing can be guarded, but nothing is gained by refusing to save
        // either: each write then succeeds or fails on its own.
        Debug::LogWarning("The data folder " + Quote(folder) + " cannot be locked (" +
                          Reason(errno) + "); a second copy of the game would not be noticed.");
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        l.fd = fd;
        return true;
    }
    const int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK) {
        Debug::LogWarning("The data folder " + Quote(folder) + " cannot be locked (" + Reason(err) +
                          "); a second copy of the game would not be noticed.");
        return true;
    }
    l.problem = "another copy of the game is using the data folder " + Quote(folder);
    Debug::LogError("Progress will not be saved: " + l.problem +
                    ". Close the other copy, then start this one again.");
    return false;
}

const std::string& DataFolder::ClaimProblem() {
    return Lock().problem;
}

void DataFolder::SetPath(fs::path folder) {
    Override() = std::move(folder);
}
void DataFolder::ResetPath() {
    Override().reset();
}

bool DataFolder::ApplyCommandLine(int argc, const char* const* argv) {
    static constexpr std::string_view kOption = "--data-dir";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == kOption) {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
                Debug::LogError("--data-dir needs a folder: --data-dir DIR");
                return false;
            }
            SetPath(argv[++i]);
        } else if (arg.starts_with("--data-dir=")) {
            std::string_view value = arg.substr(kOption.size() + 1);
            if (value.empty()) {
                Debug::LogError("--data-dir needs a folder: --data-dir=DIR");
                return false;
            }
            SetPath(fs::path(value));
        }
    }
    return true;
}

bool Files::Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

ReadResult Files::Read(const fs::path& path, size_t maxBytes) {
    ReadResult r;
    auto fail = [&](ReadFailure why, std::string reason) {
        r.Text.reset();
        r.Failure = why;
        r.Reason = std::move(reason);
        return r;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        // A link whose file is gone is not a missing file: its owner put the file somewhere
        // (another disk, a synced folder) that is out of reach just now.
        struct stat link {};
        if (err == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return fail(ReadFailure::Unreadable,
                        "it is a link to " + LinkTarget(path) + ", which does not exist");
        return fail(
            err == ENOENT || err == ENOTDIR ? ReadFailure::Missing : ReadFailure::Unreadable,
            Reason(err));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(ReadFailure::Unreadable, Reason(errno));
    if (S_ISDIR(st.st_mode)) return fail(ReadFailure::NotAFile, "it is a folder, not a file");
    if (!S_ISREG(st.st_mode))
        return fail(ReadFailure::NotAFile, "it is not a regular file (a device, pipe or socket)");
    const std::string tooLarge =
        "it is larger than " + std::to_string(maxBytes >> 20) + " MiB, too large for a data file";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail(ReadFailure::TooLarge, tooLarge);
    // Regular files never block; clear the flag anyway so a slow file system is read normally.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ReadFailure::Unreadable, Reason(errno));
        }
        // A file that grows while it is read (or claims size 0, as some kernel files do) is
        // still held to the cap.
        if (text.size() + static_cast<size_t>(n) > maxBytes)
            return fail(ReadFailure::TooLarge, tooLarge);
        text.append(buffer, static_cast<size_t>(n));
    }
    r.Text = std::move(text);
    return r;
}

std::optional<std::string> Files::ReadAllText(const fs::path& path) {
    ReadResult r = Read(path);
    if (!r.Text) Debug::LogError("Could not read " + Quote(path) + ": " + r.Reason);
    return std::move(r.Text);
}

namespace {

// Temporary files of `path` whose writer is gone. A writer holds an exclusive lock on its
// temporary file from creation to rename, and the kernel drops it when the writer dies, even by
// SIGKILL; a file whose lock can be taken is an orphan.
void RemoveOrphanedTemporaries(const fs::path& folder, const fs::path& path, const char* mine) {
    const std::string prefix = "." + path.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string full = it->path().string();
        if (full == mine) continue;
        const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(full.c_str());
        ::close(fd);
    }
}

}  // namespace

bool Files::WriteAllText(const fs::path& asked, std::string_view text) {
    // Through a link, the file it names is the one replaced; the link stays as it is.
    fs::path path = asked;
    struct stat link {};
    if (::lstat(asked.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ec;
        path = fs::canonical(asked, ec);
        if (ec) {
            Debug::LogError("Could not write " + Quote(asked) + ": it is a link to " +
                            LinkTarget(asked) + ", which " +
                            (ec == std::errc::no_such_file_or_directory
                                 ? "does not exist"
                                 : "cannot be followed (" + ec.message() + ")") +
                            "; the link is left as it is.");
            return false;
        }
    }
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string temp = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    auto fail = [&](const std::string& reason, bool removeTemp) {
        if (removeTemp) ::unlink(temp.c_str());
        Debug::LogError("Could not write " + Quote(path) + ": " + reason +
                        "; the previous file is unchanged.");
        return false;
    };

    // Only a regular file is ever replaced: a device or pipe at the path is someone's mistake,
    // not a save.
    struct stat old {};
    const bool exists = ::lstat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return fail(S_ISDIR(old.st_mode) ? "it is a folder" : "it is not a regular file", false);

    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(Reason(errno), false);
    // Held until this process closes the file or dies; see RemoveOrphanedTemporaries.
    ::flock(fd, LOCK_EX);

    // mkstemp makes the file private (0600); keep the mode of the file being replaced, or the
    // usual mode for a new file.
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        // Whatever the umask, the game must be able to read its own file back (the browser's
        // file system reports 0777, which would leave a save nobody may open).
        mode = (0666 & ~mask) | S_IRUSR | S_IWUSR;
    }
    ::fchmod(fd, mode);

    int err = 0;
    if (!WriteAll(fd, text, err)) {
        ::close(fd);
        return fail(Reason(err), true);
    }
    if (::fsync(fd) != 0) {
        err = errno;
        ::close(fd);
        return fail(Reason(err), true);
    }
    // Renamed while still open (and locked), so no cleaner can take it for an orphan.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::close(fd);
        return fail(Reason(err), true);
    }
    if (::close(fd) != 0) Debug::LogWarning("Closing " + Quote(path) + ": " + Reason(errno));

    // Make the rename itself durable; a failure here does not undo a finished write.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    RemoveOrphanedTemporaries(folder, path, temp.c_str());
    BrowserStorage::Persist();
    return true;
}

bool Files::Delete(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        Debug::LogError("Could not delete " + Quote(path) + ": " + ec.message());
        return false;
    }
    BrowserStorage::Persist();
    return true;
}

bool Files::Move(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Debug::LogError("Could not move " + Quote(from) + " to " + Quote(to) + ": " +
                        Reason(errno));
        return false;
    }
    BrowserStorage::Persist();
    return true;
}

}  // namespace engine
