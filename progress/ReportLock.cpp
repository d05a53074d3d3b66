// The progress report's writer lock: flock() on a lock file beside the report.
//
// flock() rather than fcntl() record locks: an flock() lock belongs to the open file, so two
// writers in one process (two reports of the same file, a test) exclude each other too, and
// closing some other descriptor of the file never drops it. Like open() and rename() in the
// file helpers, it is a plain system call of the C library, not a library of its own.
#include "progress/ReportLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
// The part of the report's name kept in the lock file's name.
constexpr size_t kLockNameKeep = 240;

// The report a path leads to: the file a link points to when it points to a regular file,
// else the path itself.
std::string ReportTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string target = real;
    std::free(real);
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return path;
    return target;
}

// True when the descriptor's file is still the one at path (not removed meanwhile by the
// writer that held the lock before).
bool StillAt(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Errors of flock() that say the file system keeps no such locks (some network file
// systems): the writer goes on without the lock rather than never saving.
bool LockingUnsupported(int err) {
    return err == ENOLCK || err == EOPNOTSUPP || err == EINVAL || err == ENOSYS;
}
}  // namespace

std::string CReportLock::Target(const std::string& reportPath) {
    return ReportTarget(reportPath);
}

std::string CReportLock::LockPath(const std::string& reportPath) {
    const std::string target = ReportTarget(reportPath);
    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Within the system's 255 bytes of a name however long the report's name is.
    return folder + "." + name.substr(0, kLockNameKeep) + ".lock";
}

CReportLock::CReportLock(const std::string& reportPath, std::chrono::milliseconds wait)
    : m_LockPath(LockPath(reportPath)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        // Read access is all a lock needs, so a lock file another user made can be locked.
        m_Fd = ::open(m_LockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                      0666);
        if (m_Fd < 0) {
            if (errno == EINTR) continue;
            m_Error = std::strerror(errno);
            return;
        }
        // Readable by every user, whatever the umask, so that the other writers of a report in
        // a shared folder can lock it too (it holds nothing).
        struct stat own {};
        if (::fstat(m_Fd, &own) == 0 && own.st_uid == ::geteuid() && (own.st_mode & 0444) != 0444)
            (void)::fchmod(m_Fd, (own.st_mode & 07777) | 0444);
        for (;;) {
            if (::flock(m_Fd, LOCK_EX | LOCK_NB) == 0) break;
            const int err = errno;
            if (err == EINTR) continue;
            if (err == EWOULDBLOCK) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    ::close(m_Fd);
                    m_Fd = -1;
                    m_Error = kReportLockBusy;
                    return;
                }
                std::this_thread::sleep_for(pause);
                pause = std::min(pause * 2, std::chrono::milliseconds(50));
                continue;
            }
            if (LockingUnsupported(err)) {
                // Kept open but not removed at the end: it locks nothing.
                m_bLocked = true;
                return;
            }
            m_Error = std::strerror(err);
            ::close(m_Fd);
            m_Fd = -1;
            return;
        }
        // The writer before may have removed the file between our open and our lock: a lock
        // on a removed file excludes no one, so the file is opened again.
        if (StillAt(m_Fd, m_LockPath)) {
            m_bLocked = true;
            m_bExclusive = true;
            return;
        }
        ::close(m_Fd);
        m_Fd = -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            m_Error = kReportLockBusy;
            return;
        }
    }
}

CReportLock::~CReportLock() {
    if (m_Fd < 0) return;
    // Removed while still held, so that no writer can lock this file after it is gone from
    // the folder without noticing.
    if (m_bExclusive) ::unlink(m_LockPath.c_str());
    ::close(m_Fd);
}
