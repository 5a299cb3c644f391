#include "engine/data/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/Debug.h"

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

std::optional<std::string> Files::ReadAllText(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Debug::LogError("Could not read " + Quote(path) + ": " + Reason(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        Debug::LogError("Could not read " + Quote(path) + ": it is a folder, not a file");
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            Debug::LogError("Could not read " + Quote(path) + ": " + Reason(err));
            return std::nullopt;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

bool Files::WriteAllText(const fs::path& path, std::string_view text) {
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string temp = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    auto fail = [&](const std::string& reason, bool removeTemp) {
        if (removeTemp) ::unlink(temp.c_str());
        Debug::LogError("Could not write " + Quote(path) + ": " + reason +
                        "; the previous file is unchanged.");
        return false;
    };

    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(Reason(errno), false);

    // mkstemp makes the file private (0600); keep the mode of the file being replaced, or the
    // usual mode for a new file.
    struct stat old {};
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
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
    if (::close(fd) != 0) return fail(Reason(errno), true);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(Reason(errno), true);

    // Make the rename itself durable; a failure here does not undo a finished write.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool Files::Delete(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        Debug::LogError("Could not delete " + Quote(path) + ": " + ec.message());
        return false;
    }
    return true;
}

bool Files::Move(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Debug::LogError("Could not move " + Quote(from) + " to " + Quote(to) + ": " +
                        Reason(errno));
        return false;
    }
    return true;
}

}  // namespace engine
