// Reading input files and writing output files through a temporary file and a rename.
#include "notation/FileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <tuple>

#include "notation/FileOwnership.h"

namespace {
constexpr const char* kTempSuffix = ".lvtmp";
// The part of the target's name kept in its temporary name, so that the temporary name
// stays within the system's 255 bytes however long the target's name is.
constexpr size_t kTempNameKeep = 200;

CFileResult Problem(EFileProblem problem, int err = 0) {
    return CFileResult{problem, err};
}

CFileResult FromErrno(int err) {
    if (err == ENOENT || err == ENOTDIR) return Problem(EFileProblem::NotFound, err);
    if (err == EISDIR) return Problem(EFileProblem::Folder, err);
    if (err == ENOMEM) return Problem(EFileProblem::NoMemory, err);
    return Problem(EFileProblem::System, err);
}

// The kind of file the status describes; None for a regular file.
EFileProblem KindProblem(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return EFileProblem::Folder;
    if (!S_ISREG(st.st_mode)) return EFileProblem::NotRegular;
    return EFileProblem::None;
}

// Splits a path into its folder ("." when none is given) and its last name.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

std::string TempPrefix(const std::string& name) {
    return "." + name.substr(0, kTempNameKeep) + ".";
}

// The process id at the start of text when text is digits, optionally followed by "-" and
// more digits (the writer's counter); 0 otherwise.
pid_t PidOf(const std::string& text) {
    const size_t dash = text.find('-');
    const std::string pid = text.substr(0, dash);
    if (pid.empty() || pid.size() > 10) return 0;
    for (char c : pid)
        if (c < '0' || c > '9') return 0;
    if (dash != std::string::npos) {
        const std::string count = text.substr(dash + 1);
        if (count.empty()) return 0;
        for (char c : count)
            if (c < '0' || c > '9') return 0;
    }
    const long value = std::strtol(pid.c_str(), nullptr, 10);
    return value > 0 && value <= INT_MAX ? static_cast<pid_t>(value) : 0;
}

bool ProcessIsGone(pid_t pid) {
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// True for the temporary file of a writer that no longer runs: ".NAME.PID-N.lvtmp" of this
// version and the "NAME.tmp-PID" of earlier ones, for any target NAME.
bool LeftByDeadWriterName(const std::string& file) {
    std::string middle;
    const size_t suffix = std::strlen(kTempSuffix);
    if (file.size() > suffix + 1 && file[0] == '.' &&
        file.compare(file.size() - suffix, std::string::npos, kTempSuffix) == 0) {
        const std::string inner = file.substr(0, file.size() - suffix);
        const size_t dot = inner.rfind('.');
        if (dot == std::string::npos || dot == 0) return false;
        middle = inner.substr(dot + 1);
    } else if (const size_t old = file.rfind(".tmp-"); old != std::string::npos && old > 0) {
        middle = file.substr(old + 5);
        if (middle.find('-') != std::string::npos) return false;
    } else {
        return false;
    }
    const pid_t pid = PidOf(middle);
    return pid != 0 && ProcessIsGone(pid);
}

// Removes the temporary files that writers which died left in a folder. Done once per folder
// and process, at its first write there: a write of a file does not read its folder, so that
// writing a set of files costs the same for each file however many are there already. The
// writer below leaves no file behind when it dies (its bytes go to an unnamed file until the
// rename), so only writers of earlier versions, or of file systems without unnamed files, leave
// any.
void RemoveDeadWritersFiles(const std::string& folder) {
    static std::mutex mutex;
    // The folder by its name and its inode: a folder removed and made again under the same
    // name is another folder, as is another name that reuses a removed folder's inode.
    static std::set<std::tuple<dev_t, ino_t, std::string>> swept;
    struct stat dirStat {};
    if (::stat(folder.c_str(), &dirStat) != 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!swept.insert({dirStat.st_dev, dirStat.st_ino, folder}).second) return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        if (!LeftByDeadWriterName(file)) continue;
        const std::string path = folder + "/" + file;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// The file a write of path replaces: the file a link points to, or path itself.
std::string WriteTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;  // a link that points nowhere is replaced itself
    std::string target = real;
    std::free(real);
    return target;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string Megabytes(uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}
}  // namespace

std::string CFileResult::Reason() const {
    switch (m_Problem) {
        case EFileProblem::None:
            return std::string();
        case EFileProblem::Folder:
            return "it is a folder, not a file";
        case EFileProblem::NotRegular:
            return "it is a device, a pipe or a socket, not a regular file";
        case EFileProblem::TooLarge:
            return "it is larger than the " + Megabytes(kMaxInputFileBytes) +
                   " any file of the program may have";
        case EFileProblem::Changed:
            return "it changed while it was being read";
        case EFileProblem::NoMemory:
            return "there is not enough memory";
        case EFileProblem::Ownership:
            return "it belongs to another user, who could no longer read or write it if this "
                   "user replaced it";
        case EFileProblem::NotFound:
        case EFileProblem::System:
            break;
    }
    return std::strerror(m_nErrno ? m_nErrno : EIO);
}

CFileResult ReadInputFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit) {
    // The kind is checked before opening: opening a pipe would wait for a writer, and
    // opening some devices does something.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FromErrno(errno);
    if (EFileProblem p = KindProblem(st); p != EFileProblem::None) return Problem(p);
    if (static_cast<uint64_t>(st.st_size) > limit) return Problem(EFileProblem::TooLarge);

    // O_NONBLOCK keeps the open from waiting should a pipe have taken the file's place.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return FromErrno(errno);
    // What was opened decides, whatever stat saw a moment before.
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return FromErrno(err);
    }
    CFileResult result;
    if (EFileProblem p = KindProblem(st); p != EFileProblem::None)
        result = Problem(p);
    else if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > limit)
        result = Problem(EFileProblem::TooLarge);
    if (!result.Ok()) {
        ::close(fd);
        return result;
    }

    const auto size = static_cast<size_t>(st.st_size);
    std::vector<uint8_t> data;
    try {
        data.resize(size);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return Problem(EFileProblem::NoMemory, ENOMEM);
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data.data() + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = FromErrno(errno);
            break;
        }
        if (n == 0) {
            result = Problem(EFileProblem::Changed);
            break;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (result.Ok()) bytes = std::move(data);
    return result;
}

