// Writing a folder of files whole through a hidden folder beside it and one rename.
#include "notation/StagedFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "notation/FileIO.h"

namespace fs = std::filesystem;

namespace {
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Flushes everything written on the file system that holds folder (the files of a set in one
// call rather than one a file); the errno of the failure, or 0.
int SyncFileSystem(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = ::syncfs(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

// Writes a new file whole; the errno of the failure, or 0. The files of a set reach the disk
// together, before the set takes its place (see Commit).
int WriteNewFile(const std::string& path, const uint8_t* data, size_t size, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return errno;
    int err = 0;
    size_t done = 0;
    while (!err && done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno != EINTR) err = errno;
        if (n > 0) done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && !err) err = errno;
    if (err) ::unlink(path.c_str());
    return err;
}

// Removes the hidden folders that set writers which no longer run left beside `name`.
void RemoveDeadWritersFolders(const std::string& parent, const std::string& name) {
    DIR* dir = ::opendir(parent.c_str());
    if (!dir) return;
    const std::string prefix = "." + name.substr(0, 200) + ".";
    std::vector<std::string> dead;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        if (file.compare(0, prefix.size(), prefix) != 0 || !IsLeftByDeadWriter(file)) continue;
        struct stat st {};
        const std::string path = parent + "/" + file;
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) dead.push_back(path);
    }
    ::closedir(dir);
    for (const std::string& path : dead) RemoveTree(path);
}
}  // namespace

CStagedFolder::~CStagedFolder() {
    if (!m_bCommitted && !m_Staging.empty()) RemoveTree(m_Staging);
}

bool CStagedFolder::Fail(int err) {
    m_Reason = std::strerror(err ? err : EIO);
    return false;
}

bool CStagedFolder::Begin(const std::string& target, bool carryOver) {
    m_Target = target;
    while (m_Target.size() > 1 && m_Target.back() == '/') m_Target.pop_back();
    const size_t slash = m_Target.rfind('/');
    m_Parent = slash == std::string::npos ? "." : slash == 0 ? "/" : m_Target.substr(0, slash);
    const std::string name = slash == std::string::npos ? m_Target : m_Target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        m_Reason = "it names no folder that can be made";
        return false;
    }
    struct stat st {};
    mode_t mode = 0777;
    if (::lstat(m_Target.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            m_Reason = "it is a link; the set is not written through it";
            return false;
        }
        if (!S_ISDIR(st.st_mode)) {
            m_Reason = "it is a file, not a folder";
            return false;
        }
        if (::access(m_Target.c_str(), W_OK) != 0) return Fail(errno);
        m_bExisted = true;
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Fail(errno);
    }
    RemoveDeadWritersFolders(m_Parent, name);
    const std::string staging = m_Parent + "/" + TemporaryNameBeside(name);
    if (::mkdir(staging.c_str(), 0700) != 0) return Fail(errno);
    m_Staging = staging;
    // The new set gets the old one's permissions (a new one the umask's).
    if (!m_bExisted) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0777 & ~mask;
    }
    if (::chmod(m_Staging.c_str(), mode) != 0) return Fail(errno);
    return !(m_bExisted && carryOver) || CarryOver();
}

bool CStagedFolder::CarryOver() {
    DIR* dir = ::opendir(m_Target.c_str());
    if (!dir) return Fail(errno);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        if (file != "." && file != "..") names.push_back(file);
    }
    ::closedir(dir);
    for (const std::string& file : names) {
        if (IsTemporaryFileName(file)) continue;  // a writer's, not the set's
        const std::string from = m_Target + "/" + file;
        const std::string to = m_Staging + "/" + file;
        struct stat st {};
        if (::lstat(from.c_str(), &st) != 0) return Fail(errno);
        if (S_ISLNK(st.st_mode)) {
            std::vector<char> link(static_cast<size_t>(st.st_size) + 1);
            const ssize_t n = ::readlink(from.c_str(), link.data(), link.size());
            if (n < 0 || static_cast<size_t>(n) >= link.size()) return Fail(n < 0 ? errno : EIO);
            if (::symlink(std::string(link.data(), static_cast<size_t>(n)).c_str(), to.c_str()) !=
                0)
                return Fail(errno);
        } else if (S_ISREG(st.st_mode)) {
            if (::link(from.c_str(), to.c_str()) != 0) {
                // No hard links here: a copy.
                std::vector<uint8_t> bytes;
                const CFileResult r = ReadInputFile(from, bytes);
                if (!r.Ok()) {
                    m_Reason = file + ": " + r.Reason();
                    return false;
                }
                if (const int err =
                        WriteNewFile(to, bytes.data(), bytes.size(), st.st_mode & 07777))
                    return Fail(err);
            }
        } else {
            m_Reason = "it holds " + file + ", which is no file; a set holds files only";
            return false;
        }
        m_Names.insert(file);
    }
    return true;
}

bool CStagedFolder::Read(const std::string& name, std::vector<uint8_t>& bytes) const {
    if (!Holds(name)) return false;
    return ReadInputFile(m_Staging + "/" + name, bytes).Ok();
}

bool CStagedFolder::Write(const std::string& name, const uint8_t* data, size_t size) {
    m_bNameProblem = false;
    if (m_Staging.empty() || m_bCommitted) return Fail(EINVAL);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        m_bNameProblem = true;
        m_Reason = "it is not a name a file can have";
        return false;
    }
    const std::string path = m_Staging + "/" + name;
    // A file carried over is a link to the old set's file: it is replaced, not written into.
    if (Holds(name) && ::unlink(path.c_str()) != 0 && errno != ENOENT) return Fail(errno);
    m_Names.erase(name);
    const int err = WriteNewFile(path, data, size, 0666);
    if (err) {
        m_bNameProblem = err == ENAMETOOLONG || err == EILSEQ;
        return Fail(err);
    }
    m_Names.insert(name);
    return true;
}

bool CStagedFolder::Commit() {
    if (m_Staging.empty() || m_bCommitted) return Fail(EINVAL);
    // Every file of the set is on the disk before the set takes the target's place.
    if (const int err = SyncFileSystem(m_Staging)) return Fail(err);
    if (!m_bExisted) {
        if (::rename(m_Staging.c_str(), m_Target.c_str()) != 0) {
            const int err = errno;
            // Made by someone else meanwhile: it is not replaced.
            if (err == EEXIST || err == ENOTEMPTY) {
                m_Reason = "it was made by another program meanwhile; it is left as it is";
                return false;
            }
            return Fail(err);
        }
    } else if (::renameat2(AT_FDCWD, m_Staging.c_str(), AT_FDCWD, m_Target.c_str(),
                           RENAME_EXCHANGE) != 0) {
        const int err = errno;
        if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) return Fail(err);
        // No exchange on this file system: the old set is moved aside, the new one into its
        // place, and the old one back should that fail.
        const std::string aside =
            m_Parent + "/" + TemporaryNameBeside(fs::path(m_Target).filename());
        if (::rename(m_Target.c_str(), aside.c_str()) != 0) return Fail(errno);
        if (::rename(m_Staging.c_str(), m_Target.c_str()) != 0) {
            const int moveErr = errno;
            ::rename(aside.c_str(), m_Target.c_str());
            return Fail(moveErr);
        }
        m_Staging = aside;
    }
    m_bCommitted = true;
    SyncFolder(m_Parent);
    // The old set, now under the hidden name, goes.
    if (m_bExisted) RemoveTree(m_Staging);
    return true;
}
