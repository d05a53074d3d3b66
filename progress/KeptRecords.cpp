// Side files of a progress report: records kept for a later writer, taken without loss or
// repetition.
#include "progress/KeptRecords.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include "notation/FileIO.h"
#include "progress/ProgressReport.h"
#include "progress/ReportLock.h"

namespace {
// The part of the report's name kept in its side files' names, so that they stay within the
// system's 255 bytes; a longer name is told apart by a hash of the whole.
constexpr size_t kSideNameKeep = 200;

// A stable hash of a name (FNV-1a), in hexadecimal.
std::string NameHash(const std::string& name) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// True for "PID-N": the end of a side file's name.
bool IsSideStamp(const std::string& rest) {
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
    return true;
}

bool StartsWith(const std::string& s, const std::string& head) {
    return s.size() > head.size() && s.compare(0, head.size(), head) == 0;
}

// The process id that starts a side file's stamp "PID-N..."; 0 when there is none.
pid_t StampPid(const std::string& rest) {
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 10) return 0;
    long pid = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}
}  // namespace

struct CKeptRecords::CFile {
    std::string path;
    std::string stamp;  // "PID-N"
    bool merging = false;
    Records records;
    struct timespec mtime {};
};

CKeptRecords::CKeptRecords(const std::string& reportPath)
    : m_Target(CReportLock::Target(reportPath)) {
    const size_t slash = m_Target.rfind('/');
    m_Folder = slash == std::string::npos ? std::string(".")
               : slash == 0               ? std::string("/")
                                          : m_Target.substr(0, slash);
    const std::string name = slash == std::string::npos ? m_Target : m_Target.substr(slash + 1);
    m_Prefix = name.size() <= kSideNameKeep
                   ? name + "."
                   : name.substr(0, kSideNameKeep) + "~" + NameHash(name) + ".";
}

std::string CKeptRecords::SidePath(const char* kind, const std::string& rest) const {
    return (m_Folder == "/" ? std::string() : m_Folder) + "/" + m_Prefix + kind + rest;
}

std::string CKeptRecords::Keep(const std::vector<const CProgressNode*>& records,
                               std::string& why) const {
    static std::atomic<unsigned> counter{0};
    std::string path;
    for (int tries = 0; tries < 1000 && path.empty(); ++tries) {
        const std::string candidate = SidePath(
            kKeptUnsaved, std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        struct stat st {};
        // A name an earlier process of the same id left is not reused.
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) path = candidate;
    }
    if (path.empty()) {
        why = std::strerror(EEXIST);
        return std::string();
    }
    Records copies;
    copies.reserve(records.size());
    for (const CProgressNode* r : records) copies.push_back(r->Clone());
    const std::vector<uint8_t> bytes = CProgressReport::BytesOf(copies);
    const CFileResult written = ReplaceFileAtomically(path, bytes.data(), bytes.size());
    if (!written.Ok()) {
        why = written.Reason();
        return std::string();
    }
    // Whoever may use the report may use what was kept for it (the report's owner above all,
    // when another user writes into it): its owner where the writer may give it (the
    // superuser), else its group, and its permissions, always with the writer's own access.
    struct stat report {};
    if (::stat(m_Target.c_str(), &report) == 0) {
        if (::chown(path.c_str(), report.st_uid, report.st_gid) != 0)
            (void)::chown(path.c_str(), static_cast<uid_t>(-1), report.st_gid);
        (void)::chmod(path.c_str(), (report.st_mode & 0666) | 0600);
    }
    return path;
}