CFileResult ReplaceFileAtomically(const std::string& path, const uint8_t* data, size_t size) {
    const std::string target = WriteTarget(path);
    std::string folder, name;
    SplitPath(target, folder, name);
    if (name.empty() || name == "." || name == "..") return Problem(EFileProblem::Folder, EISDIR);

    mode_t mode = 0666;
    bool existed = false;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        // Only a regular file is replaced: renaming over a device or a folder would take its
        // place.
        if (EFileProblem p = KindProblem(st); p != EFileProblem::None) return Problem(p);
        // A file the user may not write stays as it is, although renaming could replace it.
        if (::access(target.c_str(), W_OK) != 0) return FromErrno(errno);
        mode = st.st_mode & 07777;
        existed = true;
    }

    RemoveDeadWritersFiles(folder);
    const std::string temp = folder + "/" + TemporaryNameBeside(name);
    // The bytes go to an unnamed file in the target's folder, which gets the temporary name
    // only once it is complete: a writer killed before leaves nothing behind. Where the file
    // system has no unnamed files, the temporary file is named from the start.
    bool named = false;
    int fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
    if (fd < 0) {
        named = true;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno == EEXIST) {
            // Left by an earlier process that had the same id.
            ::unlink(temp.c_str());
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        }
    }
    if (fd < 0) return FromErrno(errno);

    // An existing file keeps its owner, group and permissions; a new one gets the writer's and
    // its permissions through the umask.
    if (existed) {
        const CFileResult kept = TakeOverOwnership(fd, st);
        if (!kept.Ok()) {
            ::close(fd);
            if (named) ::unlink(temp.c_str());
            return kept;
        }
    }
    int err = 0;
    if (!WriteAll(fd, data, size)) err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (!err && !named) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == EEXIST) {
            // Left by an earlier process that had the same id.
            ::unlink(temp.c_str());
            linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
        }
        if (linked == 0) {
            named = true;
        } else {
            // No way to name an unnamed file here (no /proc): the bytes are written again
            // under the temporary name.
            ::close(fd);
            ::unlink(temp.c_str());
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            if (fd < 0) return FromErrno(errno);
            named = true;
            if (existed) {
                const CFileResult kept = TakeOverOwnership(fd, st);
                if (!kept.Ok()) {
                    ::close(fd);
                    ::unlink(temp.c_str());
                    return kept;
                }
            }
            if (!WriteAll(fd, data, size)) err = errno;
            if (!err && ::fsync(fd) != 0) err = errno;
        }
    }
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        if (named) ::unlink(temp.c_str());
        return FromErrno(err);
    }
    // Make the rename itself durable.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return CFileResult{};
}

std::string TemporaryNameBeside(const std::string& name) {
    static std::atomic<unsigned> counter{0};
    return TempPrefix(name) + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + kTempSuffix;
}

bool IsLeftByDeadWriter(const std::string& name) {
    return LeftByDeadWriterName(name);
}

bool IsTemporaryFileName(const std::string& name) {
    const size_t suffix = std::strlen(kTempSuffix);
    if (name.size() > suffix + 1 && name[0] == '.' &&
        name.compare(name.size() - suffix, suffix, kTempSuffix) == 0)
        return true;
    const size_t old = name.rfind(".tmp-");
    return old != std::string::npos && old > 0 &&
           name.find_first_not_of("0123456789", old + 5) == std::string::npos &&
           old + 5 < name.size();
}

std::string CannotFindFileMessage(const std::string& path) {
    return path +
           "\nCannot find this file.\nPlease verify that the correct path and file name are given.";
}

std::string InputFileMessage(const std::string& path, const CFileResult& result) {
    switch (result.m_Problem) {
        case EFileProblem::None:
            return std::string();
        case EFileProblem::NotFound:
            return CannotFindFileMessage(path);
        case EFileProblem::Folder:
            return path + "\nThis is a folder, not a file.";
        case EFileProblem::NotRegular:
            return path + "\nThis is a device, a pipe or a socket, not a file; it is not read.";
        case EFileProblem::TooLarge:
            return path + "\nThis file is larger than " + Megabytes(kMaxInputFileBytes) +
                   ", more than any file of the program; it is not read.";
        case EFileProblem::NoMemory:
            return path + "\nThere is not enough memory to read this file.";
        case EFileProblem::Ownership:
        case EFileProblem::Changed:
        case EFileProblem::System:
            if (result.m_nErrno == EACCES || result.m_nErrno == EPERM)
                return path + "\nAccess to this file was denied.";
            break;
    }
    return std::string(kFailedToOpen) + "\n" + path + ": " + result.Reason();
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    const CFileResult r = ReadInputFile(path, bytes);
    if (!r.Ok() && error) *error = InputFileMessage(path, r);
    return r.Ok();
}

bool WriteFileAtomic(const std::string& path, const uint8_t* data, size_t size,
                     std::string* error) {
    const CFileResult r = ReplaceFileAtomically(path, data, size);
    if (!r.Ok() && error) *error = path + ": " + r.Reason();
    return r.Ok();
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string* error) {
    return WriteFileAtomic(path, bytes.data(), bytes.size(), error);
}
