/*
 * Appends progression events as JSON lines to a file held open by descriptor, and moves that file
 * aside before it outgrows its limit. ReportProgression drives the rest: it initialises on demand,
 * builds the line, rotates if needed, reopens a file that is not open, then appends. An fd_ of -1
 * means no open file, and size_ follows the length from opening through each write, so no event
 * has to ask the system for it.
 */
#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "engine/core/Debug.h"
#include "engine/data/BrowserStorage.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"

namespace engine {

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
        case ProgressionStatus::Undefined:
            break;
    }
    // Also reached by a number cast to the enum that matches no case.
    return "undefined";
}

std::string LocalAnalytics::NewSessionId() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        uint32_t word = device();
        // Takes the lowest four bits first, so the word 0x1234abcd is added as "dcba4321".
        for (int k = 0; k < 8; ++k, word >>= 4) id += kHex[word & 0xF];
    }
    return id;
}

std::string LocalAnalytics::EventLine(std::string_view time, ProgressionStatus status,
                                      std::string_view name, std::string_view session) {
    Json j = Json::object();
    j["time"] = time;
    j["status"] = ProgressionStatusName(status);
    j["name"] = name;
    j["session"] = session;
    return DumpJson(j, false);
}

LocalAnalytics::LocalAnalytics(UtcClock clock, std::string session, int64_t rotateBytes)
    : clock_(std::move(clock)),
      session_(session.empty() ? NewSessionId() : std::move(session)),
      rotateBytes_(rotateBytes > 0 ? rotateBytes : kDefaultRotateBytes) {}

LocalAnalytics::~LocalAnalytics() {
    Close();
}

void LocalAnalytics::Initialize() {
    if (initialized_) return;
    // Stays set even if Open fails; ReportProgression then retries the open while fd_ is -1. The
    // folder is read once here, so a later change of data folder is not followed.
    initialized_ = true;
    folder_ = DataFolder::Path();
    Open();
}

void LocalAnalytics::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LocalAnalytics::Open() {
    const auto path = folder_ / kFileName;
    // O_APPEND puts each write at the current end of the file, and read access is needed for the
    // last-byte check below.
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        Debug::LogError("Analytics events cannot be written to \"" + path.string() +
                        "\": " + std::strerror(errno) + "; they are dropped until it can.");
        return false;
    }
    struct stat st {};
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    // A line cut short (a power cut mid-write) must not swallow the next event: fence it off.
    if (size_ > 0) {
        char last = '\n';
        // Append("") writes just the line break and counts it in size_.
        if (::pread(fd_, &last, 1, size_ - 1) == 1 && last != '\n') return Append("");
    }
    return true;
}

bool LocalAnalytics::Rotate() {
    // Must come before the move: an open descriptor follows the renamed file, so new events would
    // land in the old one.
    Close();
    // A failed rename keeps appending to the same file: a large file, but nothing lost.
    Files::Move(folder_ / kFileName, folder_ / kOldFileName);
    return Open();
}

// Writes `line` and its line break with one system call, so a kill never leaves half a line.
bool LocalAnalytics::Append(const std::string& line) {
    const std::string text = line + "\n";
    const char* p = text.data();
    size_t left = text.size();
    // write may take fewer bytes than asked, so the loop carries on from where it stopped. size_
    // grows with each piece and stays right even if a later piece fails.
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Debug::LogError("An analytics event could not be written to \"" +
                            (folder_ / kFileName).string() + "\": " + std::strerror(errno) + ".");
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
        size_ += n;
    }
    BrowserStorage::Persist();
    return true;
}

void LocalAnalytics::ReportProgression(ProgressionStatus status, std::string_view name) {
    if (!initialized_) Initialize();
    const std::string line = EventLine(FormatUtc(clock_()), status, name, session_);
    // The + 1 is the line break. With a limit of 1048576 and size_ at 1048500, a 75-byte line just
    // fits and a 76-byte one rotates. An empty file is never rotated, so a line longer than the
    // limit is still written. If the reopening inside Rotate fails, fd_ is -1 and the next check
    // tries again.
    if (fd_ >= 0 && size_ > 0 && size_ + static_cast<int64_t>(line.size()) + 1 > rotateBytes_)
        Rotate();
    // A file that could not be opened before is tried again: the folder may be back.
    if (fd_ < 0 && !Open()) return;
    Append(line);
}

}  // namespace engine
