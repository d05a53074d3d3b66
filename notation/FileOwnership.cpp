// The owner, group and permissions a replacing file takes over from the file it replaces.
#include "notation/FileOwnership.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {
// Reading and writing: what a user may do with a report or an exercise. Execution does not
// matter for these files.
constexpr mode_t kReadWrite = 06;

// The read and write bits the file's mode gives the user uid (as the system decides: the
// owner's bits for its owner, else the group's for a member, else everyone's).
mode_t AccessOf(const struct stat& st, uid_t uid, bool memberAssumed) {
    if (st.st_uid == uid) return (st.st_mode >> 6) & kReadWrite;
    if (UserInGroup(uid, st.st_gid, memberAssumed)) return (st.st_mode >> 3) & kReadWrite;
    return st.st_mode & kReadWrite;
}

bool Covers(mode_t now, mode_t before) {
    return (now & before) == before;
}

CFileResult Fail(EFileProblem problem, int err) {
    return CFileResult{problem, err};
}
}  // namespace

bool UserInGroup(uid_t uid, gid_t gid, bool assumed) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) != 0 || !found) return assumed;
    if (pw.pw_gid == gid) return true;
    std::vector<gid_t> groups(64);
    for (int attempt = 0; attempt < 4; ++attempt) {
        int count = static_cast<int>(groups.size());
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) >= 0) {
            groups.resize(static_cast<size_t>(count));
            return std::find(groups.begin(), groups.end(), gid) != groups.end();
        }
        groups.resize(static_cast<size_t>(std::max(count, 1)) * 2);
    }
    return assumed;
}

CFileResult TakeOverOwnership(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return Fail(EFileProblem::System, errno);
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        // Both where the writer may (the superuser); else the group alone. A failure is judged
        // below by what it leaves.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    // After the owner: changing the owner clears the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0) return Fail(EFileProblem::System, errno);
    if (::fstat(fd, &now) != 0) return Fail(EFileProblem::System, errno);

    // The owner of a file is taken to belong to its group when the system does not know him.
    const mode_t ownerBefore = (old.st_mode >> 6) & kReadWrite;
    const bool ownerKeeps =
        now.st_uid == old.st_uid ||
        Covers(AccessOf(now, old.st_uid, now.st_gid == old.st_gid), ownerBefore);
    // Members of the old group who are not in the new one get what everyone gets.
    const bool groupKeeps = now.st_gid == old.st_gid ||
                            Covers(now.st_mode & kReadWrite, (old.st_mode >> 3) & kReadWrite);
    if (!ownerKeeps || !groupKeeps) return Fail(EFileProblem::Ownership, EPERM);
    return CFileResult{};
}