std::vector<CKeptRecords::CFile> CKeptRecords::Scan() const {
    std::vector<CFile> files;
    DIR* dir = ::opendir(m_Folder.c_str());
    if (!dir) return files;
    const std::string unsaved = m_Prefix + kKeptUnsaved;
    const std::string merging = m_Prefix + kKeptMerging;
    std::vector<std::pair<std::string, bool>> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (StartsWith(name, unsaved) && IsSideStamp(name.substr(unsaved.size())))
            names.emplace_back(name.substr(unsaved.size()), false);
        else if (StartsWith(name, merging) && IsSideStamp(name.substr(merging.size())))
            names.emplace_back(name.substr(merging.size()), true);
    }
    ::closedir(dir);
    for (auto& [stamp, isMerging] : names) {
        CFile file;
        file.stamp = stamp;
        file.merging = isMerging;
        file.path = SidePath(isMerging ? kKeptMerging : kKeptUnsaved, stamp);
        struct stat st {};
        if (::lstat(file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        file.mtime = st.st_mtim;
        std::vector<uint8_t> bytes;
        if (!ReadInputFile(file.path, bytes).Ok()) continue;
        if (!CProgressReport::ReadBytes(bytes.data(), bytes.size(), file.records)) continue;
        files.push_back(std::move(file));
    }
    // Oldest first, and the second names (an earlier writer's) before the first.
    std::sort(files.begin(), files.end(), [](const CFile& a, const CFile& b) {
        return std::tie(b.merging, a.mtime.tv_sec, a.mtime.tv_nsec, a.stamp) <
               std::tie(a.merging, b.mtime.tv_sec, b.mtime.tv_nsec, b.stamp);
    });
    return files;
}

namespace {
// Whether the report still lacks a side file's records: the records of a side file found
// under its second name that the report holds all of (not counting records another such
// file was found to account for) are in it already.
bool AccountFor(const CKeptRecords::Records& records,
                std::unordered_map<std::string, int>& available) {
    std::unordered_map<std::string, int> wanted;
    for (const auto& r : records) ++wanted[r->Identity()];
    for (const auto& [key, count] : wanted) {
        auto it = available.find(key);
        if (it == available.end() || it->second < count) return false;
    }
    for (const auto& [key, count] : wanted) available[key] -= count;
    return true;
}
}  // namespace

CKeptRecords::Records CKeptRecords::Pending(const Records& report) const {
    std::unordered_map<std::string, int> available;
    for (const auto& r : report) ++available[r->Identity()];
    Records out;
    for (CFile& file : Scan()) {
        if (file.merging && AccountFor(file.records, available)) continue;
        for (auto& r : file.records) out.push_back(std::move(r));
    }
    return out;
}

void CKeptRecords::RemoveDeadWritersTemporaries() const {
    // A writer killed while it kept records leaves the hidden temporary file of its side file
    // (".NAME.lvr.unsaved-PID-N.PID-M.lvtmp"): removed once that process no longer runs.
    DIR* dir = ::opendir(m_Folder.c_str());
    if (!dir) return;
    const std::string hidden = "." + m_Prefix + kKeptUnsaved;
    std::vector<std::string> gone;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!StartsWith(name, hidden) || !IsTemporaryFileName(name)) continue;
        const pid_t pid = StampPid(name.substr(hidden.size()));
        if (pid != 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            gone.push_back((m_Folder == "/" ? std::string() : m_Folder) + "/" + name);
    }
    ::closedir(dir);
    for (const std::string& path : gone) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
}

CKeptRecords::CTaken CKeptRecords::Take(const Records& report) const {
    RemoveDeadWritersTemporaries();
    std::unordered_map<std::string, int> available;
    for (const auto& r : report) ++available[r->Identity()];
    CTaken taken;
    for (CFile& file : Scan()) {
        if (file.merging) {
            if (!AccountFor(file.records, available))
                for (auto& r : file.records) taken.records.push_back(std::move(r));
            taken.files.push_back(file.path);
            continue;
        }
        // Marked before the report is replaced: a writer stopped between the two leaves a
        // file whose records the next one looks for in the report.
        const std::string marked = SidePath(kKeptMerging, file.stamp);
        if (::rename(file.path.c_str(), marked.c_str()) != 0) continue;
        taken.marked.emplace_back(file.path, marked);
        taken.files.push_back(marked);
        for (auto& r : file.records) taken.records.push_back(std::move(r));
    }
    return taken;
}

void CKeptRecords::Finish(const CTaken& taken) const {
    for (const std::string& path : taken.files) ::unlink(path.c_str());
}

void CKeptRecords::GiveBack(const CTaken& taken) const {
    for (const auto& [first, second] : taken.marked) (void)::rename(second.c_str(), first.c_str());
}

bool CKeptRecords::Any() const {
    return !Scan().empty();
}
